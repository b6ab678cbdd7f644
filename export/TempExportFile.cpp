#include "TempExportFile.h"

#include "framework/File.h"
#include "framework/Messages.h"
#include "framework/Path.h"
#include "framework/Sink.h"
#include "framework/TempFile.h"
#include "framework/TempLeftovers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool CTempExportFile::Create(const CString& strExtension, CString& strError)
{
    const CString strDir = TempFolder();
    const CString strSuffix = kExportNameSuffix;
    for (int nTry = 0; nTry < 100; ++nTry) {
        // The reserved name stays locked while the export lives: a later run
        // removes it, and the driver's files beside it, only once nobody
        // holds it.
        const int fd = CreateLockedTemp(strDir + kExportNamePrefix + "XXXXXX" + strSuffix,
                                        static_cast<int>(strSuffix.size()), m_strReserved);
        if (fd < 0) {
            strError = "Cannot create a temporary file in \"" + strDir + "\": " + ErrnoText(errno);
            return false;
        }
        ::close(fd);
        // Only the name's own ".tmp" changes; the folder may hold one too.
        const CString strPath =
            m_strReserved.substr(0, m_strReserved.size() - strSuffix.size()) + strExtension;
        struct stat st
        {};
        if (::lstat(strPath.c_str(), &st) != 0 && errno == ENOENT) {
            m_strPath = strPath;
            RemoveOnSignal(m_strPath);
            return true;
        }
        // Someone else's file has that name; it must not be touched.
        ::unlink(m_strReserved.c_str());
        LetGoOnSignal(m_strReserved);
        m_strReserved.clear();
    }
    strError = "Cannot create a temporary file in \"" + strDir + "\": " + ErrnoText(EEXIST);
    return false;
}

void CTempExportFile::Release()
{
    LetGoOnSignal(m_strPath);
    m_strPath.clear();
}

void CTempExportFile::Remove() noexcept
{
    if (!m_strPath.empty()) {
        ::unlink(m_strPath.c_str());
        LetGoOnSignal(m_strPath);
    }
    if (!m_strReserved.empty()) {
        ::unlink(m_strReserved.c_str());
        LetGoOnSignal(m_strReserved);
    }
    m_strPath.clear();
    m_strReserved.clear();
}

bool MoveReplacing(const CString& strFrom, CString strTo, CString& strError)
{
    // Save As writes through a symbolic link to the file it names.
    strTo = ResolveLinks(strTo);
    RemoveLeftovers(CString(path::Folder(strTo)));
    // Opened before its mode changes, so that a copy can read it whatever
    // the target's bits are.
    CFile in;
    CString strReason;
    if (!in.Open(strFrom, CFile::modeRead, &strReason)) {
        strError = msg::CannotWrite(strTo, strReason);
        return false;
    }
    // A device or a pipe is not replaced but written, as a copy does.
    struct stat stTo
    {};
    const bool bCopy =
        ::stat(strTo.c_str(), &stTo) == 0 && !S_ISREG(stTo.st_mode) && !S_ISDIR(stTo.st_mode);
    if (!bCopy) {
        // The driver made the file with a mode of its own; the target keeps
        // its permission bits, and a new one gets the umask's mode. (A copy
        // gets them from the sink.)
        if (::chmod(strFrom.c_str(), ReplacementMode(strTo)) != 0) {
            strError = msg::CannotWrite(strTo, ErrnoText(errno));
            return false;
        }
        if (::rename(strFrom.c_str(), strTo.c_str()) == 0)
            return true;
        if (errno != EXDEV) {
            strError = msg::CannotWrite(strTo, ErrnoText(errno));
            return false;
        }
    }
    CAtomicFileSink sink(strTo);
    if (!sink.Open()) {
        strError = sink.GetError();
        return false;
    }
    try {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const size_t nRead = in.Read(buffer.data(), buffer.size());
            if (nRead == 0)
                break;
            if (!sink.Write(std::string_view(buffer.data(), nRead))) {
                strError = sink.GetError();
                return false;
            }
        }
    } catch (const CFileException& e) {
        strError = e.GetErrorMessage();
        return false;
    }
    if (!sink.Commit()) {
        strError = sink.GetError();
        return false;
    }
    ::unlink(strFrom.c_str());
    return true;
}
