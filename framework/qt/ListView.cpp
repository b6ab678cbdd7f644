/*
 * Connects a CListCtrl to a Qt table view. CListModel registers as the list's observer and turns
 * its begin/end change callbacks into Qt's model reset, insert and remove calls, counting nested
 * changes so that the list's selection is pushed to the view only when the outermost change ends.
 * CListView owns the model and copies column widths and selection in both directions, using
 * m_bSyncing so that an update made in one direction is not echoed back. Key presses and
 * right-button releases go to the dialog as notifications carrying the view's id.
 */
#include "ListView.h"

#include "framework/qt/QtString.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Digits and letters pass through unchanged because Qt's codes for them match the virtual-key
// codes. Every key not listed gives 0.
int ToVirtualKey(const QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Delete)
        return VK_DELETE;
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
        return VK_RETURN;
    if (nKey == Qt::Key_Escape)
        return VK_ESCAPE;
    if ((nKey >= Qt::Key_0 && nKey <= Qt::Key_9) || (nKey >= Qt::Key_A && nKey <= Qt::Key_Z))
        return nKey;
    return 0;
}

// The default branch covers left alignment and any format value not listed.
Qt::Alignment AlignmentOf(int nFormat)
{
    switch (nFormat) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// --- model ---

CListModel::CListModel(QObject* pParent) : QAbstractTableModel(pParent) {}

// Detaches from the list so that it stops calling into this model.
CListModel::~CListModel()
{
    if (m_pList != nullptr)
        m_pList->SetObserver(nullptr);
}

// The old list is detached and the new one attached inside one reset. EndChange then pushes the
// new list's first selected row to the view; m_nChanging is only decremented when it is above
// zero, so it stays at zero here. ColumnsChanged makes the view apply the new list's widths.
void CListModel::SetList(CListCtrl* pList)
{
    beginResetModel();
    if (m_pList != nullptr)
        m_pList->SetObserver(nullptr);
    m_pList = pList;
    if (m_pList != nullptr)
        m_pList->SetObserver(this);
    endResetModel();
    EndChange();
    emit ColumnsChanged();
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invalid root index has rows.
    return parent.isValid() || m_pList == nullptr ? 0 : m_pList->GetItemCount();
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_pList == nullptr ? 0 : m_pList->GetColumnCount();
}

QVariant CListModel::data(const QModelIndex& index, int nRole) const
{
    if (m_pList == nullptr || !index.isValid())
        return {};
    if (nRole == Qt::DisplayRole || nRole == Qt::ToolTipRole) {
        const std::string_view text = m_pList->GetItemTextView(index.row(), index.column());
        // Cells shorter than 40 bytes get no tooltip. For example, a 39-byte cell shows none,
        // while a 40-byte cell shows its whole text.
        if (nRole == Qt::ToolTipRole && text.size() < 40)
            return {};
        return ToQt(text);
    }
    if (nRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(m_pList->GetColumnFormat(index.column())));
    return {};
}

QVariant CListModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (m_pList == nullptr || orientation != Qt::Horizontal)
        return {};
    if (nRole == Qt::DisplayRole)
        return QString::fromStdString(m_pList->GetColumnCaptionWhole(nSection));
    if (nRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(m_pList->GetColumnFormat(nSection)));
    return {};
}

// Each Begin callback raises m_nChanging and EndChange lowers it. While it is above zero,
// IsChanging is true and OnViewSelectionChanged ignores selection changes the view makes on its
// own as rows move.
void CListModel::OnBeginReset()
{
    ++m_nChanging;
    beginResetModel();
}

void CListModel::OnEndReset()
{
    endResetModel();
    EndChange();
    emit ColumnsChanged();
}

void CListModel::OnBeginInsertRow(int nRow)
{
    ++m_nChanging;
    beginInsertRows(QModelIndex(), nRow, nRow);
}

void CListModel::OnEndInsertRow()
{
    endInsertRows();
    EndChange();
}

