/*
 * The main window: the message map sends buttons and menu commands to handlers, and DoDataExchange
 * copies the boxes and check boxes into members. Long commands go through m_work via the work::
 * functions; sorting, filtering and row deletes go through m_table; questions about unsaved
 * documents go through m_pDocuments. m_bRowsUnsaved follows parses, writes and QueryDiscardRows.
 * Each loaded text is kept whole in a member apart from its edit box, and a parse reads either
 * that text or the box.
 */
#include "MainDlg.h"
#include "framework/qt/DataExchange.h"

#include "AboutDlg.h"
#include "FileDrops.h"
#include "HelpPath.h"
#include "LoadedText.h"
#include "ParsePreview.h"
#include "WindowDocuments.h"
#include "WindowKeys.h"
#include "engine/LineArray.h"
#include "engine/ParseCommand.h"
#include "engine/ParseReport.h"
#include "framework/Path.h"
#include "framework/Platform.h"
#include "framework/ProductInfo.h"
#include "framework/qt/ElidedLabel.h"
#include "framework/qt/ListView.h"
#include "framework/qt/MultiLineEdit.h"
#include "framework/qt/ResourceImages.h"
#include "res/Resource.h"

#include "framework/qt/QtString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

#include <memory>

namespace {
// Passed to the exporter as the table's name on Save As.
const char* const kTableName = "KorvaneData";
const char* const kPrintTitle = "Data List";
} // namespace

CMainDlg::CMainDlg(QWidget* pParent)
    : CDialogBase(IDD_KORVANE_DIALOG, pParent), m_bParseFromEditBox(false),
      m_hIcon(res::LoadIcon(IDR_MAINFRAME))
{
    // The members start from the defaults, so the first data exchange shows them in the boxes.
    const CParseSettings defaults = DefaultParseSettings();
    m_strAllowedChars = defaults.strAllowedChars;
    m_strStartTag = defaults.strStartTag;
    m_strEndTag = defaults.strEndTag;
    m_strCrCl = defaults.strCrCl;
    m_bRecords = defaults.bRecords;
    m_strJoin = defaults.strJoin;
}

CMainDlg::~CMainDlg() = default;

const CMessageEntry* CMainDlg::GetMessageMap() const
{
    // Parse, Load Template and Load Data can each be reached from a button and from a menu
    // command.
    static const CMessageEntry kMap[] = {
        ON_BN_CLICKED(IDC_BUTTON_PARSE, &CMainDlg::OnParseData),
        ON_COMMAND(ID_PARSE_PARSEDATA, &CMainDlg::OnParseData),
        ON_COMMAND(ID_PARSE_SKIPLINES, &CMainDlg::OnSkipLines),
        ON_BN_CLICKED(IDC_BUTTON_LOAD_TEMPLATE, &CMainDlg::OnLoadTemplate),
        ON_COMMAND(ID_FILE_LOADTEMPLATE, &CMainDlg::OnLoadTemplate),
        ON_BN_CLICKED(IDC_BUTTON_LOAD_DATA, &CMainDlg::OnLoadData),
        ON_COMMAND(ID_FILE_LOADDATA, &CMainDlg::OnLoadData),
        ON_NOTIFY(NM_RCLICK, IDC_LIST_RESULT, &CMainDlg::OnRclickList),
        ON_NOTIFY(LVN_KEYDOWN, IDC_LIST_RESULT, &CMainDlg::OnKeydownList),
        ON_COMMAND(ID_FILE_COPYROW, &CMainDlg::OnCopyRow),
        ON_COMMAND(ID_FILE_COPYALL, &CMainDlg::OnCopyAll),
        ON_COMMAND(ID_FILE_SAVEAS, &CMainDlg::OnSaveAs),
        ON_COMMAND(ID_FILE_FORMULASASTEXT, &CMainDlg::OnFormulasAsText),
        ON_COMMAND(ID_FILE_PRINT, &CMainDlg::OnPrintList),
        ON_COMMAND(ID_FILE_DELETEROW, &CMainDlg::OnDeleteRow),
        ON_COMMAND(ID_FILE_DELETELISTCONTENT, &CMainDlg::OnDeleteListContent),
        ON_COMMAND(ID_FILE_CLOSE, &CMainDlg::OnCloseCmd),
        ON_COMMAND(ID_HELP_PRODUCTPAGE, &CMainDlg::OnProductPage),
        ON_COMMAND(ID_HELP_ABOUT, &CMainDlg::OnAbout),
        ON_COMMAND(ID_HELP_HELPTOPICS, &CMainDlg::OnHelpTopics),
        ON_WM_HELPINFO(&CMainDlg::OnHelpInfo),
        ON_BN_CLICKED(IDC_BUTTON_GOTO_LINE, &CMainDlg::OnGoToLine),
        ON_COMMAND(ID_VIEW_LIVEPREVIEW, &CMainDlg::OnLivePreview),
        ON_COMMAND(ID_VIEW_BANNER, &CMainDlg::OnViewBanner),
        ON_COMMAND(ID_FILE_SAVETEMPLATE, &CMainDlg::OnSaveTemplate),
        ON_COMMAND(ID_FILE_SAVETEMPLATEAS, &CMainDlg::OnSaveTemplateAs),
        ON_COMMAND(ID_FILE_UNDODELETE, &CMainDlg::OnUndoDelete),
        ON_COMMAND(ID_FILE_REDODELETE, &CMainDlg::OnRedoDelete),
        ON_COMMAND(ID_FILE_SAVECAPTIONS, &CMainDlg::OnSaveCaptions),
        END_MESSAGE_MAP(),
    };
    return kMap;
}

void CMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogBase::DoDataExchange(pDX);
    // The status is quiet only while members are written into the controls, not while the controls
    // are read.
    const CParseStatus::CQuiet quiet(m_status, !pDX->m_bSaveAndValidate);
    DDX_Control(pDX, IDC_BANNER, m_bannerLink);
    DDX_Control(pDX, IDC_LIST_RESULT, m_listResult);
    DDX_Text(pDX, IDC_EDIT_DATA, m_strDataText);
    DDX_Text(pDX, IDC_EDIT_TEMPLATE, m_strTemplateText);
    DDX_Text(pDX, IDC_EDIT_ALLOWED_CHARS, m_strAllowedChars);
    DDX_Text(pDX, IDC_EDIT_START_TAG, m_strStartTag);
    DDX_Text(pDX, IDC_EDIT_END_TAG, m_strEndTag);
    DDX_Text(pDX, IDC_EDIT_TEMPLATE_PATH, m_strTemplatePath);
    DDX_Text(pDX, IDC_EDIT_DATA_PATH, m_strDataPath);
    DDX_Text(pDX, IDC_EDIT_CRCL, m_strCrCl);
    DDX_Check(pDX, IDC_CHECK_PARSE_FROM_EDIT, m_bParseFromEditBox);
    DDX_Check(pDX, IDC_CHECK_SKIP_LINES, m_bRecords);
    DDX_Text(pDX, IDC_EDIT_JOIN, m_strJoin);
}

bool CMainDlg::OnInitDialog()
{
    CDialogBase::OnInitDialog();

    // A Linux window has no system menu a program can extend, so the About
    // item stays in the Help menu only; the window manager draws the icon,
    // also while the window is minimised.
    setWindowIcon(m_hIcon);

    InitResultList(m_listResult);

    LoadSamples();
    // Puts the samples and the default settings into the boxes.
    UpdateData(false);
    // A file dropped on the Template group loads as Load Template does, one
    // dropped on the Data group as Load Data does.
    new CFileDrops(
        *this, [this](bool bTemplate, const CString& strPath) { LoadFile(bTemplate, strPath); },
        [this] { return m_work.IsRunning(); });
    // m_status is attached here, before CWindowDocuments is constructed with it.
    SetUpReportAndPreview();
    m_bannerFold.Attach(this, IDC_EDIT_TEMPLATE, ID_VIEW_BANNER);
    m_pDocuments = std::make_unique<CWindowDocuments>(
        *this, m_status,
        CWindowDocuments::CTemplateMembers{m_strTemplatePath, m_strLoadedTemplate,
                                           m_strLoadedTemplateFile});
    m_pDocuments->Attach([this] { return QueryDiscardRows(); },
                         [this](bool bTemplate, auto& strPath) { LoadFile(bTemplate, strPath); });
    m_pKeys = std::make_unique<CWindowKeys>(*this);
    m_table.Attach(qobject_cast<CListView*>(GetDlgItem(IDC_LIST_RESULT)),
                   qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_FILTER)),
                   qobject_cast<QComboBox*>(GetDlgItem(IDC_COMBO_FILTER_COLUMN)), &m_status);
    // The table watches the runner, so large sorts and filters run through it.
    m_table.WatchWork(m_work);
    work::AttachTask(m_work, *this);
    return true;
}

