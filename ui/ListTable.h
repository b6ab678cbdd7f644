#pragma once
// The result list as a table the user works with: a click on a caption
// sorts by that column (ascending, descending, then back to the order of
// the parse), the filter row above the list shows only the rows that
// contain a text, any rows may be selected and deleted, and deletes are
// undone and redone. The status line says how many rows a filter shows,
// and how many of them a copy, print or save wrote.

#include "framework/StringTypes.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class CListCtrl;
class CLongTask;
class CListView;
class CParseStatus;
class QComboBox;
class QLineEdit;

class CListTable : public QObject
{
    Q_OBJECT

public:
    // How long typing must pause before the filter is applied.
    static constexpr int kFilterDelayMs = 200;
    // Column sizes after a parse: the rows read, and the widest share of
    // the view a column takes (in percent) unless its caption needs more.
    static constexpr int kFitRows = 300;
    static constexpr int kFitMaxPercent = 40;

    void Attach(CListView* pView, QLineEdit* pFilter, QComboBox* pColumn, CParseStatus* pStatus);

    // A parse has filled the list: columns other than those of the last
    // run are sized to their content, and the sort and the filter are
    // applied to the new rows.
    void OnListFilled();
    // The list was emptied.
    void OnListCleared() { ShowCount(); }
    void DeleteSelected();
    void UndoDelete();
    void RedoDelete();
    // After a copy, print or save of the rows shown (pszDone: "Saved"):
    // while the filter hides rows, the status line says how many of how
    // many were written.
    void NoteWritten(const char* pszDone);
    // The filter's text and column as chosen, applied at once; while work
    // reads the list, it waits until the work has ended.
    void ApplyFilter();
    // Work that reads the list off the window's thread: a filter that waits
    // for a pause in typing is applied before the work starts.
    void WatchWork(CLongTask& work);

    // The selected rows, cells split by tabs, each row on its own line.
    static CString SelectedRowsText(const CListCtrl& list);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CListCtrl* List() const;
    void OnCaptionClicked(int nSection);
    void ApplySort();
    // The column choices follow the list's captions.
    void UpdateColumnChoices();
    // "Showing N of M rows." while the filter hides rows.
    void ShowCount();

    CListView* m_pView = nullptr;
    QLineEdit* m_pFilter = nullptr;
    QComboBox* m_pColumn = nullptr;
    CParseStatus* m_pStatus = nullptr;
    const CLongTask* m_pWork = nullptr;
    QTimer m_filterTimer;
    int m_nSortColumn = -1;
    bool m_bDescending = false;
    // The captions of the columns last sized to their content.
    QStringList m_fittedCaptions;
};
