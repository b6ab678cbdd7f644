#include "SaveQuestions.h"

#include "framework/File.h"
#include "framework/ListRows.h"
#include "framework/Path.h"
#include "framework/Platform.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <vector>

namespace {

// The extensions whose files the save dialog does not ask about: the
// questions below do, so that saving onto a report asks once.
const std::vector<CString> kOwnQuestionExtensions = {"html", "htm"};

bool AskReplaceExisting(const CString& strQuoted)
{
    return platform::MessageBox().AskYesNo(strQuoted + " already exists. Replace it?");
}

// The questions before an existing file is touched as an HTML report.
bool AgreeToWriteReport(CListExporter::ETarget target, const CString& strQuoted,
                        const CString& strWhy, bool& bReplace)
{
    // A report gets the rows added, as it always has, unless the user
    // wants it replaced. A file that has a report's comment lines but
    // cannot take rows without losing text may be one the user values more
    // than most: it is replaced only when asked for. Rows under other
    // captions would make a wrong table that looks right.
    bReplace = true;
    switch (target) {
    case CListExporter::ETarget::UnsafeReport:
        return platform::MessageBox().AskYesNo("Rows cannot be added to the report " + strQuoted +
                                               ": " + strWhy + ". Replace it with a new report?");
    case CListExporter::ETarget::OtherColumns:
        return platform::MessageBox().AskYesNo("The report " + strQuoted + " has other columns (" +
                                               strWhy + "): replace it with a new report?");
    default:
        break;
    }
    switch (platform::MessageBox().AskAddOrReplace("Add the rows to the report " + strQuoted +
                                                   ", or replace it?")) {
    case EAddOrReplace::Add:
        bReplace = false;
        return true;
    case EAddOrReplace::Replace:
        return true;
    case EAddOrReplace::Cancel:
        break;
    }
    return false;
}

// The questions asked before the chosen file is touched, one for a file
// (bDialogAsked: the save dialog asked about this path). False when the
// user keeps the file; bReplace tells the HTML report to replace a report
// instead of adding to it.
bool AgreeToWrite(CListExporter::CSaveChoice& choice,
                  const CSaveQuestions::CLoadedFiles& loadedFiles,
                  const std::vector<CTableColumn>& columns, bool bDialogAsked)
{
    const CString strQuoted = "\"" + CString(path::FileName(choice.strPath)) + "\"";
    bool bAsked = bDialogAsked;
    if (SameFile(choice.strPath, loadedFiles.strDataPath)) {
        if (!platform::MessageBox().AskYesNo(
                strQuoted + " is the loaded data file. Replace it with the table?"))
            return false;
        bAsked = true;
    }
    if (SameFile(choice.strPath, loadedFiles.strTemplatePath)) {
        if (!platform::MessageBox().AskYesNo(strQuoted +
                                             " is the loaded template file. Replace it with the "
                                             "table?"))
            return false;
        bAsked = true;
    }
    choice.bReplace = false;
    CString strWhy;
    const CListExporter::ETarget target =
        CListExporter::FindTarget(choice.strPath, choice.format, columns, strWhy);
    switch (target) {
    case CListExporter::ETarget::Missing:
        return true;
    case CListExporter::ETarget::File:
        // Anything but a report is replaced, as a new report.
        choice.bReplace = choice.format == ESaveFormat::Html;
        return bAsked || AskReplaceExisting(strQuoted);
    default:
        return AgreeToWriteReport(target, strQuoted, strWhy, choice.bReplace);
    }
}

} // namespace

bool CSaveQuestions::Choose(const CListCtrl& list, const CLoadedFiles& loadedFiles,
                            CListExporter::CSaveChoice& choice)
{
    m_strCurrentDir = platform::GetCurrentDirectory();
    CFileDialogRequest request;
    request.bOpen = false;
    request.strFilter = SaveDialogFilter();
    request.strInitialDir = m_strLastFolder;
    request.bOverwritePrompt = true;
    request.unpromptedExtensions = kOwnQuestionExtensions;
    request.unpromptedFiles = {loadedFiles.strDataPath, loadedFiles.strTemplatePath};
    const CFileDialogResult chosen = platform::FileDialog().Run(request);
    if (!chosen.bOk) {
        Cancelled();
        return false;
    }
    choice.strPath = chosen.strPath;
    choice.format = ChooseSaveFormat(choice.strPath, chosen.nFilterIndex);
    choice.bReplace = false;
    // The dialog asked about the path it gave, unless the extension is one
    // the questions here cover; an extension added to the name is new to it.
    const CString strExt = str::ToUpper(path::Extension(choice.strPath));
    const bool bDialogAsked = choice.strPath == chosen.strPath &&
        std::none_of(kOwnQuestionExtensions.begin(), kOwnQuestionExtensions.end(),
                     [&](const CString& strOwn) { return str::ToUpper(strOwn) == strExt; });
    if (!AgreeToWrite(choice, loadedFiles, ColumnsOf(list), bDialogAsked)) {
        Cancelled();
        return false;
    }
    return true;
}

void CSaveQuestions::Finish(const CListExporter::CSaveChoice& choice, int nResult,
                            const CString& strError)
{
    const ESaveFormat format = choice.format;
    if (nResult != 0)
        m_strLastFolder = path::Folder(choice.strPath);
    const bool bTextBranch =
        format == ESaveFormat::Txt || format == ESaveFormat::Csv || format == ESaveFormat::Xml;
    if (nResult == 0 && !strError.empty())
        platform::MessageBox().Show(strError, EMessageIcon::Exclamation);
    if (bTextBranch && nResult != 0)
        platform::SetCurrentDirectory(m_strCurrentDir);
}

void CSaveQuestions::Cancelled() const { platform::SetCurrentDirectory(m_strCurrentDir); }