void CMainDlg::SetUpReportAndPreview()
{
    auto* pData = qobject_cast<CMultiLineEdit*>(GetDlgItem(IDC_EDIT_DATA));
    m_status.Attach(qobject_cast<CElidedLabel*>(GetDlgItem(IDC_STATUS_TEXT)),
                    GetDlgItem(IDC_BUTTON_GOTO_LINE), pData);
    // The preview reads the controls themselves, not the members that data exchange fills.
    CParsePreview::CSources sources;
    sources.pTemplate = qobject_cast<CMultiLineEdit*>(GetDlgItem(IDC_EDIT_TEMPLATE));
    sources.pData = pData;
    sources.pStartTag = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_START_TAG));
    sources.pEndTag = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_END_TAG));
    sources.pAllowedChars = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_ALLOWED_CHARS));
    sources.pCrCl = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_CRCL));
    sources.pRecords = qobject_cast<QCheckBox*>(GetDlgItem(IDC_CHECK_SKIP_LINES));
    sources.pJoin = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_JOIN));
    if (auto* pView = qobject_cast<CListView*>(GetDlgItem(IDC_LIST_RESULT)))
        sources.pHeader = pView->horizontalHeader();
    m_pPreview = std::make_unique<CParsePreview>(sources);
    m_pPreview->SetEnabled(m_bLivePreview);
    CheckMenuItem(ID_VIEW_LIVEPREVIEW, m_bLivePreview);
    // The item of the Parse menu shows the check box's state, however that
    // changes: a click, the menu, data exchange.
    if (sources.pRecords != nullptr) {
        CheckMenuItem(ID_PARSE_SKIPLINES, sources.pRecords->isChecked());
        connect(sources.pRecords, &QCheckBox::toggled, this,
                [this](bool bChecked) { CheckMenuItem(ID_PARSE_SKIPLINES, bChecked); });
    }
}

// Loads a path that was already chosen, skipping the file dialog, once the documents agree.
void CMainDlg::LoadFile(bool bTemplate, const CString& strPath)
{
    if (m_pDocuments->QueryLoad(bTemplate))
        LoadTextFileFrom(strPath, bTemplate ? TemplateSlot() : DataSlot());
}

void CMainDlg::OnParseData()
{
    // A cancelled parse leaves the rows, which are then no less unsaved.
    const bool bRowsUnsaved = m_bRowsUnsaved;
    // When the user declines, nothing changes.
    if (!m_pDocuments->QueryReplaceRows())
        return;
    // The members are read from the boxes first, so the settings match what is shown.
    UpdateData(true);
    CParseSettings settings;
    settings.strStartTag = m_strStartTag;
    settings.strEndTag = m_strEndTag;
    settings.strAllowedChars = m_strAllowedChars;
    settings.strCrCl = m_strCrCl;
    settings.bRecords = m_bRecords;
    settings.strJoin = m_strJoin;
    // A large loaded text is in its box only in part; the parse reads it
    // whole.
    const CString& strTemplate = m_bParseFromEditBox
        ? loadedtext::TextOfBox(*this, IDC_EDIT_TEMPLATE, m_strTemplateText, m_strLoadedTemplate)
        : m_strLoadedTemplate;
    const CString& strData = m_bParseFromEditBox
        ? loadedtext::TextOfBox(*this, IDC_EDIT_DATA, m_strDataText, m_strLoadedData)
        : m_strLoadedData;
    CParseReport report;
    // A text shorter than m_nParseApartBytes is parsed on the window's thread directly into the
    // emptied list; a longer one goes to the worker through ParseApart.
    if (strData.size() < m_nParseApartBytes) {
        CWaitCursor wait;
        OnDeleteListContent();
        RunParse(m_listResult, settings, strTemplate, strData, m_strLastTemplate, &report);
    } else if (work::ParseApart(m_work, m_listResult, settings, strTemplate, strData,
                                m_strLastTemplate, report) == work::EEnd::Cancelled) {
        m_bRowsUnsaved = bRowsUnsaved;
        m_status.ShowNote("Parse cancelled");
        return;
    }
    // Rows count as unsaved whenever the parse left any.
    m_bRowsUnsaved = m_listResult.GetItemCount() > 0;
    ShowParseReport(report);
    // The sort, filter and column widths are applied before the members go back to the boxes.
    m_table.OnListFilled();
    UpdateData(false);
}

