/*
 * Places a dialog's controls at any client size, starting from their rectangles at a base size.
 * Widths change edge by edge, each edge moving by a percent of the width change. Heights change
 * through horizontal strips that grow by weight and shrink down to least heights, and folding
 * strips can collapse. Place builds one CPlacement for a size (strip deltas, then row and column
 * border positions kept as shares), and RectIn maps each item through it. IsValidIn judges a
 * placement by least sizes, containment and overlap; the bisections in MinimumSize, LeastHeightFor
 * and PlaceColumnSplit rest on it.
 */
#include "DialogLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Right and bottom edges one past the last pixel, as the layout reckons.
int Right(const QRect& rect) { return rect.x() + rect.width(); }
// With these helpers, a rectangle 10 wide at x 0 ends at 10, where QRect::right() would give 9.
int Bottom(const QRect& rect) { return rect.y() + rect.height(); }

bool Contains(const QRect& outer, const QRect& inner)
{
    return inner.x() >= outer.x() && inner.y() >= outer.y() && Right(inner) <= Right(outer) &&
        Bottom(inner) <= Bottom(outer);
}

// Half-open ranges: [0,10) and [10,20) only touch, so controls that abut do not overlap.
bool Overlaps(int nFrom1, int nTo1, int nFrom2, int nTo2) { return nFrom1 < nTo2 && nFrom2 < nTo1; }

bool Intersect(const QRect& a, const QRect& b)
{
    return Overlaps(a.x(), Right(a), b.x(), Right(b)) &&
        Overlaps(a.y(), Bottom(a), b.y(), Bottom(b));
}

} // namespace

void CDialogLayout::AddStrip(int nTop, int nBottom, int nGrow, int nMinHeight, bool bFolds)
{
    // The least height is capped at the strip's height, so a strip's room to shrink is never
    // negative. Strips stay sorted by top, which MapY and SplitStrips need as they walk from the
    // top.
    m_strips.push_back({nTop, nBottom, nGrow, std::min(nMinHeight, nBottom - nTop), bFolds});
    std::sort(m_strips.begin(), m_strips.end(),
              [](const CStrip& a, const CStrip& b) { return a.nTop < b.nTop; });
}

// --- room for captions ---

int CDialogLayout::RoomRight(size_t nItem, int nGap) const
{
    // Free width at the base size, bounded by the dialog's right edge less a gap, by a containing
    // group box less two gaps, and by the nearest item sharing some rows that starts at or after
    // this one's right edge, less a gap. Example: base width 300, gap 3, item ending at 100,
    // neighbour at 150: limit 147, room 47.
    const QRect& rect = m_items[nItem].rect;
    int nLimit = m_baseSize.width() - nGap;
    for (size_t j = 0; j < m_items.size(); ++j) {
        const QRect& other = m_items[j].rect;
        if (j == nItem)
            continue;
        if (m_items[j].bGroup && Contains(other, rect))
            nLimit = std::min(nLimit, Right(other) - 2 * nGap);
        else if (Overlaps(rect.y(), Bottom(rect), other.y(), Bottom(other)) &&
                 other.x() >= Right(rect))
            nLimit = std::min(nLimit, other.x() - nGap);
    }
    return std::max(0, nLimit - Right(rect));
}

int CDialogLayout::RoomLeft(size_t nItem, int nGap) const
{
    const QRect& rect = m_items[nItem].rect;
    // Mirror of RoomRight; the dialog's left edge counts as one gap in.
    int nLimit = nGap;
    for (size_t j = 0; j < m_items.size(); ++j) {
        const QRect& other = m_items[j].rect;
        if (j == nItem)
            continue;
        if (m_items[j].bGroup && Contains(other, rect))
            nLimit = std::max(nLimit, other.x() + 2 * nGap);
        else if (Overlaps(rect.y(), Bottom(rect), other.y(), Bottom(other)) &&
                 Right(other) <= rect.x())
            nLimit = std::max(nLimit, Right(other) + nGap);
    }
    return std::max(0, rect.x() - nLimit);
}