void CListModel::OnBeginRemoveRow(int nRow)
{
    ++m_nChanging;
    beginRemoveRows(QModelIndex(), nRow, nRow);
}

void CListModel::OnEndRemoveRow()
{
    endRemoveRows();
    EndChange();
}

void CListModel::OnBeginInsertColumn(int nCol)
{
    ++m_nChanging;
    beginInsertColumns(QModelIndex(), nCol, nCol);
}

void CListModel::OnEndInsertColumn()
{
    endInsertColumns();
    EndChange();
    emit ColumnsChanged();
}

void CListModel::OnBeginRemoveColumn(int nCol)
{
    ++m_nChanging;
    beginRemoveColumns(QModelIndex(), nCol, nCol);
}

void CListModel::OnEndRemoveColumn()
{
    endRemoveColumns();
    EndChange();
    emit ColumnsChanged();
}

// Only the end of the outermost change sends the list's first selected row. Nested changes
// therefore update the view's selection once.
void CListModel::EndChange()
{
    if (m_nChanging > 0)
        --m_nChanging;
    if (m_nChanging == 0 && m_pList != nullptr)
        emit SelectionChangedInList(m_pList->GetNextSelectedItem(-1));
}

void CListModel::OnCellChanged(int nRow, int nCol)
{
    const QModelIndex at = index(nRow, nCol);
    emit dataChanged(at, at);
}

void CListModel::OnColumnChanged(int /*nCol*/) { emit ColumnsChanged(); }

// Drops the list without calling SetObserver on it. Afterwards the model reports no rows or
// columns.
void CListModel::OnListDestroyed()
{
    beginResetModel();
    m_pList = nullptr;
    endResetModel();
}

void CListModel::OnSelectionChanged(int nRow) { emit SelectionChangedInList(nRow); }

// --- view ---

CListView::CListView(INotifyTarget* pDialog, int nId, QWidget* pParent)
    : QTableView(pParent), m_pDialog(pDialog), m_nId(nId)
{
    setModel(&m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control; the arrows move between rows.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Fixed row heights keep a million rows cheap to lay out and scroll.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font's height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A minimum of 0 lets a width of 0 taken from the list be applied as it is.
    horizontalHeader()->setMinimumSectionSize(0);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CListView::OnSectionResized);
    connect(&m_model, &CListModel::ColumnsChanged, this, &CListView::ApplyColumnWidths);
    connect(&m_model, &CListModel::SelectionChangedInList, this, &CListView::ApplySelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CListView::OnViewSelectionChanged);
}

void CListView::SetList(CListCtrl* pList) { m_model.SetList(pList); }

void CListView::ApplyColumnWidths()
{
    CListCtrl* pList = m_model.GetList();
    if (pList == nullptr)
        return;
    // resizeSection emits sectionResized. The flag makes OnSectionResized ignore those signals, so
    // the widths are not written back into the list.
    m_bSyncing = true;
    for (int j = 0; j < pList->GetColumnCount(); ++j)
        horizontalHeader()->resizeSection(j, pList->GetColumnWidth(j));
    m_bSyncing = false;
    ApplySelection(pList->GetNextSelectedItem(-1));
}

