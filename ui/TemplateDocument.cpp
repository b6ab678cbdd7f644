#include "TemplateDocument.h"

#include "framework/Path.h"
#include "framework/ProductInfo.h"
#include "framework/Sink.h"

void CTemplateDocument::SetSaved(const CString& strFile, const CString& strBoxText)
{
    m_strFile = strFile;
    m_strSavedText = strBoxText;
}

CString CTemplateDocument::Title(bool bModified) const
{
    const CString strMark = bModified ? "*" : "";
    if (m_strFile.empty())
        return strMark + product::kName;
    return strMark + CString(path::FileName(m_strFile)) + " - " + product::kName;
}

CString CTemplateDocument::SaveQuestion() const
{
    if (m_strFile.empty())
        return "Save changes to the template?";
    return "Save changes to the template \"" + CString(path::FileName(m_strFile)) + "\"?";
}

CString CTemplateDocument::FileBytes(const CString& strBoxText)
{
    CString strBytes;
    strBytes.reserve(strBoxText.size());
    for (size_t i = 0; i < strBoxText.size(); ++i) {
        if (strBoxText[i] == '\r' && i + 1 < strBoxText.size() && strBoxText[i + 1] == '\n')
            continue;
        strBytes += strBoxText[i];
    }
    // Loading puts a line end after the last line, whether the file ends
    // with one or not; a file without it loads back as the box showed it.
    if (!strBytes.empty() && strBytes.back() == '\n')
        strBytes.pop_back();
    return strBytes;
}

CString CTemplateDocument::LoadedText(const CString& strFileBytes)
{
    // As the loader joins lines: CR, LF and CR LF each end a line, line ends
    // before the first line are dropped, and every line ends in CR LF.
    const size_t nFirst = strFileBytes.find_first_not_of("\r\n");
    CString strText;
    strText.reserve(strFileBytes.size() + strFileBytes.size() / 16 + 2);
    for (size_t i = nFirst == CString::npos ? strFileBytes.size() : nFirst; i < strFileBytes.size();
         ++i) {
        const char ch = strFileBytes[i];
        if (ch == '\r' || ch == '\n') {
            strText += "\r\n";
            if (ch == '\r' && i + 1 < strFileBytes.size() && strFileBytes[i + 1] == '\n')
                ++i;
        } else {
            strText += ch;
        }
    }
    return strText + "\r\n";
}

bool CTemplateDocument::Save(const CString& strFile, const CString& strBoxText, CString& strError)
{
    if (!WriteFileAtomically(strFile, FileBytes(strBoxText), strError))
        return false;
    SetSaved(strFile, strBoxText);
    return true;
}
