/*
 * Keeps a list view's sort and text filter in step with the list's own row arrangement. Attach
 * wires the caption clicks, the filter box and the column combo. Typing restarts a single-shot
 * timer, while Enter, the clear button and a change of column apply the filter at once. Each
 * change goes to Arrange as a CRowArrangement; Arrange works directly on small lists and through
 * the watched long task on large ones, and refuses while that task runs. After a refusal the
 * controls are set back to what the list shows.
 */
#include "ListTable.h"

#include "LongTask.h"
#include "ParseStatus.h"
#include "framework/ListCtrl.h"
#include "framework/qt/ListView.h"
#include "framework/qt/QtString.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <string>

namespace {

const char* const kAllColumns = "All Columns";

// 1234567 as "1,234,567".
CString Grouped(int nValue)
{
    // For "1234567" commas go in at position 4, then 1, giving "1,234,567"; fewer than four digits
    // get none.
    CString strDigits = std::to_string(nValue);
    for (int nPos = static_cast<int>(strDigits.size()) - 3; nPos > 0; nPos -= 3)
        strDigits.insert(static_cast<size_t>(nPos), 1, ',');
    return strDigits;
}

} // namespace

void CListTable::Attach(CListView* pView, QLineEdit* pFilter, QComboBox* pColumn,
                        CParseStatus* pStatus)
{
    m_pView = pView;
    m_pFilter = pFilter;
    m_pColumn = pColumn;
    m_pStatus = pStatus;
    // The pointers are stored even when one is null; the wiring is then skipped, and later methods
    // check before use.
    if (m_pView == nullptr || m_pFilter == nullptr || m_pColumn == nullptr)
        return;
    QHeaderView* pHeader = m_pView->horizontalHeader();
    pHeader->setSectionsClickable(true);
    pHeader->setSortIndicatorShown(true);
    pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    connect(pHeader, &QHeaderView::sectionClicked, this, &CListTable::OnCaptionClicked);
    connect(&m_pView->Model(), &CListModel::ColumnsChanged, this, &CListTable::UpdateColumnChoices);
    m_pFilter->setPlaceholderText(QStringLiteral("rows containing"));
    m_pFilter->setClearButtonEnabled(true);
    // Filtering a million rows at every key would hold up the typing.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(kFilterDelayMs);
    connect(&m_filterTimer, &QTimer::timeout, this, &CListTable::ApplyFilter);
    // textEdited comes only from the user's typing, and each key restarts the timer, so the filter
    // runs once typing pauses for kFilterDelayMs.
    connect(m_pFilter, &QLineEdit::textEdited, &m_filterTimer, qOverload<>(&QTimer::start));
    // Enter applies the filter; it is not the window's Enter, which would
    // run Parse Data and replace the rows being filtered.
    m_pFilter->installEventFilter(this);
    connect(m_pFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The clear button empties it at once.
        if (text.isEmpty())
            ApplyFilter();
    });
    UpdateColumnChoices();
    connect(m_pColumn, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CListTable::ApplyFilter);
}

CListCtrl* CListTable::List() const { return m_pView != nullptr ? m_pView->GetList() : nullptr; }

void CListTable::OnListFilled()
{
    CListCtrl* pList = List();
    if (pList == nullptr)
        return;
    // Columns kept from the last run keep the widths the user gave them.
    QStringList captions;
    for (int j = 0; j < pList->GetColumnCount(); ++j)
        captions << ToQt(pList->GetColumnCaptionWhole(j));
    if (captions != m_fittedCaptions) {
        // Fits to the first kFitRows rows, with no column wider than kFitMaxPercent of the visible
        // width.
        m_pView->FitColumnsToContents(kFitRows,
                                      m_pView->viewport()->width() * kFitMaxPercent / 100);
        m_fittedCaptions = captions;
    }
    // A sort column the new data no longer has falls back to the parse order.
    if (m_nSortColumn >= pList->GetColumnCount())
        m_nSortColumn = -1;
    if (m_pFilter == nullptr || m_pColumn == nullptr)
        return;
    // The sort and the filter in one step.
    m_filterTimer.stop();
    CRowArrangement wanted =
        pList->WithFilter(FromQt(m_pFilter->text()), m_pColumn->currentIndex() - 1);
    const CRowArrangement sorted = pList->WithSort(m_nSortColumn, m_bDescending);
    // Only the sort is taken from WithSort's result, so the filter and the sort reach Arrange
    // together as one rearrangement.
    wanted.nSortColumn = sorted.nSortColumn;
    wanted.bDescending = sorted.bDescending;
    if (!Arrange(wanted)) {
        // Refused or cancelled: the members and the filter box go back to the arrangement the list
        // actually holds.
        m_nSortColumn = pList->GetArrangement().nSortColumn;
        m_bDescending = pList->GetArrangement().bDescending;
        ShowListFilter();
    }
    // ApplySort also sorts when the list's order still differs from the members, and it sets the
    // header's arrow.
    ApplySort();
    ShowCount();
}