void CMainDlg::ShowParseReport(const CParseReport& report)
{
    CParseReport shown = report;
    if (m_bParseFromEditBox)
        shown.strSource = "the data box";
    else if (!m_strLoadedDataFile.empty())
        shown.strSource = CString(path::FileName(m_strLoadedDataFile));
    // The boxes hold the loaded texts until the user edits them; the line
    // of a stop is found in the data box only when it holds the parsed text.
    const bool bDataInBox = m_bParseFromEditBox ||
        loadedtext::BoxHolds(*this, IDC_EDIT_DATA, m_strDataText, m_strLoadedData);
    // Example: the template box was edited and the files were parsed, so the boxes were ignored.
    const bool bBoxesIgnored = !m_bParseFromEditBox &&
        (!bDataInBox ||
         !loadedtext::BoxHolds(*this, IDC_EDIT_TEMPLATE, m_strTemplateText, m_strLoadedTemplate));
    m_status.Show(shown, bBoxesIgnored, bDataInBox);
}

void CMainDlg::OnGoToLine() { m_status.GoToFaultLine(); }

void CMainDlg::OnLivePreview()
{
    m_bLivePreview = !m_bLivePreview;
    CheckMenuItem(ID_VIEW_LIVEPREVIEW, m_bLivePreview);
    if (m_pPreview != nullptr)
        m_pPreview->SetEnabled(m_bLivePreview);
}

void CMainDlg::OnViewBanner() { m_bannerFold.Toggle(); }

void CMainDlg::OnSkipLines()
{
    // The check box holds the setting until data exchange reads it; the
    // menu item follows the check box.
    if (auto* pCheck = qobject_cast<QCheckBox*>(GetDlgItem(IDC_CHECK_SKIP_LINES)))
        pCheck->setChecked(!pCheck->isChecked());
}

bool CMainDlg::OpenTextFile(CString& strPath)
{
    const CString strCurrentDir = platform::GetCurrentDirectory();
    CFileDialogRequest request;
    request.bOpen = true;
    request.strFilter = CWindowDocuments::kTextFileFilter;
    // The dialog starts at the path currently in the box.
    request.strInitialDir = strPath;
    request.bOverwritePrompt = true;
    const CFileDialogResult chosen = platform::FileDialog().Run(request);
    if (!chosen.bOk)
        return false;
    strPath = chosen.strPath;
    // The process's current directory is put back after a file has been chosen.
    platform::SetCurrentDirectory(strCurrentDir);
    return true;
}

CMainDlg::CTextSlot CMainDlg::TemplateSlot()
{
    // Slots hold references to members; template and data are told apart by comparing member
    // addresses.
    return {m_strTemplatePath, m_strLoadedTemplate, m_strLoadedTemplateFile, m_strTemplateText,
            kTemplateLimits};
}

CMainDlg::CTextSlot CMainDlg::DataSlot()
{
    return {m_strDataPath, m_strLoadedData, m_strLoadedDataFile, m_strDataText, CReadLimits()};
}

