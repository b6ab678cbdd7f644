#pragma once
// The main window: the parse settings, the template and data texts with
// their file paths, the result list and every command on them.

#include "BannerFold.h"
#include "BannerLink.h"
#include "ListPrinter.h"
#include "ListTable.h"
#include "LongTask.h"
#include "LongWork.h"
#include "ParseStatus.h"
#include "SaveQuestions.h"
#include "engine/TextFileReader.h"
#include "export/ListExporter.h"
#include "framework/ListCtrl.h"
#include "framework/qt/DialogBase.h"

#include <QIcon>

#include <memory>

class CParsePreview;
class CWindowDocuments;
class CWindowKeys;

class CMainDlg : public CDialogBase
{
    Q_OBJECT

public:
    explicit CMainDlg(QWidget* pParent = nullptr);
    ~CMainDlg() override;

    // The folder of the sample texts: the executable's path with its own
    // file name (the last path component only) replaced by "Sample1/".
    static CString SampleFolderFor(const CString& strExecutable);
    // Reads a sample text as start-up does: a regular file of at most
    // 64 MB, opened without waiting (a FIFO, a device or a link to one is
    // refused at once); false, with strText empty, otherwise.
    static bool LoadSample(const CString& strPath, CString& strText);

    // Command handlers (public so tools can reach them; tests send ids).
    void OnParseData();
    void OnLoadTemplate();
    void OnLoadData();
    void OnRclickList(const CNotify& notify, long* pResult);
    void OnKeydownList(const CNotify& notify, long* pResult);
    void OnCopyRow();
    void OnCopyAll();
    void OnSaveAs();
    void OnPrintList();
    void OnDeleteRow();
    void OnDeleteListContent();
    void OnCloseCmd();
    void OnProductPage();
    void OnAbout();
    void OnHelpTopics();
    void OnHelpInfo();
    void OnGoToLine();
    void OnLivePreview();
    void OnSkipLines();
    void OnFormulasAsText();
    void OnViewBanner();
    void OnSaveTemplate();
    void OnSaveTemplateAs();
    void OnUndoDelete();
    void OnRedoDelete();
    void OnSaveCaptions();

    // Asks for a text file, starting at path; on OK path takes the chosen
    // file's full path and true is returned.
    bool OpenTextFile(CString& strPath);
    // Whether the window may close: true when the result list holds no rows
    // that were not kept since the last Parse Data, or the user agrees to
    // discard them.
    bool QueryDiscardRows();
    bool CopyRowToClipboard(const CListCtrl& list);
    void DeleteSelectedRow();

    // The live preview of the template on the data box (never nullptr once
    // the window is built).
    CParsePreview* GetPreview() const { return m_pPreview.get(); }
    // The template's file, the title, recent files and the questions before
    // work is lost (never nullptr once the window is built).
    CWindowDocuments* GetDocuments() const { return m_pDocuments.get(); }

