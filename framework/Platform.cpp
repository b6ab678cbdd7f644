/*
 * Keeps one process-wide slot per platform service, each with a built-in default and an optional
 * installed implementation that Get prefers. The file also parses filter texts and answers a few
 * process and path queries. Each accessor and its Set function reach the same slot through SlotOf,
 * keyed by the interface and default types, so both must name the same pair. Installed pointers
 * are not owned, and nullptr falls back to the default.
 */
#include "Platform.h"

#include "Path.h"
#include "PrintDevice.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// Splits at every bar, then pairs the parts. "Text|*.txt|CSV|*.csv||" gives the parts Text, *.txt,
// CSV, *.csv and an empty one; the empty piece after the last bar is not kept. That makes two
// filters.
std::vector<CFileFilter> ParseFileFilter(const CString& strFilter)
{
    std::vector<CString> parts;
    size_t nFrom = 0;
    for (;;) {
        const size_t nBar = strFilter.find('|', nFrom);
        if (nBar == CString::npos) {
            if (nFrom < strFilter.size())
                parts.push_back(strFilter.substr(nFrom));
            break;
        }
        parts.push_back(strFilter.substr(nFrom, nBar - nFrom));
        nFrom = nBar + 1;
    }
    std::vector<CFileFilter> filters;
    for (size_t i = 0; i < parts.size(); i += 2) {
        // An empty description stops the list, so anything after a double bar is ignored.
        if (parts[i].empty())
            break;
        CFileFilter filter;
        filter.strDescription = parts[i];
        // A last description without a pattern still makes a filter, with an empty pattern.
        if (i + 1 < parts.size())
            filter.strPattern = parts[i + 1];
        filters.push_back(filter);
    }
    return filters;
}

// The icon is ignored; each message becomes one line.
void CStderrMessageBox::Show(const CString& strText, EMessageIcon /*icon*/)
{
    std::fprintf(stderr, "%s\n", strText.c_str());
}

namespace {

class CMemoryClipboard final : public IClipboard
{
public:
    bool SetText(const CString& strText) override
    {
        m_strText = strText;
        return true;
    }
    CString GetText() const override { return m_strText; }

private:
    CString m_strText;
};

class CCancellingFileDialog final : public IFileDialog
{
public:
    // A default result has bOk false, which is the Cancel answer.
    CFileDialogResult Run(const CFileDialogRequest& /*request*/) override { return {}; }
};

class CNoBrowser final : public IWebBrowser
{
public:
    bool OpenUrl(const CString& /*strUrl*/) override { return false; }
};

class CNoHelp final : public IHelpViewer
{
public:
    bool ShowHelp(const CString& /*strHelpPath*/) override { return false; }
};

class CCancellingPrintDialog final : public IPrintDialog
{
public:
    // No device means the dialog was cancelled.
    std::unique_ptr<IPrintDevice> Run() override { return nullptr; }
};

class CNoBusyIndicator final : public IBusyIndicator
{
public:
    void Begin() override {}
    void End() override {}
};

// The default lives inside the slot, so each accessor works before any Set call.
template <class TInterface, class TDefault>
struct CSlot
{
    TDefault defaultService;
    TInterface* pInstalled = nullptr;
    TInterface& Get() { return pInstalled != nullptr ? *pInstalled : defaultService; }
};

// The one slot of an interface, made on first use.
template <class TInterface, class TDefault>
CSlot<TInterface, TDefault>& SlotOf()
{
    // A function-local static, built on first use and shared by the accessor and the Set function
    // that name the same type pair.
    static CSlot<TInterface, TDefault> slot;
    return slot;
}

} // namespace

namespace platform {

IClipboard& Clipboard() { return SlotOf<IClipboard, CMemoryClipboard>().Get(); }
IMessageBox& MessageBox() { return SlotOf<IMessageBox, CStderrMessageBox>().Get(); }
IFileDialog& FileDialog() { return SlotOf<IFileDialog, CCancellingFileDialog>().Get(); }
IWebBrowser& WebBrowser() { return SlotOf<IWebBrowser, CNoBrowser>().Get(); }
IHelpViewer& HelpViewer() { return SlotOf<IHelpViewer, CNoHelp>().Get(); }
IPrintDialog& PrintDialog() { return SlotOf<IPrintDialog, CCancellingPrintDialog>().Get(); }
IBusyIndicator& BusyIndicator() { return SlotOf<IBusyIndicator, CNoBusyIndicator>().Get(); }

void SetClipboard(IClipboard* pService)
{
    SlotOf<IClipboard, CMemoryClipboard>().pInstalled = pService;
}
void SetMessageBox(IMessageBox* pService)
{
    SlotOf<IMessageBox, CStderrMessageBox>().pInstalled = pService;
}
void SetFileDialog(IFileDialog* pService)
{
    SlotOf<IFileDialog, CCancellingFileDialog>().pInstalled = pService;
}
void SetWebBrowser(IWebBrowser* pService)
{
    SlotOf<IWebBrowser, CNoBrowser>().pInstalled = pService;
}
void SetHelpViewer(IHelpViewer* pService) { SlotOf<IHelpViewer, CNoHelp>().pInstalled = pService; }
void SetPrintDialog(IPrintDialog* pService)
{
    SlotOf<IPrintDialog, CCancellingPrintDialog>().pInstalled = pService;
}
void SetBusyIndicator(IBusyIndicator* pService)
{
    SlotOf<IBusyIndicator, CNoBusyIndicator>().pInstalled = pService;
}

CString GetCurrentDirectory()
{
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    // getcwd fails for a path longer than the buffer, and the empty result tells the caller so.
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return {};
    return CString(buffer.data());
}

bool SetCurrentDirectory(const CString& strPath)
{
    return !strPath.empty() && ::chdir(strPath.c_str()) == 0;
}

CString GetModuleFileName()
{
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    // readlink adds no terminator, so one byte is kept back and the returned length bounds the
    // string.
    const ssize_t nLen = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (nLen <= 0)
        return {};
    return CString(buffer.data(), static_cast<size_t>(nLen));
}

CString SharedFilesPathFor(const CString& strExecutable)
{
    const auto isFolder = [](const CString& strPath) {
        struct stat info = {};
        return ::stat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    // An empty path, a relative one, or a build folder with Sample1 beside the executable gives
    // the path back unchanged. For an absolute path rfind always finds a slash, so nSlash is valid
    // below.
    const size_t nSlash = strExecutable.rfind('/');
    if (strExecutable.empty() || strExecutable[0] != '/' ||
        isFolder(CString(path::Folder(strExecutable)) + "Sample1"))
        return strExecutable;
    // The folder above is taken from the path's text: the executable's path
    // comes from the kernel with every link resolved. The root is its own.
    const size_t nUp = nSlash == 0 ? 0 : strExecutable.rfind('/', nSlash - 1);
    // For /usr/bin/korvane, nSlash is 8 and nUp is 4, so strShare is /usr/share/korvane/. For
    // /korvane both are 0, giving /share/korvane/.
    const CString strShare = strExecutable.substr(0, nUp + 1) + "share/korvane/";
    if (!isFolder(strShare))
        return strExecutable;
    // The file name is kept so that callers can treat the result as an executable path and take
    // its folder.
    return strShare + CString(path::FileName(strExecutable));
}

} // namespace platform