void CMainDlg::LoadTextFile(const CTextSlot& slot)
{
    // Whether this is the template slot is found from the address of its path member.
    if (!m_pDocuments->QueryLoad(&slot.strPath == &m_strTemplatePath))
        return;
    // Reads the path box, so a typed path becomes the dialog's starting point.
    UpdateData(true);
    CString strChosen = slot.strPath;
    if (OpenTextFile(strChosen))
        LoadTextFileFrom(strChosen, slot);
    else
        UpdateData(false);
}

void CMainDlg::LoadTextFileFrom(const CString& strChosen, const CTextSlot& slot)
{
    // Needed here as well, because LoadFile reaches this function without LoadTextFile; it keeps
    // the edits the user made before the boxes are written again below.
    UpdateData(true);
    CString strText;
    CString strError;
    const work::EEnd end = work::LoadText(m_work, strChosen, slot.limits, strText, strError);
    if (end == work::EEnd::Done) {
        slot.strPath = strChosen;
        // The slot changes only after a completed load; a failed or cancelled load leaves it as it
        // was.
        slot.strLoaded = std::move(strText);
        slot.strLoadedFile = strChosen;
        // A template stays whole in its box, to be edited and saved.
        if (&slot.strEditText == &m_strDataText)
            loadedtext::PutInBox(*this, IDC_EDIT_DATA, slot.strLoaded, slot.strEditText);
        else
            mem::AssignLarge(slot.strEditText, slot.strLoaded);
    } else if (end == work::EEnd::Failed) {
        platform::MessageBox().Show(strError, EMessageIcon::Exclamation);
    } else {
        m_status.ShowNote("Load cancelled");
    }
    UpdateData(false);
    if (end == work::EEnd::Done)
        m_pDocuments->Loaded(&slot.strPath == &m_strTemplatePath, strChosen);
}

void CMainDlg::OnLoadTemplate() { LoadTextFile(TemplateSlot()); }

void CMainDlg::OnLoadData() { LoadTextFile(DataSlot()); }

void CMainDlg::OnSaveTemplate() { m_pDocuments->SaveTemplate(); }

void CMainDlg::OnSaveTemplateAs() { m_pDocuments->SaveTemplateAs(); }

void CMainDlg::OnRclickList(const CNotify& notify, long* pResult)
{
    // The first submenu of the main menu, deleted when the unique_ptr goes out of scope after exec
    // returns.
    std::unique_ptr<QMenu> pMenu(CreatePopupMenu(IDR_MENU_MAIN, 0));
    if (pMenu != nullptr) {
        pMenu->setObjectName(QStringLiteral("contextMenu"));
        pMenu->exec(notify.ptScreen);
    }
    *pResult = 0;
}

void CMainDlg::OnKeydownList(const CNotify& notify, long* pResult)
{
    if (notify.nKey == VK_DELETE)
        DeleteSelectedRow();
    *pResult = 0;
}

bool CMainDlg::CopyRowToClipboard(const CListCtrl& list)
{
    // Nothing is copied without a selection; otherwise the result is whatever the clipboard
    // reports.
    if (list.GetSelectedCount() == 0)
        return false;
    return platform::Clipboard().SetText(CListTable::SelectedRowsText(list));
}

void CMainDlg::OnCopyRow() { CopyRowToClipboard(m_listResult); }

void CMainDlg::RowsWritten(const char* pszDone)
{
    // Rows a filter hides were not written: they are not kept yet.
    if (!m_listResult.IsFiltered())
        m_bRowsUnsaved = false;
    m_table.NoteWritten(pszDone);
}

void CMainDlg::OnCopyAll()
{
    CWaitCursor wait;
    // Runs on the window's thread under a wait cursor, not through m_work.
    if (m_exporter.CopyAllToClipboard(m_listResult)) {
        RowsWritten("Copied");
    }
}

