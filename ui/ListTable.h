#pragma once
// The result list as a table the user works with: a click on a caption
// sorts by that column (ascending, descending, then back to the order of
// the parse), the filter row above the list shows only the rows that
// contain a text, any rows may be selected and deleted, and deletes are
// undone and redone. The status line says how many rows a filter shows,
// and how many of them a copy, print or save wrote.

#include "framework/ListOrder.h"
#include "framework/StringTypes.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class CListCtrl;
class CLongTask;
class CListView;
class CLongTask;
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
    // A list of at least this many rows is sorted and filtered on the
    // runner's worker; a smaller one on the window's thread.
    static constexpr int kArrangeApartRows = 100000;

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
    // The runner of long work: large sorts and filters go through it; while
    // it runs the list is only read (a filter waits for it), and a filter
    // that waits for a pause in typing is applied before other work starts.
    void WatchWork(CLongTask& work);
    // Lists of at least this many rows are arranged on the worker (tests).
    void SetArrangeApartRows(int nRows) { m_nArrangeApartRows = nRows; }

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
    // Sorts and filters the list as arrangement says, a large list on the
    // worker; false when the user cancelled that (the list is as it was)
    // or other work reads the list.
    bool Arrange(const CRowArrangement& arrangement);
    // The filter box and column show the list's filter again.
    void ShowListFilter();
    // "Showing N of M rows." while the filter hides rows.
    void ShowCount();

    CListView* m_pView = nullptr;
    QLineEdit* m_pFilter = nullptr;
    QComboBox* m_pColumn = nullptr;
    CParseStatus* m_pStatus = nullptr;
    QTimer m_filterTimer;
    int m_nSortColumn = -1;
    bool m_bDescending = false;
    // The captions of the columns last sized to their content.
    QStringList m_fittedCaptions;
    CLongTask* m_pWork = nullptr;
    int m_nArrangeApartRows = kArrangeApartRows;
};