// Rebuilds the view's selection from the list, starting at nRow, the first selected row. The loop
// stops once all GetSelectedCount rows have been counted and the last run has been closed.
void CListView::ApplySelection(int nRow)
{
    const CListCtrl* pList = m_model.GetList();
    if (m_bSyncing || pList == nullptr)
        return;
    m_bSyncing = true;
    // The runs of selected rows from the first one (nRow) on.
    QItemSelection selection;
    const int nCount = pList->GetItemCount();
    const int nLastColumn = std::max(0, pList->GetColumnCount() - 1);
    int nLeft = nRow < 0 ? 0 : pList->GetSelectedCount();
    int nRunStart = -1;
    // For example, with 6 rows, rows 2, 3 and 5 selected and nRow 2: at i=4 the run 2..3 is added,
    // and at i=6 (counted as unselected because it equals nCount) the run 5..5 is added. With nRow
    // -1, nLeft is 0, the loop does not run, and ClearAndSelect empties the view's selection.
    for (int i = std::max(nRow, 0); i <= nCount && (nLeft > 0 || nRunStart >= 0); ++i) {
        const bool bSelected = i < nCount && pList->IsItemSelected(i);
        if (bSelected && nRunStart < 0) {
            nRunStart = i;
        } else if (!bSelected && nRunStart >= 0) {
            selection.select(m_model.index(nRunStart, 0), m_model.index(i - 1, nLastColumn));
            nRunStart = -1;
        }
        nLeft -= bSelected ? 1 : 0;
    }
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (nRow >= 0)
        selectionModel()->setCurrentIndex(m_model.index(nRow, 0), QItemSelectionModel::NoUpdate);
    m_bSyncing = false;
}

void CListView::FitColumnsToContents(int nRows, int nMaxWidth)
{
    CListCtrl* pList = m_model.GetList();
    if (pList == nullptr)
        return;
    const QFontMetrics metrics = fontMetrics();
    // For example, a focus-frame margin of 2 gives 2*(2+1)+1 = 7 pixels.
    const int nMargin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    const int nRowsRead = std::min(nRows, pList->GetItemCount());
    for (int j = 0; j < pList->GetColumnCount(); ++j) {
        int nWidest = 0;
        for (int i = 0; i < nRowsRead; ++i)
            nWidest =
                std::max(nWidest, metrics.horizontalAdvance(ToQt(pList->GetItemTextView(i, j))));
        const int nCaption = horizontalHeader()->sectionSizeHint(j);
        // For example, widest 300, margin 7, nMaxWidth 200 and caption hint 80 give 200. A caption
        // hint of 250 would give 250.
        pList->SetColumnWidth(j, std::max(nCaption, std::min(nWidest + nMargin, nMaxWidth)));
    }
}

void CListView::OnSectionResized(int nSection, int /*nOldSize*/, int nNewSize)
{
    // Widths the view applies itself are ignored, so only the user's drags reach the list.
    if (m_bSyncing || m_model.GetList() == nullptr)
        return;
    m_bSyncing = true;
    m_model.GetList()->SetColumnWidth(nSection, nNewSize);
    m_bSyncing = false;
}

void CListView::OnViewSelectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected)
{
    CListCtrl* pList = m_model.GetList();
    // The change is passed on as ranges, deselected first and then selected.
    if (m_bSyncing || pList == nullptr || m_model.IsChanging())
        return;
    // Told as the change, so that a click in a million selected rows does
    // not walk them all.
    m_bSyncing = true;
    for (const QItemSelectionRange& range : deselected)
        pList->SelectItems(range.top(), range.bottom(), false);
    for (const QItemSelectionRange& range : selected)
        pList->SelectItems(range.top(), range.bottom(), true);
    m_bSyncing = false;
}

void CListView::keyPressEvent(QKeyEvent* pEvent)
{
    // Sent before the base handling, so the dialog gets the key before the view moves the current
    // row. Keys that are not mapped arrive as 0.
    CNotify notify;
    notify.nId = m_nId;
    notify.nCode = LVN_KEYDOWN;
    notify.nKey = ToVirtualKey(pEvent);
    m_pDialog->SendNotify(notify);
    QTableView::keyPressEvent(pEvent);
}

void CListView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QTableView::mouseReleaseEvent(pEvent);
    // Sent after the base handling, with the release point in screen coordinates.
    if (pEvent->button() == Qt::RightButton) {
        CNotify notify;
        notify.nId = m_nId;
        notify.nCode = NM_RCLICK;
        notify.ptScreen = pEvent->globalPosition().toPoint();
        m_pDialog->SendNotify(notify);
    }
}
