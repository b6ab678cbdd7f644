#pragma once
// What Save As asks the user: the save dialog, the questions before a file
// that holds something is touched, and the message of a failure. The
// exporter only writes and answers what stands at a path.

#include "export/ListExporter.h"
#include "framework/StringTypes.h"

class CListCtrl;

class CSaveQuestions
{
public:
    // The files whose texts the window holds, the list's sources (empty
    // paths for none).
    struct CLoadedFiles
    {
        CString strDataPath;
        CString strTemplatePath;
    };

    // Asks for a file with the save dialog, in the format its extension
    // names, then one question at most before a file is touched: one of the
    // loaded files (SameFile, by device and inode) is replaced only when the
    // user agrees; an HTML report this program wrote gets the rows added or
    // is replaced, as the user chooses, or, when its captions are not the
    // list's, is replaced only when the user agrees; a file with a report's
    // comment lines that rows cannot be added to without losing text is
    // replaced only when the user agrees; any other existing file is
    // replaced once the user agrees, asked by the save dialog or, for a
    // .html or .htm name and a name the extension was added to, here. False
    // when the user cancelled or declined; the current directory is then as
    // it was. The dialog starts in the folder of the file last written (where
    // the platform puts it the first time).
    bool Choose(const CListCtrl& list, const CLoadedFiles& loadedFiles,
                CListExporter::CSaveChoice& choice);
    // Once the file is written or not (nResult as SaveToFile gives it): the
    // message of a failure, the folder of the next dialog and the current
    // directory.
    void Finish(const CListExporter::CSaveChoice& choice, int nResult, const CString& strError);
    // The user stopped the writing: the current directory as it was.
    void Cancelled() const;

private:
    // Where Save As last wrote a file, with its final slash; empty before.
    CString m_strLastFolder;
    // The current directory before the dialog.
    CString m_strCurrentDir;
};
