#pragma once
// The window's texts as documents of the user's: Save Template and Save
// Template As, the window's title with the template's file and a mark while
// its box holds edits that are not saved, the Recent Files submenu, and the
// questions asked before a command loses work (edits of the template, rows
// that were not kept).

#include "RecentFiles.h"
#include "TemplateDocument.h"
#include "framework/StringTypes.h"

#include <functional>

class CDialogBase;
class CMultiLineEdit;
class CParseStatus;
class QMenu;

class CWindowDocuments
{
public:
    // The open dialog's filter, which the save dialog of a template shares.
    // All Files too: logs, system files and text without an extension are
    // common inputs on Linux.
    static constexpr const char* kTextFileFilter = "Text Files (*.txt)|*.txt|All Files (*)|*||";

    // The window's members of the template that a save sets: the path box's
    // member, the loaded text and the file it came from.
    struct CTemplateMembers
    {
        CString& strPath;
        CString& strLoaded;
        CString& strLoadedFile;
    };
    // Whether rows that were not kept may be lost (the window asks).
    using CQueryRows = std::function<bool()>;
    // Loads a file as Load Template (bTemplate) or Load Data does once a file
    // is chosen, after QueryLoad.
    using CLoadFile = std::function<void(bool bTemplate, const CString& strPath)>;

    CWindowDocuments(CDialogBase& dlg, CParseStatus& status, CTemplateMembers members);

    // Once the controls are built and the samples loaded: the template box's
    // text is no file of the user's yet; the title, the Recent Files submenu
    // and the status line's watch on the inputs are set up.
    void Attach(CQueryRows queryRows, CLoadFile loadFile);

    // Writes the template box to the template's file; without one, as Save
    // Template As. False when nothing was written.
    bool SaveTemplate();
    // Asks for a file with the save dialog and writes the template box to it.
    bool SaveTemplateAs();

    // Before the window closes: Save, Discard or Cancel for edits of the
    // template, then the question on rows that were not kept. False: the
    // window stays.
    bool QueryClose();
    // Before a file replaces the template box (Save, Discard or Cancel for
    // its edits) or the data box (the question on rows not kept, as the next
    // Parse Data would replace them). False: nothing is loaded.
    bool QueryLoad(bool bTemplate);
    // Before Parse Data replaces rows that were not kept.
    bool QueryReplaceRows() const;
    // After a file was loaded into the template box (bTemplate) or the data
    // box: the template's file, the title, the recent files, the status line.
    void Loaded(bool bTemplate, const CString& strPath);

    // The template box holds edits that are not saved.
    bool IsTemplateModified() const;
    const CTemplateDocument& Template() const { return m_template; }
    // The Recent Files submenu of the File menu.
    QMenu* RecentMenu() const { return m_pRecentMenu; }

private:
    CMultiLineEdit* TemplateBox() const;
    bool SaveTemplateTo(const CString& strFile);
    void UpdateTitle();
    void AddRecentMenu();
    void FillRecentMenu();
    void OpenRecent(const CRecentFiles::CEntry& entry);

    CDialogBase& m_dlg;
    CParseStatus& m_status;
    CTemplateMembers m_members;
    CQueryRows m_queryRows;
    CLoadFile m_loadFile;
    CTemplateDocument m_template;
    CRecentFiles m_recent;
    QMenu* m_pRecentMenu = nullptr;
};