int CDialogLayout::RoomAbove(size_t nItem, int nGap) const
{
    const QRect& rect = m_items[nItem].rect;
    // Vertical room ignores group boxes and is bounded only by items sharing some columns and by
    // the dialog's top.
    int nLimit = 0;
    for (size_t j = 0; j < m_items.size(); ++j) {
        const QRect& other = m_items[j].rect;
        if (j == nItem || m_items[j].bGroup)
            continue;
        if (Overlaps(rect.x(), Right(rect), other.x(), Right(other)) && Bottom(other) <= rect.y())
            nLimit = std::max(nLimit, Bottom(other) + nGap);
    }
    return std::max(0, rect.y() - nLimit);
}

int CDialogLayout::RoomBelow(size_t nItem, int nGap) const
{
    const QRect& rect = m_items[nItem].rect;
    // Below, the base height is the limit.
    int nLimit = m_baseSize.height();
    for (size_t j = 0; j < m_items.size(); ++j) {
        const QRect& other = m_items[j].rect;
        if (j == nItem || m_items[j].bGroup)
            continue;
        if (Overlaps(rect.x(), Right(rect), other.x(), Right(other)) && other.y() >= Bottom(rect))
            nLimit = std::min(nLimit, other.y() - nGap);
    }
    return std::max(0, nLimit - Bottom(rect));
}

bool CDialogLayout::MakeRoomForText(int nGap)
{
    // Items are handled in order, and the room functions read the current rectangles, so a caption
    // widened earlier takes space a later one could have used. False when some caption still lacks
    // more than the gap, so its text itself would be cut.
    bool bAllFit = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CItem& item = m_items[i];
        if (!item.bText || item.pWidget == nullptr)
            continue;
        // The text and a gap after it, so that it never runs into the
        // control it names.
        const QSize hint = item.pWidget->sizeHint();
        // Room on the right first, so that a caption keeps its start.
        int nNeed = hint.width() + nGap - item.rect.width();
        if (nNeed > 0) {
            // Example: hint 80, gap 3, width 60 gives a need of 23. Room 10 on the right makes it
            // 70 wide, and room 5 on the left moves its start 5 left. The 8 still missing exceed
            // the gap, so not all fit.
            const int nRight = std::min(nNeed, RoomRight(i, nGap));
            item.rect.setWidth(item.rect.width() + nRight);
            nNeed -= nRight;
            const int nLeft = std::min(nNeed, RoomLeft(i, nGap));
            item.rect.adjust(-nLeft, 0, 0, 0);
            nNeed -= nLeft;
            bAllFit = bAllFit && nNeed <= nGap;
        }
        // A line of text must not lose its descenders; the rectangle grows
        // evenly up and down where there is room.
        int nNeedHeight = item.pWidget->fontMetrics().height() - item.rect.height();
        if (nNeedHeight > 0) {
            // Half the missing height, rounded up, is tried above, the rest below, then what
            // remains above again, with no gap kept. Example: 5 missing, 1 free above and 10
            // below: 1 up, 4 down.
            const int nUp = std::min((nNeedHeight + 1) / 2, RoomAbove(i, 0));
            item.rect.adjust(0, -nUp, 0, 0);
            nNeedHeight -= nUp;
            const int nDown = std::min(nNeedHeight, RoomBelow(i, 0));
            item.rect.setHeight(item.rect.height() + nDown);
            nNeedHeight -= nDown;
            const int nMoreUp = std::min(nNeedHeight, RoomAbove(i, 0));
            item.rect.adjust(0, -nMoreUp, 0, 0);
        }
    }
    return bAllFit;
}

// --- placement ---

