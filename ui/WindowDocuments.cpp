/*
 * Ties the template box, the window title, the Recent Files submenu and the status line together.
 * Attach stores the two callbacks, records the box's starting text as saved to no file, and builds
 * the submenu. After that, each save (SaveTemplateTo) or load (Loaded) updates the
 * CTemplateDocument, the recent list, the submenu and the title in turn. QueryLoad and QueryClose
 * put the Save/Discard/Cancel question and the rows callback before any step that would lose work.
 * Each time the submenu opens it reloads the recent list from its store, and each item holds its
 * own copy of its entry.
 */
#include "WindowDocuments.h"

#include "ParseStatus.h"
#include "framework/Path.h"
#include "framework/Platform.h"
#include "framework/qt/DialogBase.h"
#include "framework/qt/MultiLineEdit.h"
#include "framework/qt/QtString.h"
#include "res/Resource.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

// A file that is not there any more (as against one that cannot be read
// now, which keeps its place in the list).
bool IsMissing(const CString& strPath)
{
    struct stat st
    {};
    // Only ENOENT or ENOTDIR count as missing; any other failure, such as EACCES, returns false,
    // so the entry stays and the load is still tried.
    return ::stat(strPath.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// "&1 name.txt (template) in /folder/", the ampersands of the path doubled.
QString RecentItemText(size_t nIndex, const CRecentFiles::CEntry& entry)
{
    QString folder = ToQt(path::Folder(entry.strPath));
    QString name = ToQt(path::FileName(entry.strPath));
    // Menu texts read a single '&' as a mnemonic marker, so a folder "a&b" is written "a&&b" to
    // show its ampersand literally.
    folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString kind = entry.kind == CRecentFiles::EKind::Template ? QStringLiteral("template")
                                                                     : QStringLiteral("data");
    // Index 0 gives "&1", making the digit the item's mnemonic. The multi-argument arg fills %2,
    // %3 and %4 in one pass, so a '%' inside the name or folder is not substituted again.
    return QStringLiteral("&%1 %2 (%3) in %4").arg(nIndex + 1).arg(name, kind, folder);
}

} // namespace

CWindowDocuments::CWindowDocuments(CDialogBase& dlg, CParseStatus& status, CTemplateMembers members)
    : m_dlg(dlg), m_status(status), m_members(members)
{}

void CWindowDocuments::Attach(CQueryRows queryRows, CLoadFile loadFile)
{
    m_queryRows = std::move(queryRows);
    m_loadFile = std::move(loadFile);
    // The sample the window starts with is the program's, not the user's:
    // Save Template asks where to write it.
    CMultiLineEdit* pTemplate = TemplateBox();
    if (pTemplate != nullptr) {
        // An empty file with the sample as saved text means the title has no mark, yet Save
        // Template goes to Save As.
        m_template.SetSaved(CString(), pTemplate->GetText());
        // Each edit re-evaluates the title; UpdateTitle sets it only when the text differs.
        QObject::connect(pTemplate, &QPlainTextEdit::textChanged, &m_dlg,
                         [this] { UpdateTitle(); });
    }
    UpdateTitle();
    AddRecentMenu();
    // The status line watches the template box, the data box and the settings controls.
    std::vector<QObject*> inputs{pTemplate, m_dlg.GetDlgItem(IDC_EDIT_DATA)};
    for (const int nId :
         {IDC_EDIT_START_TAG, IDC_EDIT_END_TAG, IDC_EDIT_ALLOWED_CHARS, IDC_EDIT_CRCL,
          IDC_EDIT_JOIN, IDC_CHECK_SKIP_LINES, IDC_CHECK_PARSE_FROM_EDIT})
        inputs.push_back(m_dlg.GetDlgItem(nId));
    m_status.WatchInputs(inputs);
}

CMultiLineEdit* CWindowDocuments::TemplateBox() const
{
    return qobject_cast<CMultiLineEdit*>(m_dlg.GetDlgItem(IDC_EDIT_TEMPLATE));
}

bool CWindowDocuments::IsTemplateModified() const
{
    const CMultiLineEdit* pTemplate = TemplateBox();
    // When the box reports that it holds the saved text, no full-text comparison is made; without
    // a box, nothing counts as modified.
    if (pTemplate == nullptr || pTemplate->HoldsText(m_template.GetSavedText()))
        return false;
    return m_template.IsModified(pTemplate->GetText());
}

void CWindowDocuments::UpdateTitle()
{
    const QString title = ToQt(m_template.Title(IsTemplateModified()));
    if (m_dlg.windowTitle() != title)
        m_dlg.setWindowTitle(title);
}

bool CWindowDocuments::SaveTemplate()
{
    // An empty file means the text is the program's sample or was never saved, so the user is
    // asked where to write it.
    if (m_template.GetFile().empty())
        return SaveTemplateAs();
    return SaveTemplateTo(m_template.GetFile());
}

bool CWindowDocuments::SaveTemplateAs()
{
    CFileDialogRequest request;
    request.bOpen = false;
    request.strFilter = kTextFileFilter;
    request.bOverwritePrompt = true;
    // The dialog starts at the template's own file, or else at whatever the template path box
    // shows.
    request.strInitialDir = m_template.GetFile();
    if (request.strInitialDir.empty()) {
        if (auto* pPath = qobject_cast<QLineEdit*>(m_dlg.GetDlgItem(IDC_EDIT_TEMPLATE_PATH)))
            request.strInitialDir = FromQt(pPath->text());
    }
    const CFileDialogResult chosen = platform::FileDialog().Run(request);
    // A cancelled dialog writes nothing and returns false.
    return chosen.bOk && SaveTemplateTo(chosen.strPath);
}

bool CWindowDocuments::SaveTemplateTo(const CString& strFile)
{
    CMultiLineEdit* pTemplate = TemplateBox();
    if (pTemplate == nullptr)
        return false;
    const CString strText = pTemplate->GetText();
    CString strError;
    // On failure the document keeps its old file and saved text, so the title's mark stays.
    if (!m_template.Save(strFile, strText, strError)) {
        platform::MessageBox().Show(strError +
                                        "\n\nThe template was not saved; a file already there "
                                        "keeps what it held.",
                                    EMessageIcon::Exclamation);
        return false;
    }
    // The file is now the loaded template, as if Load Template had read it;
    // the box keeps its text and its cursor.
    CString strLoaded = CTemplateDocument::LoadedText(CTemplateDocument::FileBytes(strText));
    // The status line is marked stale only when the loaded text really changes. It passes false,
    // as Loaded does for a template.
    if (strLoaded != m_members.strLoaded)
        m_status.MarkStale(false);
    // The members are references, so these assignments set the window's own fields.
    m_members.strLoaded = std::move(strLoaded);
    m_members.strLoadedFile = strFile;
    m_members.strPath = strFile;
    if (auto* pPath = qobject_cast<QLineEdit*>(m_dlg.GetDlgItem(IDC_EDIT_TEMPLATE_PATH)))
        pPath->setText(ToQt(strFile));
    // The saved file becomes the newest recent template, and the submenu is rebuilt from the
    // updated list.
    m_recent.Add(CRecentFiles::EKind::Template, strFile);
    FillRecentMenu();
    UpdateTitle();
    return true;
}

// If the template question is cancelled, the rows question is never asked.
bool CWindowDocuments::QueryClose() { return QueryLoad(true) && QueryReplaceRows(); }

bool CWindowDocuments::QueryLoad(bool bTemplate)
{
    // A data load leaves the template alone, so only the rows question applies.
    if (!bTemplate)
        return QueryReplaceRows();
    if (!IsTemplateModified())
        return true;
    switch (platform::MessageBox().AskSaveDiscard(m_template.SaveQuestion())) {
    case ESaveDiscard::Save:
        // The Save result decides the outcome: a failed write or a cancelled Save As keeps the
        // load from happening.
        return SaveTemplate();
    case ESaveDiscard::Discard:
        return true;
    case ESaveDiscard::Cancel:
        break;
    }
    return false;
}

// Without a callback, rows may always be replaced.
bool CWindowDocuments::QueryReplaceRows() const { return !m_queryRows || m_queryRows(); }

void CWindowDocuments::Loaded(bool bTemplate, const CString& strPath)
{
    if (bTemplate) {
        // The box's text after loading becomes the saved text, so the title has no mark. Without a
        // box, the document keeps its old file.
        if (CMultiLineEdit* pTemplate = TemplateBox())
            m_template.SetSaved(strPath, pTemplate->GetText());
        UpdateTitle();
    }
    // Both kinds go to the recent list, where Add keeps one entry per kind and path.
    m_recent.Add(bTemplate ? CRecentFiles::EKind::Template : CRecentFiles::EKind::Data, strPath);
    FillRecentMenu();
    // The argument is true for a data load and false for a template.
    m_status.MarkStale(!bTemplate);
}

void CWindowDocuments::AddRecentMenu()
{
    QMenuBar* pMenuBar = m_dlg.GetMenuBar();
    auto* pFile =
        pMenuBar != nullptr ? pMenuBar->findChild<QMenu*>(QStringLiteral("File")) : nullptr;
    if (pFile == nullptr)
        return;
    // The File menu is the parent, so Qt deletes the submenu with it.
    m_pRecentMenu = new QMenu(QStringLiteral("Rec&ent Files"), pFile);
    m_pRecentMenu->setObjectName(QStringLiteral("recentFilesMenu"));
    // After Load Data; at the end where that item is missing.
    const QList<QAction*> actions = pFile->actions();
    QAction* pBefore = nullptr;
    // Stopping at size - 1 keeps i + 1 valid. If Load Data is last or absent, pBefore stays null
    // and insertMenu appends at the end.
    for (qsizetype i = 0; i + 1 < actions.size(); ++i) {
        if (actions[i]->objectName() == QStringLiteral("ID_FILE_LOADDATA"))
            pBefore = actions[i + 1];
    }
    pFile->insertMenu(pBefore, m_pRecentMenu);
    // Another window may have changed the list since.
    QObject::connect(m_pRecentMenu, &QMenu::aboutToShow, m_pRecentMenu, [this] {
        m_recent.Load();
        FillRecentMenu();
    });
    m_recent.Load();
    FillRecentMenu();
}

void CWindowDocuments::FillRecentMenu()
{
    if (m_pRecentMenu == nullptr)
        return;
    // clear drops the old actions together with their connections, so rebuilding never duplicates
    // items.
    m_pRecentMenu->clear();
    const std::vector<CRecentFiles::CEntry>& entries = m_recent.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction* pAction = m_pRecentMenu->addAction(RecentItemText(i, entries[i]));
        pAction->setObjectName(QStringLiteral("ID_FILE_RECENT%1").arg(i + 1));
        // The third item, for example, carries ID_FILE_RECENT_FIRST + 2.
        pAction->setData(ID_FILE_RECENT_FIRST + static_cast<int>(i));
        pAction->setToolTip(ToQt(entries[i].strPath));
        // The lambda holds a copy of the entry, because the next Load replaces the vector that
        // entries refers to.
        const CRecentFiles::CEntry entry = entries[i];
        // Queued, so that the menu has closed (and this action may go) when
        // the file loads.
        QObject::connect(
            pAction, &QAction::triggered, &m_dlg, [this, entry] { OpenRecent(entry); },
            Qt::QueuedConnection);
    }
    if (entries.empty())
        m_pRecentMenu->addAction(QStringLiteral("No Recent Files"))->setEnabled(false);
}

void CWindowDocuments::OpenRecent(const CRecentFiles::CEntry& entry)
{
    // A vanished file is removed from the stored list and from the submenu; the load callback is
    // not called.
    if (IsMissing(entry.strPath)) {
        platform::MessageBox().Show("The file \"" + entry.strPath +
                                        "\" is no longer there; it was taken off the recent "
                                        "files.",
                                    EMessageIcon::Exclamation);
        m_recent.Remove(entry.kind, entry.strPath);
        FillRecentMenu();
        return;
    }
    // Without a load callback, choosing an item does nothing.
    if (m_loadFile)
        m_loadFile(entry.kind == CRecentFiles::EKind::Template, entry.strPath);
}
