// The sample texts the window starts with.
#include "MainDlg.h"

#include "engine/LineArray.h"
#include "framework/Path.h"
#include "framework/Platform.h"

#include <cstdint>

CString CMainDlg::SampleFolderFor(const CString& strExecutable)
{
    return CString(path::Folder(strExecutable)) + "Sample1/";
}

bool CMainDlg::LoadSample(const CString& strPath, CString& strText)
{
    // Start-up must neither wait on a FIFO nor fill memory from a device
    // that never ends.
    static constexpr CReadLimits kSampleLimits{std::uint64_t{64} << 20, "the sample", true};
    if (CLineArray::LoadJoined(strPath, "\r\n", strText, nullptr, kSampleLimits))
        return true;
    strText.clear();
    return false;
}

void CMainDlg::LoadSamples()
{
    const CString strSamples =
        SampleFolderFor(platform::SharedFilesPathFor(platform::GetModuleFileName()));
    m_strTemplatePath = strSamples + "login_to_url_template.txt";
    m_strDataPath = strSamples + "login_to_url.txt";

    // The lines of each file joined with CR LF after every line; a missing
    // sample leaves its texts empty, without a message.
    m_strLoadedTemplate.clear();
    if (LoadSample(m_strTemplatePath, m_strLoadedTemplate))
        m_strLoadedTemplateFile = m_strTemplatePath;
    m_strTemplateText = m_strLoadedTemplate;
    m_strLoadedData.clear();
    if (LoadSample(m_strDataPath, m_strLoadedData))
        m_strLoadedDataFile = m_strDataPath;
    m_strDataText = m_strLoadedData;
}