std::vector<int> CDialogLayout::StripDeltas(const std::vector<CStrip>& strips, int nExtra)
{
    // Extra height goes to strips by their nGrow weights, and the last weighted strip takes the
    // rounding remainder: 10 px over weights 1 and 2 gives 3 and 7. Without any weight, the extra
    // stays unused.
    std::vector<int> deltas(strips.size(), 0);
    if (nExtra > 0) {
        int nWeights = 0;
        for (const CStrip& strip : strips)
            nWeights += strip.nGrow;
        if (nWeights <= 0)
            return deltas;
        int nGiven = 0;
        size_t nLast = 0;
        for (size_t i = 0; i < strips.size(); ++i) {
            if (strips[i].nGrow <= 0)
                continue;
            deltas[i] = nExtra * strips[i].nGrow / nWeights;
            nGiven += deltas[i];
            nLast = i;
        }
        deltas[nLast] += nExtra - nGiven;
    } else if (nExtra < 0) {
        int nRoom = 0;
        for (const CStrip& strip : strips)
            nRoom += strip.nBottom - strip.nTop - strip.nMinHeight;
        if (nRoom <= 0)
            return deltas;
        // Every strip gives up height in proportion to its room; what the
        // rounding leaves goes to the first strips that still have room.
        int nTake = std::min(-nExtra, nRoom);
        int nTaken = 0;
        for (size_t i = 0; i < strips.size(); ++i) {
            const int nStripRoom = strips[i].nBottom - strips[i].nTop - strips[i].nMinHeight;
            deltas[i] = -(nTake * nStripRoom / nRoom);
            nTaken -= deltas[i];
        }
        // Lost height is taken from every strip, weighted or not. Example: room 5 and 5 with 3 px
        // to lose gives 1 each, then the first strip gives the last pixel: -2 and -1.
        for (size_t i = 0; i < strips.size() && nTaken < nTake; ++i) {
            const int nStripRoom = strips[i].nBottom - strips[i].nTop - strips[i].nMinHeight;
            const int nMore = std::min(nTake - nTaken, nStripRoom + deltas[i]);
            deltas[i] -= nMore;
            nTaken += nMore;
        }
    }
    return deltas;
}

// A y at or below a strip's bottom moves by the strip's whole delta. A y inside it moves by the
// share of the delta matching its depth, rounded. A y at or above its top ends the walk. Example:
// a strip from 100 to 200 with delta 50 maps 150 to 175 and 200 to 250. An empty strip always
// takes the first branch, so the division never sees zero.
int CDialogLayout::MapY(int y, const CPlacement& place)
{
    int nOffset = 0;
    for (size_t i = 0; i < place.strips.size(); ++i) {
        const CStrip& strip = place.strips[i];
        if (y >= strip.nBottom) {
            nOffset += place.deltas[i];
        } else if (y > strip.nTop) {
            const double dPart = static_cast<double>(y - strip.nTop) / (strip.nBottom - strip.nTop);
            nOffset += static_cast<int>(std::lround(place.deltas[i] * dPart));
            break;
        } else {
            break;
        }
    }
    return y + nOffset;
}

int CDialogLayout::OffsetX(int nPercent, int nWidth) const
{
    // Example: base width 300, client 400, percent 50 gives 50 px; a narrower client gives a
    // negative offset.
    return static_cast<int>(std::lround((nWidth - m_baseSize.width()) * nPercent / 100.0));
}

int CDialogLayout::EdgeX(size_t nItem, int x, int nPercent, const CPlacement& place) const
{
    // A border's shift moves an edge whose percent equals the border's nMoveX, when the item lies
    // within the border's rows. So a control left of a 50% border, with its right edge at 50%,
    // stretches with the border, and one to its right, with its left edge at 50%, follows it.
    int nEdge = x + OffsetX(nPercent, place.client.width());
    const QRect& rect = m_items[nItem].rect;
    // A column border moves the edges at its own percent of the controls
    // beside it, and no others.
    for (const auto& [nSplit, nShift] : place.shifts) {
        const QRect& split = m_items[nSplit].rect;
        if (m_items[nSplit].nMoveX == nPercent && rect.y() >= split.y() &&
            Bottom(rect) <= Bottom(split))
            nEdge += nShift;
    }
    return nEdge;
}