void CListTable::OnCaptionClicked(int nSection)
{
    // Ascending, descending, then the order of the parse again.
    int nColumn = nSection;
    bool bDescending = false;
    // Clicking column 2 when unsorted sorts it ascending, a second click descending, and a third
    // returns to parse order (-1); another column starts ascending.
    if (nSection == m_nSortColumn && !m_bDescending) {
        bDescending = true;
    } else if (nSection == m_nSortColumn) {
        nColumn = -1;
    }
    CListCtrl* pList = List();
    if (pList != nullptr && Arrange(pList->WithSort(nColumn, bDescending))) {
        m_nSortColumn = nColumn;
        m_bDescending = bDescending;
    }
    // Runs even when Arrange refused, so the header's arrow shows the sort actually in force.
    ApplySort();
}

void CListTable::ApplySort()
{
    CListCtrl* pList = List();
    if (pList == nullptr)
        return;
    const CRowArrangement& arrangement = pList->GetArrangement();
    if (arrangement.nSortColumn != m_nSortColumn || arrangement.bDescending != m_bDescending)
        pList->SortItems(m_nSortColumn, m_bDescending);
    m_pView->horizontalHeader()->setSortIndicator(
        m_nSortColumn, m_bDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CListTable::ApplyFilter()
{
    CListCtrl* pList = List();
    if (pList == nullptr || m_pFilter == nullptr)
        return;
    // Work under way reads the list: the filter waits for it.
    if (m_pWork != nullptr && m_pWork->IsRunning()) {
        m_filterTimer.start();
        return;
    }
    m_filterTimer.stop();
    const CString strText = FromQt(m_pFilter->text());
    const int nColumn = m_pColumn->currentIndex() - 1;
    const CRowArrangement& arrangement = pList->GetArrangement();
    // Nothing is rearranged when the text and column match what the list already has; a refused
    // change puts the box back to the list's filter.
    if ((arrangement.strFilter != strText || arrangement.nFilterColumn != nColumn) &&
        !Arrange(pList->WithFilter(strText, nColumn)))
        ShowListFilter();
    ShowCount();
}

bool CListTable::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pFilter && pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            ApplyFilter();
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CListTable::WatchWork(CLongTask& work)
{
    m_pWork = &work;
    // A filter still waiting on its timer when the task is about to run is applied first rather
    // than later.
    work.m_beforeRun = [this] {
        if (m_filterTimer.isActive())
            ApplyFilter();
    };
}

bool CListTable::Arrange(const CRowArrangement& arrangement)
{
    CListCtrl* pList = List();
    const CRowArrangement& current = pList->GetArrangement();
    // An unchanged arrangement succeeds without work. List() must not be null here; each caller
    // checks it first.
    if (arrangement.nSortColumn == current.nSortColumn &&
        arrangement.bDescending == current.bDescending &&
        arrangement.strFilter == current.strFilter &&
        arrangement.nFilterColumn == current.nFilterColumn)
        return true;
    listorder::CArrangedRows arranged;
    // Lists under m_nArrangeApartRows, or lists with no task watched, are arranged at once on this
    // thread.
    if (m_pWork == nullptr || pList->GetTotalItemCount() < m_nArrangeApartRows) {
        pList->ArrangeApart(arrangement, arranged, nullptr);
    } else {
        if (m_pWork->IsRunning())
            return false;
        bool bDone = false;
        const bool bCancelled = m_pWork->Run([&](CWorkProgress& progress) {
            bDone = pList->ArrangeApart(arrangement, arranged, &progress);
        });
        // The list stays as it was unless the whole new order was built.
        if (bCancelled || !bDone)
            return false;
    }
    pList->TakeArranged(arrangement, arranged);
    return true;
}

void CListTable::ShowListFilter()
{
    const CRowArrangement& arrangement = List()->GetArrangement();
    // Blocked so that setting the text and index neither starts the timer nor applies the filter
    // again.
    const QSignalBlocker blockFilter(m_pFilter);
    const QSignalBlocker blockColumn(m_pColumn);
    m_pFilter->setText(ToQt(arrangement.strFilter));
    m_pColumn->setCurrentIndex(arrangement.nFilterColumn + 1);
}

void CListTable::UpdateColumnChoices()
{
    const CListCtrl* pList = List();
    if (pList == nullptr || m_pColumn == nullptr)
        return;
    QStringList choices{QString::fromUtf8(kAllColumns)};
    for (int j = 0; j < pList->GetColumnCount(); ++j)
        choices << ToQt(pList->GetColumnCaptionWhole(j));
    QStringList current;
    for (int i = 0; i < m_pColumn->count(); ++i)
        current << m_pColumn->itemText(i);
    if (choices == current)
        return;
    // A column of the same caption stays chosen; the filter is applied
    // again only where the choice changes.
    const QString chosen = m_pColumn->currentText();
    m_pColumn->blockSignals(true);
    m_pColumn->clear();
    m_pColumn->addItems(choices);
    // A caption no longer present gives -1, so the choice falls back to All Columns; signals are
    // blocked, so nothing is filtered again here.
    m_pColumn->setCurrentIndex(std::max(0, static_cast<int>(choices.indexOf(chosen))));
    m_pColumn->blockSignals(false);
}

void CListTable::ShowCount()
{
    const CListCtrl* pList = List();
    if (pList == nullptr || m_pStatus == nullptr)
        return;
    if (!pList->IsFiltered()) {
        m_pStatus->SetNote({});
        return;
    }
    // For example "Showing 1,200 of 45,000 rows."
    m_pStatus->SetNote("Showing " + Grouped(pList->GetItemCount()) + " of " +
                       Grouped(pList->GetTotalItemCount()) + " rows.");
}

void CListTable::NoteWritten(const char* pszDone)
{
    const CListCtrl* pList = List();
    if (pList == nullptr || m_pStatus == nullptr || !pList->IsFiltered())
        return;
    m_pStatus->SetNote(CString(pszDone) + " " + Grouped(pList->GetItemCount()) + " of " +
                       Grouped(pList->GetTotalItemCount()) + " rows (the filter hides the rest).");
}

void CListTable::DeleteSelected()
{
    if (CListCtrl* pList = List(); pList != nullptr && pList->DeleteSelectedItems() > 0)
        ShowCount();
}

void CListTable::UndoDelete()
{
    if (CListCtrl* pList = List(); pList != nullptr && pList->UndoDelete())
        ShowCount();
}

void CListTable::RedoDelete()
{
    if (CListCtrl* pList = List(); pList != nullptr && pList->RedoDelete())
        ShowCount();
}

CString CListTable::SelectedRowsText(const CListCtrl& list)
{
    CString strText;
    // -1 asks for the first selected row; rows are joined by newlines and cells by tabs, with no
    // trailing newline, and no selection gives an empty string.
    const int nFirst = list.GetNextSelectedItem(-1);
    for (int nRow = nFirst; nRow >= 0; nRow = list.GetNextSelectedItem(nRow)) {
        if (nRow != nFirst)
            strText += '\n';
        for (int j = 0; j < list.GetColumnCount(); ++j) {
            if (j > 0)
                strText += '\t';
            strText += list.GetItemTextView(nRow, j);
        }
    }
    return strText;
}