    // Sorts and filters the result list, a large one through m_work.
    CListTable& GetTable() { return m_table; }
    // The result list.
    CListCtrl& GetList() { return m_listResult; }
    const CListCtrl& GetList() const { return m_listResult; }
    // The runner of the long work (tests hold the work and look at the
    // window meanwhile).
    CLongTask& GetWork() { return m_work; }
    // The status line under the list.
    const CParseStatus& GetStatus() const { return m_status; }
    // The texts Load Template and Load Data read whole, and the file the
    // template came from (empty when none was read).
    const CString& GetLoadedTemplate() const { return m_strLoadedTemplate; }
    const CString& GetLoadedData() const { return m_strLoadedData; }
    const CString& GetLoadedTemplateFile() const { return m_strLoadedTemplateFile; }
    // The boxes as data exchange last read or wrote them.
    const CString& GetTemplatePath() const { return m_strTemplatePath; }
    const CString& GetDataPath() const { return m_strDataPath; }
    const CString& GetTemplateText() const { return m_strTemplateText; }
    const CString& GetDataText() const { return m_strDataText; }
    const CString& GetStartTag() const { return m_strStartTag; }
    // Whether the rows of the last Parse Data have been neither saved to a
    // file, copied as a whole nor printed; set, the window asks before they
    // are lost.
    bool HasUnsavedRows() const { return m_bRowsUnsaved; }
    void SetRowsUnsaved(bool bUnsaved) { m_bRowsUnsaved = bUnsaved; }
    // The template of the last Parse Data: while the next one parses the
    // same, the list keeps its columns and their widths.
    const CString& GetLastTemplate() const { return m_strLastTemplate; }
    void SetLastTemplate(const CString& strTemplate) { m_strLastTemplate = strTemplate; }
    // A data text of at least this many bytes parses on the worker.
    void SetParseApartBytes(size_t nBytes) { m_nParseApartBytes = nBytes; }

protected:
    const CMessageEntry* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Escape, Close and the window's close button: asks before edits of the
    // template or rows that were not kept are lost.
    void OnCancel() override;

private:
    CListPrinter m_printer;
    CListExporter m_exporter;
    CString m_strLoadedTemplate;
    CString m_strLastTemplate;
    CString m_strLoadedData;
    CBannerLink m_bannerLink;
    CListCtrl m_listResult;
    CString m_strDataText;
    CString m_strTemplateText;
    CString m_strAllowedChars;
    CString m_strStartTag;
    CString m_strEndTag;
    CString m_strTemplatePath;
    CString m_strDataPath;
    CString m_strCrCl;
    bool m_bParseFromEditBox;
    // Record mode: Skip Lines That Do Not Fit, the check box and the item of
    // the Parse menu, which stay in step; and the text between the values of
    // a field captured more than once in a record.
    bool m_bRecords = false;
    CString m_strJoin;
    QIcon m_hIcon;
    // The rows of the last Parse Data have been neither saved to a file,
    // copied as a whole nor printed. Deleting rows does not change it.
    bool m_bRowsUnsaved = false;
    // The files whose texts m_strLoadedTemplate and m_strLoadedData hold
    // (empty when none was read); Save As asks before it replaces one.
    CString m_strLoadedTemplateFile;
    CString m_strLoadedDataFile;
    // The status line under the list.
    CParseStatus m_status;
    bool m_bLivePreview = true;
    // View > Banner, and the banner folded where the window is low.
    CBannerFold m_bannerFold;

    // Runs Load Data, Parse Data of a large text, Save As and Print off the
    // window's thread.
    CLongTask m_work;
    // A data text of at least this many bytes parses on the worker.
    size_t m_nParseApartBytes = work::kParseApartBytes;

    // Where a loaded text goes: the path member, the loaded text with the
    // file it came from, and the edit box's member.
    struct CTextSlot
    {
        CString& strPath;
        CString& strLoaded;
        CString& strLoadedFile;
        CString& strEditText;
        CReadLimits limits; // what a file loaded into it may be
    };
    CTextSlot TemplateSlot();
    CTextSlot DataSlot();
    // Asks for a text file and loads it into a loaded-text member and its
    // edit box.
    void LoadTextFile(const CTextSlot& slot);
    // Loads strChosen as the above does once a file is chosen; the window is
    // left as it was, with a message, when the file cannot be read.
    void LoadTextFileFrom(const CString& strChosen, const CTextSlot& slot);
    // Loads a file (dropped, or a recent one) as Load Template (bTemplate)
    // or Load Data does once it is chosen, after asking before work is lost.
    void LoadFile(bool bTemplate, const CString& strPath);
    // The status line, the live preview and the source of a run.
    void SetUpReportAndPreview();
    void ShowParseReport(const CParseReport& report);
    // The sample texts beside the program, loaded as start-up does.
    void LoadSamples();
    // After a copy, save or print of the rows shown (pszDone: "Saved").
    void RowsWritten(const char* pszDone);

    std::unique_ptr<CParsePreview> m_pPreview;
    std::unique_ptr<CWindowDocuments> m_pDocuments;
    std::unique_ptr<CWindowKeys> m_pKeys;
    // Sort, filter, selection and deletes of the result list.
    CListTable m_table;
    // The save dialog and the questions of Save As.
    CSaveQuestions m_saveQuestions;
};