QRect CDialogLayout::RectIn(size_t nItem, const CPlacement& place) const
{
    const CItem& item = m_items[nItem];
    // Edges move independently, so an item with nSizeX 0 keeps its width, both edges taking the
    // same offset and shifts.
    const int nLeft = EdgeX(nItem, item.rect.x(), item.nMoveX, place);
    const int nRight = EdgeX(nItem, Right(item.rect), item.nMoveX + item.nSizeX, place);
    const int nTop = MapY(item.rect.y(), place);
    const int nBottom = MapY(Bottom(item.rect), place);
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

QRect CDialogLayout::RectAt(size_t nItem, const QSize& client) const
{
    return RectIn(nItem, Place(client, true));
}

bool CDialogLayout::IsFoldedAt(const QSize& client) const
{
    // Folded on request, or because the client is lower than m_nFoldBelow.
    return m_bFolded || client.height() < m_nFoldBelow;
}

bool CDialogLayout::InFoldingStrip(size_t nItem) const
{
    const QRect& rect = m_items[nItem].rect;
    return std::any_of(m_strips.begin(), m_strips.end(), [&rect](const CStrip& strip) {
        // Only items wholly inside a folding strip fold; one that reaches past it stays.
        return strip.bFolds && rect.y() >= strip.nTop && Bottom(rect) <= strip.nBottom;
    });
}

bool CDialogLayout::IsFoldedItem(size_t nItem, const CPlacement& place) const
{
    return place.bFolded && InFoldingStrip(nItem);
}

bool CDialogLayout::IsRowSplit(size_t nItem) const
{
    // A border wider than tall divides rows; any other divides columns.
    return m_items[nItem].bSplit && m_items[nItem].rect.width() > m_items[nItem].rect.height();
}

CDialogLayout::CPlacement CDialogLayout::Place(const QSize& client, bool bUser) const
{
    CPlacement place;
    place.client = client;
    place.strips = m_strips;
    // With bUser false there is no folding and no border placement, as LeastHeightFor needs.
    place.bFolded = bUser && IsFoldedAt(client);
    int nFolded = 0;
    // Each folding strip is stretched down to the next strip's top, the base height, or the first
    // item below it, whichever is nearest. It is made rigid by setting its least height to its
    // full height. Example: a strip from 100 to 150, the next strip at 170 and an item at 160
    // gives 100 to 160, so 60 px fold.
    for (size_t i = 0; place.bFolded && i < place.strips.size(); ++i) {
        CStrip& strip = place.strips[i];
        if (!strip.bFolds)
            continue;
        // The gap down to the next control goes too, so that what is left
        // keeps the margin the strip had above it.
        int nEnd = i + 1 < place.strips.size() ? place.strips[i + 1].nTop : m_baseSize.height();
        for (const CItem& item : m_items) {
            if (item.rect.y() >= strip.nBottom)
                nEnd = std::min(nEnd, item.rect.y());
        }
        strip.nBottom = std::max(strip.nBottom, nEnd);
        strip.nGrow = 0;
        strip.nMinHeight = strip.nBottom - strip.nTop;
        nFolded += strip.nMinHeight;
    }
    // The folded height is added to the extra, so the other strips share it as if the dialog had
    // grown by that much; the loop below then takes the rigid folded strips' whole height away.
    place.deltas = StripDeltas(place.strips, client.height() - m_baseSize.height() + nFolded);
    for (size_t i = 0; i < place.strips.size(); ++i) {
        if (place.bFolded && place.strips[i].bFolds)
            place.deltas[i] = -place.strips[i].nMinHeight;
    }
    if (!bUser)
        return place;
    // Heights first: a column border's limits depend on them.
    for (const auto& [nSplit, dShare] : m_shares) {
        if (IsRowSplit(nSplit))
            PlaceRowSplit(nSplit, dShare, place);
    }
    for (const auto& [nSplit, dShare] : m_shares) {
        if (!IsRowSplit(nSplit))
            PlaceColumnSplit(nSplit, dShare, place);
    }
    return place;
}

bool CDialogLayout::SplitStrips(size_t nSplit, const CPlacement& place, size_t& nAbove,
                                size_t& nBelow) const
{
    const QRect& rect = m_items[nSplit].rect;
    // The strip above is the last one ending at or above the border's top, and the strip below is
    // the first starting at or below its bottom. False without both, or when the strip above is
    // folded.
    bool bAbove = false;
    bool bBelow = false;
    for (size_t i = 0; i < place.strips.size(); ++i) {
        if (place.strips[i].nBottom <= rect.y()) {
            nAbove = i;
            bAbove = true;
        } else if (!bBelow && place.strips[i].nTop >= Bottom(rect)) {
            nBelow = i;
            bBelow = true;
        }
    }
    return bAbove && bBelow && !(place.bFolded && place.strips[nAbove].bFolds);
}

void CDialogLayout::PlaceRowSplit(size_t nSplit, double dShare, CPlacement& place) const
{
    // The two strips keep their combined height and divide it by the share, each keeping its least
    // height; other strips stay. Example: bases 100 and 100 with deltas 20 and 0 give 220; share
    // 0.3 gives 66, so the deltas become -34 and 54.
    size_t nAbove = 0;
    size_t nBelow = 0;
    if (!SplitStrips(nSplit, place, nAbove, nBelow))
        return;
    const CStrip& above = place.strips[nAbove];
    const CStrip& below = place.strips[nBelow];
    const int nBaseAbove = above.nBottom - above.nTop;
    const int nBaseBelow = below.nBottom - below.nTop;
    const int nTotal = nBaseAbove + place.deltas[nAbove] + nBaseBelow + place.deltas[nBelow];
    if (nTotal < above.nMinHeight + below.nMinHeight)
        return;
    const int nHeight = std::clamp(static_cast<int>(std::lround(dShare * nTotal)), above.nMinHeight,
                                   nTotal - below.nMinHeight);
    place.deltas[nAbove] = nHeight - nBaseAbove;
    place.deltas[nBelow] = nTotal - nHeight - nBaseBelow;
}

void CDialogLayout::PlaceColumnSplit(size_t nSplit, double dShare, CPlacement& place) const
{
    const CItem& split = m_items[nSplit];
    // nDefault is the border's left edge without this shift, and the shift is what would bring it
    // to share times client width.
    const int nDefault = EdgeX(nSplit, split.rect.x(), split.nMoveX, place);
    const int nWanted = static_cast<int>(std::lround(dShare * place.client.width())) - nDefault;
    place.shifts.emplace_back(nSplit, nWanted);
    if (IsValidIn(place))
        return;
    // As far towards the wanted place as every control stays valid; the
    // layout's own place when even that is not (below the least size).
    int nGood = 0;
    int nBad = nWanted;
    place.shifts.back().second = 0;
    if (!IsValidIn(place))
        return;
    // Bisection between a valid shift and an invalid one, assuming validity changes only once
    // between them; it ends on the valid shift nearest the wanted one. Negative shifts work too.
    // Example: wanted 40, valid up to 25: ends at 25.
    while (std::abs(nBad - nGood) > 1) {
        const int nMid = nGood + (nBad - nGood) / 2;
        place.shifts.back().second = nMid;
        (IsValidIn(place) ? nGood : nBad) = nMid;
    }
    place.shifts.back().second = nGood;
}

void CDialogLayout::DragSplit(size_t nItem, int nDelta, const QSize& client)
{
    // The border's place is kept as a share, so it scales with later sizes; anything but a border
    // is ignored.
    if (nItem >= m_items.size() || !m_items[nItem].bSplit)
        return;
    const CPlacement place = Place(client, true);
    if (IsRowSplit(nItem)) {
        size_t nAbove = 0;
        size_t nBelow = 0;
        if (!SplitStrips(nItem, place, nAbove, nBelow))
            return;
        const CStrip& above = place.strips[nAbove];
        const CStrip& below = place.strips[nBelow];
        // Row border: the upper strip's present height plus the drag, clamped to both least
        // heights, over the pair's total. Example: upper 120 of 220, drag 10 gives 130/220.
        const int nHeight = above.nBottom - above.nTop + place.deltas[nAbove];
        const int nTotal = nHeight + below.nBottom - below.nTop + place.deltas[nBelow];
        if (nTotal <= 0 || nTotal < above.nMinHeight + below.nMinHeight)
            return;
        const int nNew = std::clamp(nHeight + nDelta, above.nMinHeight, nTotal - below.nMinHeight);
        m_shares[nItem] = static_cast<double>(nNew) / nTotal;
        return;
    }
    if (client.width() <= 0)
        return;
    // Column border: the wanted share from the current left edge plus the drag. RectAt then places
    // with it, clamped where controls would break. Example: width 400, left at 200, drag 30 asks
    // 0.575; held at 210, the share becomes 0.525.
    m_shares[nItem] = static_cast<double>(RectIn(nItem, place).x() + nDelta) / client.width();
    // Held at a limit, the border stays there rather than under the
    // pointer, so that it follows the pointer back at once.
    m_shares[nItem] = static_cast<double>(RectAt(nItem, client).x()) / client.width();
}

int CDialogLayout::LeastHeightFor(size_t nItem, int nHeight) const
{
    // The least client height, at base width and with no folds or borders, at which the item is at
    // least nHeight high; the base height when even that falls short. The bisection assumes the
    // item never gets lower as the client grows, and it returns at least 1 for a positive base
    // height.
    const auto heightAt = [this, nItem](int nClient) {
        return RectIn(nItem, Place(QSize(m_baseSize.width(), nClient), false)).height();
    };
    if (heightAt(m_baseSize.height()) < nHeight)
        return m_baseSize.height();
    int nLow = 0;
    int nHigh = m_baseSize.height();
    while (nHigh - nLow > 1) {
        const int nMid = (nLow + nHigh) / 2;
        (heightAt(nMid) >= nHeight ? nHigh : nLow) = nMid;
    }
    return nHigh;
}

void CDialogLayout::Apply(const QSize& client) const
{
    // Items without a widget are skipped. Visibility is changed only for items in folding strips,
    // and only when it differs, so other widgets' shown state is never touched here.
    const CPlacement place = Place(client, true);
    for (size_t i = 0; i < m_items.size(); ++i) {
        QWidget* pWidget = m_items[i].pWidget;
        if (pWidget == nullptr)
            continue;
        pWidget->setGeometry(RectIn(i, place));
        if (InFoldingStrip(i) && pWidget->isHidden() != place.bFolded)
            pWidget->setVisible(!place.bFolded);
    }
}

bool CDialogLayout::IsValidAt(const QSize& client) const { return IsValidIn(Place(client, true)); }

bool CDialogLayout::IsValidIn(const CPlacement& place) const
{
    const QSize& client = place.client;
    // Lower than the strips allow, the margin below the last control would
    // go before any control does.
    int nRoom = 0;
    for (const CStrip& strip : place.strips)
        nRoom += strip.nBottom - strip.nTop - strip.nMinHeight;
    // Folded strips are rigid, so their full height counts as gone rather than as room. Example:
    // base 300, room 40, folded 60: lower than 200 is invalid.
    int nFolded = 0;
    for (const CStrip& strip : place.strips) {
        if (place.bFolded && strip.bFolds)
            nFolded += strip.nMinHeight;
    }
    if (client.height() < m_baseSize.height() - nFolded - nRoom)
        return false;
    std::vector<QRect> rects;
    rects.reserve(m_items.size());
    const QRect area(QPoint(0, 0), client);
    // Folded items are exempt; every other item must keep its least size, at least 1 by 1, and lie
    // inside the client.
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QRect rect = RectIn(i, place);
        rects.push_back(rect);
        if (IsFoldedItem(i, place))
            continue;
        if (rect.width() < std::max(1, m_items[i].minSize.width()) ||
            rect.height() < std::max(1, m_items[i].minSize.height()) || !Contains(area, rect))
            return false;
    }
    // Base rectangles are compared with placed ones: containment at base, such as a group box and
    // its controls, must survive, and items apart at base must stay apart. j > i checks each
    // disjoint pair once, while containment is checked both ways.
    for (size_t i = 0; i < m_items.size(); ++i) {
        for (size_t j = 0; j < m_items.size(); ++j) {
            if (i == j || IsFoldedItem(i, place) || IsFoldedItem(j, place))
                continue;
            const QRect& a = m_items[i].rect;
            const QRect& b = m_items[j].rect;
            if (Contains(a, b)) {
                if (!Contains(rects[i], rects[j]))
                    return false;
            } else if (j > i && !Intersect(a, b) && Intersect(rects[i], rects[j])) {
                return false;
            }
        }
    }
    return true;
}

QSize CDialogLayout::MinimumSize() const
{
    // Invalid at base size means the layout cannot shrink at all. Width is searched at base height
    // and height at base width, each separately, so the pair is not checked together.
    if (!IsValidAt(m_baseSize))
        return m_baseSize;
    // Both searches rely on a layout that stays valid once it is valid at a
    // size, as one made of moving and stretching edges does.
    int nLow = 0;
    int nHigh = m_baseSize.width();
    while (nHigh - nLow > 1) {
        const int nMid = (nLow + nHigh) / 2;
        (IsValidAt(QSize(nMid, m_baseSize.height())) ? nHigh : nLow) = nMid;
    }
    const int nWidth = nHigh;
    nLow = 0;
    nHigh = m_baseSize.height();
    while (nHigh - nLow > 1) {
        const int nMid = (nLow + nHigh) / 2;
        (IsValidAt(QSize(m_baseSize.width(), nMid)) ? nHigh : nLow) = nMid;
    }
    return QSize(nWidth, nHigh);
}