void CMainDlg::OnSaveAs()
{
    // The names of the loaded files are handed to the save questions.
    const CSaveQuestions::CLoadedFiles loaded{m_strLoadedDataFile, m_strLoadedTemplateFile};
    const work::EEnd end =
        work::SaveAs(m_work, m_saveQuestions, m_exporter, m_listResult, kTableName, loaded);
    // After Failed, SaveAs has already shown whatever was needed.
    if (end == work::EEnd::Done) {
        RowsWritten("Saved");
    } else if (end == work::EEnd::Cancelled)
        m_status.ShowNote("Save cancelled");
}

void CMainDlg::OnFormulasAsText()
{
    // The menu item is ticked while cells that start like a formula are
    // saved as text; the exporter keeps the setting.
    m_exporter.SetRawCells(!m_exporter.GetRawCells());
    // The tick shows the opposite of GetRawCells.
    CheckMenuItem(ID_FILE_FORMULASASTEXT, !m_exporter.GetRawCells());
}

void CMainDlg::OnSaveCaptions()
{
    m_exporter.SetHeader(!m_exporter.GetHeader());
    // The tick follows the header setting.
    CheckMenuItem(ID_FILE_SAVECAPTIONS, m_exporter.GetHeader());
}

void CMainDlg::OnPrintList()
{
    // Printing nothing without a word would look like a printer fault.
    if (m_listResult.GetItemCount() < 1) {
        platform::MessageBox().Show("The result list has no rows: there is nothing to print.",
                                    EMessageIcon::Information);
        return;
    }
    // After Failed, Print has shown the message, or the device choice was declined.
    const work::EEnd end = work::Print(m_work, m_printer, m_listResult, kPrintTitle);
    if (end == work::EEnd::Done) {
        RowsWritten("Printed");
    } else if (end == work::EEnd::Cancelled)
        m_status.ShowNote("Print cancelled");
}

void CMainDlg::DeleteSelectedRow()
{
    // While work runs, the list may only be read, so a delete is ignored.
    if (m_work.IsRunning())
        return;
    m_table.DeleteSelected();
}

void CMainDlg::OnDeleteRow() { DeleteSelectedRow(); }

void CMainDlg::OnDeleteListContent()
{
    // The small-parse path in OnParseData calls this as well.
    m_listResult.DeleteAllItems();
    m_table.OnListCleared();
}

void CMainDlg::OnUndoDelete() { m_table.UndoDelete(); }

void CMainDlg::OnRedoDelete() { m_table.RedoDelete(); }

void CMainDlg::OnCloseCmd() { OnCancel(); }

void CMainDlg::OnCancel()
{
    // Escape and the window's close button stop the work under way first.
    if (m_work.IsRunning()) {
        m_work.Cancel();
        return;
    }
    // Before m_pDocuments exists, the window closes without asking.
    if (m_pDocuments == nullptr || m_pDocuments->QueryClose())
        CDialogBase::OnCancel();
}

bool CMainDlg::QueryDiscardRows()
{
    // The rows a filter hides are lost with the rest.
    const int nRows = m_listResult.GetTotalItemCount();
    // Example: 250 rows ask "Discard the 250 rows of the result list?"; Yes clears the flag and
    // returns true, No keeps it and returns false.
    if (!m_bRowsUnsaved || nRows < 1)
        return true;
    const CString strRows =
        nRows == 1 ? CString("the 1 row") : "the " + std::to_string(nRows) + " rows";
    // Agreed once, the rows are given up: a Parse Data after Load Data
    // does not ask again.
    m_bRowsUnsaved =
        !platform::MessageBox().AskYesNo("Discard " + strRows + " of the result list?");
    return !m_bRowsUnsaved;
}

void CMainDlg::OnProductPage()
{
    // Opens the product page, with the page query appended to its address.
    platform::WebBrowser().OpenUrl(CString(product::kProductPageUrl) + product::kPageQuery);
}

void CMainDlg::OnAbout()
{
    CAboutDlg dlg(this);
    dlg.DoModal();
}

void CMainDlg::OnHelpTopics()
{
    // The path the application object holds, formed here so that the window
    // needs no application object (tests and tools run it without one).
    platform::HelpViewer().ShowHelp(ProgramHelpPath());
}

// F1 opens the same help as Help Topics.
void CMainDlg::OnHelpInfo() { OnHelpTopics(); }
