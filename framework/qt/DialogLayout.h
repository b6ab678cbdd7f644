#pragma once
// Places the controls of a dialog for any client size.
//
// The platform's dialogs have the fixed size of their layout. A window on a
// Linux desktop is expected to take a sizing border and a maximise button,
// and on a small screen at a high scale factor a layout may not fit at all;
// this stands in for the platform's fixed placement with one that follows
// the size. At the layout's own size (the base size) every control stands
// where the layout puts it. Wider or narrower, each control's left edge
// moves by its nMoveX percent and its right edge by nMoveX + nSizeX percent
// of the difference. Taller or lower, the dialog's strips change height
// (CStripTemplate) and every top and bottom edge follows them.
//
// The user may move two kinds of border (a split item, see CItem::bSplit)
// and fold strips away (the banner); without that, the placement is the
// one above. A moved border keeps its proportion of the client area as the
// size changes, within the limits that keep every control valid.
//
// Before the controls are placed, MakeRoomForText gives a caption that does
// not fit its rectangle in the dialog's font the free room beside and above
// it, so that no text is cut and no control is drawn over another at any
// font or scale.

#include <QRect>
#include <QSize>

#include <map>
#include <utility>
#include <vector>

class QWidget;

class CDialogLayout
{
public:
    struct CItem
    {
        QWidget* pWidget = nullptr;
        QRect rect; // at the base size, in pixels
        int nMoveX = 0;
        int nSizeX = 0;
        QSize minSize; // the least size at which the control is usable
        bool bGroup = false;
        bool bText = false; // a caption that MakeRoomForText may widen
        // A border the user drags, lying in a gap between controls. One
        // wider than tall moves height between the strips above and below
        // it; one taller than wide moves the edges at its nMoveX percent of
        // every control within its height.
        bool bSplit = false;
    };

    void SetBaseSize(const QSize& size) { m_baseSize = size; }
    QSize BaseSize() const { return m_baseSize; }
    // A strip in pixels at the base size.
    // A strip that folds gives, while folded, its height and the gap below
    // it down to the next control to the other strips, and its controls are
    // hidden.
    void AddStrip(int nTop, int nBottom, int nGrow, int nMinHeight, bool bFolds = false);
    void Add(const CItem& item) { m_items.push_back(item); }
    const std::vector<CItem>& Items() const { return m_items; }

    // Widens (or heightens) every text item whose widget's size hint and a
    // gap of nGap pixels do not fit its rectangle, into room that no other
    // control takes, keeping nGap pixels from its neighbours. False when
    // some caption still does not fit.
    bool MakeRoomForText(int nGap);

    QRect RectAt(size_t nItem, const QSize& client) const;
    // Places every control and hides those of folded strips (shows them
    // again when unfolded).
    void Apply(const QSize& client) const;

    // Folds the strips that fold, at every size.
    void SetFolded(bool bFolded) { m_bFolded = bFolded; }
    bool IsFolded() const { return m_bFolded; }
    // Folds them also where the client is lower than nHeight; 0 for never.
    void SetFoldBelow(int nHeight) { m_nFoldBelow = nHeight; }
    bool IsFoldedAt(const QSize& client) const;
    // The least client height, up to the base height, at which item nItem
    // is at least nHeight tall with no strip folded and no border moved;
    // the base height when it is lower there.
    int LeastHeightFor(size_t nItem, int nHeight) const;

    // Moves the border of split item nItem by nDelta pixels across its
    // length at that client size, as far as the strips' least heights and
    // the controls' validity allow; ignored for any other item.
    void DragSplit(size_t nItem, int nDelta, const QSize& client);
    // Puts the border back where the layout places it.
    void ResetSplit(size_t nItem) { m_shares.erase(nItem); }
    bool IsSplitMoved(size_t nItem) const { return m_shares.count(nItem) != 0; }

    // True when every control keeps its minimum size, stays inside the
    // client area, stays inside every group that holds it at the base size
    // and overlaps no control it does not overlap at the base size.
    bool IsValidAt(const QSize& client) const;
    // The least client size that is valid; the base size when the layout
    // cannot shrink.
    QSize MinimumSize() const;

private:
    struct CStrip
    {
        int nTop, nBottom, nGrow, nMinHeight;
        bool bFolds;
    };
    // Where everything goes at one client size: the strips (a folded one
    // reaching down to the next control), the change of each strip's
    // height, and the shift of each moved column border.
    struct CPlacement
    {
        QSize client;
        bool bFolded = false;
        std::vector<CStrip> strips;
        std::vector<int> deltas;
        std::vector<std::pair<size_t, int>> shifts; // split item, pixels
    };
    // bUser: with the folds and the moved borders.
    CPlacement Place(const QSize& client, bool bUser) const;
    void PlaceRowSplit(size_t nSplit, double dShare, CPlacement& place) const;
    void PlaceColumnSplit(size_t nSplit, double dShare, CPlacement& place) const;
    // The strips above and below a row split; false when it has none.
    bool SplitStrips(size_t nSplit, const CPlacement& place, size_t& nAbove, size_t& nBelow) const;
    bool IsRowSplit(size_t nItem) const;
    bool InFoldingStrip(size_t nItem) const;
    bool IsFoldedItem(size_t nItem, const CPlacement& place) const;
    QRect RectIn(size_t nItem, const CPlacement& place) const;
    bool IsValidIn(const CPlacement& place) const;
    // The change of each strip's height at a client height.
    static std::vector<int> StripDeltas(const std::vector<CStrip>& strips, int nExtra);
    static int MapY(int y, const CPlacement& place);
    int OffsetX(int nPercent, int nWidth) const;
    int EdgeX(size_t nItem, int x, int nPercent, const CPlacement& place) const;
    // How far the item may grow to each side before it reaches another
    // control or leaves its group or the client area.
    int RoomRight(size_t nItem, int nGap) const;
    int RoomLeft(size_t nItem, int nGap) const;
    int RoomAbove(size_t nItem, int nGap) const;
    int RoomBelow(size_t nItem, int nGap) const;

    QSize m_baseSize;
    std::vector<CStrip> m_strips;
    std::vector<CItem> m_items;
    bool m_bFolded = false;
    int m_nFoldBelow = 0;
    // The moved borders: of a row split, the strip above's part of the
    // two strips' height; of a column split, its left edge's part of the
    // client width.
    std::map<size_t, double> m_shares;
};
