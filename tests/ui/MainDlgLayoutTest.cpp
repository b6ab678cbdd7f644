// The borders the user drags, the banner that folds away and the fixed-width
// text boxes: first on a small layout of known numbers, then in the window.
#include "framework/qt/DialogLayout.h"

#include "MainDlgFixture.h"
#include "framework/qt/SplitHandle.h"
#include "res/Resource.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 200 x 200 layout: a banner strip that folds (5..20), a settings row at
// 30, two boxes side by side in a strip (40..100, least 20) with a column
// border between them, a row border under them and a list in a strip
// (110..190, least 30); the strips grow alike.
enum EItem { Banner, Settings, Left, Right, Rows, Columns, List };

// Builds the layout described above. Items are added in EItem order, so their indices match the
// enum values passed to RectAt and DragSplit.
class CSmallLayout
{
public:
    CSmallLayout()
    {
        m_layout.SetBaseSize(QSize(200, 200));
        // The fourth argument is the strip's least height (banner 10, boxes 20, list 30). With 0
        // as the banner's third argument and 1 for the others, only the two lower strips take
        // extra height: 100 more becomes 50 each, as the "taller" case shows.
        m_layout.AddStrip(5, 20, 0, 10, true);
        m_layout.AddStrip(40, 100, 1, 20);
        m_layout.AddStrip(110, 190, 1, 30);
        Add(QRect(0, 5, 200, 15), 0, 100, QSize(), false);
        Add(QRect(0, 30, 200, 8), 0, 100, QSize(), false);
        // The left box grows by half of any extra width; the right box moves and grows by half.
        // The two therefore stay side by side, and neither may be narrower than 20.
        Add(QRect(0, 40, 95, 60), 0, 50, QSize(20, 0), false);
        Add(QRect(105, 40, 95, 60), 50, 50, QSize(20, 0), false);
        // The two split items are the row border filling the gap 100..110 and the column border
        // filling the gap 95..105.
        Add(QRect(0, 100, 200, 10), 0, 100, QSize(), true);
        Add(QRect(95, 40, 10, 60), 50, 0, QSize(), true);
        Add(QRect(0, 110, 200, 80), 0, 100, QSize(), false);
    }
    CDialogLayout m_layout;

private:
    void Add(const QRect& rect, int nMoveX, int nSizeX, const QSize& minSize, bool bSplit)
    {
        CDialogLayout::CItem item;
        item.rect = rect;
        item.nMoveX = nMoveX;
        item.nSizeX = nSizeX;
        item.minSize = minSize;
        item.bSplit = bSplit;
        m_layout.Add(item);
    }
};

} // namespace

TEST(DialogLayoutSplits, BordersMoveWithinLimitsKeepTheirShareAndTheBannerFolds)
{
    struct CCase
    {
        const char* pszWhat;
        int nRowDrag;    // at 200 x 200, 0 for none
        int nColumnDrag; // at 200 x 200, 0 for none
        bool bFolded;
        QSize client;
        QRect left, right, list;
    };
    // Traced at 200 x 200: the row border dragged 30 down makes the boxes 90 tall and starts the
    // list at 140. Dragged 100 it stops where the list keeps 30 (the boxes are 110 tall). Dragged
    // -100 the boxes stop at 20. At height 340 the boxes' 90 of the 140 shared height becomes 180
    // of 280.
    const CCase kCases[] = {
        {"as laid out", 0, 0, false, QSize(200, 200), QRect(0, 40, 95, 60), QRect(105, 40, 95, 60),
         QRect(0, 110, 200, 80)},
        {"taller: boxes and list share", 0, 0, false, QSize(200, 300), QRect(0, 40, 95, 110),
         QRect(105, 40, 95, 110), QRect(0, 160, 200, 130)},
        {"row border down", 30, 0, false, QSize(200, 200), QRect(0, 40, 95, 90),
         QRect(105, 40, 95, 90), QRect(0, 140, 200, 50)},
        {"row border held by the list's least height", 100, 0, false, QSize(200, 200),
         QRect(0, 40, 95, 110), QRect(105, 40, 95, 110), QRect(0, 160, 200, 30)},
        {"row border up to the boxes' least height", -100, 0, false, QSize(200, 200),
         QRect(0, 40, 95, 20), QRect(105, 40, 95, 20), QRect(0, 70, 200, 120)},
        {"row border keeps its share taller", 30, 0, false, QSize(200, 340), QRect(0, 40, 95, 180),
         QRect(105, 40, 95, 180), QRect(0, 230, 200, 100)},
        {"column border right", 0, 50, false, QSize(200, 200), QRect(0, 40, 145, 60),
         QRect(155, 40, 45, 60), QRect(0, 110, 200, 80)},
        {"column border held by the right box's least width", 0, 150, false, QSize(200, 200),
         QRect(0, 40, 170, 60), QRect(180, 40, 20, 60), QRect(0, 110, 200, 80)},
        {"column border keeps its share wider", 0, 50, false, QSize(400, 200),
         QRect(0, 40, 290, 60), QRect(300, 40, 100, 60), QRect(0, 110, 400, 80)},
        {"banner folded: its height and gap go below", 0, 0, true, QSize(200, 200),
         QRect(0, 15, 95, 72), QRect(105, 15, 95, 72), QRect(0, 97, 200, 93)},
    };
    for (const CCase& test : kCases) {
        SCOPED_TRACE(test.pszWhat);
        CSmallLayout small;
        CDialogLayout& layout = small.m_layout;
        // Folding gives up the banner's 15 and the 10 gap below it, 25 in all: the boxes move up
        // to 15 and grow by 12 to 72, and the list grows by 13 to 93.
        layout.SetFolded(test.bFolded);
        // Drags are given in base-size coordinates (200 x 200), whatever client size the case then
        // checks.
        if (test.nRowDrag != 0)
            layout.DragSplit(Rows, test.nRowDrag, QSize(200, 200));
        if (test.nColumnDrag != 0)
            layout.DragSplit(Columns, test.nColumnDrag, QSize(200, 200));
        EXPECT_EQ(layout.RectAt(Left, test.client), test.left);
        EXPECT_EQ(layout.RectAt(Right, test.client), test.right);
        EXPECT_EQ(layout.RectAt(List, test.client), test.list);
        EXPECT_TRUE(layout.IsValidAt(test.client));
        // The borders lie in their gaps wherever they are.
        EXPECT_EQ(layout.RectAt(Rows, test.client).top(), test.left.bottom() + 1);
        EXPECT_EQ(layout.RectAt(Columns, test.client).left(), test.left.right() + 1);
        // Put back, they are where the layout has them.
        layout.ResetSplit(Rows);
        layout.ResetSplit(Columns);
        layout.SetFolded(false);
        EXPECT_EQ(layout.RectAt(Right, QSize(200, 200)), QRect(105, 40, 95, 60));
    }
}

TEST(DialogLayoutSplits, TheBannerFoldsBelowAHeightAndTheLeastHeightForABoxIsFound)
{
    CSmallLayout small;
    CDialogLayout& layout = small.m_layout;
    // Lower by 50: banner room 5, boxes 40, list 50 of 95 give up their
    // parts; the boxes are 60 - 21 = 39 tall at 150.
    EXPECT_EQ(layout.RectAt(Left, QSize(200, 150)).height(), 39);
    // The result is a client height where the left box reaches 39; one pixel lower it is shorter.
    const int nHeight = layout.LeastHeightFor(Left, 39);
    EXPECT_LE(nHeight, 150);
    EXPECT_LT(layout.RectAt(Left, QSize(200, nHeight - 1)).height(), 39);
    // 61 is more than the box has even at the base size; the expected result is the base height,
    // 200.
    EXPECT_EQ(layout.LeastHeightFor(Left, 61), 200);

    layout.SetFoldBelow(150);
    EXPECT_FALSE(layout.IsFoldedAt(QSize(200, 150)));
    EXPECT_TRUE(layout.IsFoldedAt(QSize(200, 149)));
    EXPECT_EQ(layout.RectAt(Settings, QSize(200, 149)).top(), 5);
    EXPECT_TRUE(layout.IsValidAt(QSize(200, 149)));
    // At 150, unfolded, the banner gives up 50 × 5/95 ≈ 2.6, rounded to 3, so the settings row
    // moves from 30 to 27. Folded at 149, the settings row takes the banner's top, 5.
    EXPECT_EQ(layout.RectAt(Settings, QSize(200, 150)).top(), 27);
}

namespace {

class MainDlgLayoutTest : public CMainDlgFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        // Every test starts with the client at the layout's base size, so rectangles taken at the
        // start match the base design.
        ResizeClient(m_dlg.Layout().BaseSize());
    }
    void ResizeClient(const QSize& client)
    {
        // The menu bar is part of the window but not of the client, so its height is added. The
        // wait lasts until the client has actually taken the requested size.
        m_dlg.resize(client.width(), client.height() + m_dlg.GetMenuBar()->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg.GetClient()->size() == client; }));
    }
    QRect Rect(int nId) const { return m_dlg.GetDlgItem(nId)->geometry(); }
    // Drags a border by the pointer, as a user does.
    void Drag(int nId, const QPoint& by)
    {
        QWidget* pHandle = m_dlg.GetDlgItem(nId);
        const QPoint start = pHandle->rect().center();
        QTest::mousePress(pHandle, Qt::LeftButton, {}, start);
        QTest::mouseMove(pHandle, start + by);
        // The release goes wherever the cursor ended up after the move, mapped back into the
        // handle's coordinates.
        QTest::mouseRelease(pHandle, Qt::LeftButton, {}, pHandle->mapFromGlobal(QCursor::pos()));
    }
    // No two shown controls overlap but a group and what it holds, and each
    // lies in the client area.
    void ExpectNoOverlap(const char* pszWhen)
    {
        SCOPED_TRACE(pszWhen);
        const QWidget* pClient = m_dlg.GetClient();
        EXPECT_TRUE(m_dlg.Layout().IsValidAt(pClient->size()));
        const auto children =
            pClient->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget* pA : children) {
            if (!pA->isVisibleTo(pClient))
                continue;
            EXPECT_TRUE(pClient->rect().contains(pA->geometry())) << pA->objectName().toStdString();
            for (const QWidget* pB : children) {
                // Group boxes are left out of the overlap check because they enclose the controls
                // they hold. Hidden controls are skipped in both checks.
                if (pA == pB || !pB->isVisibleTo(pClient) ||
                    qobject_cast<const QGroupBox*>(pA) != nullptr ||
                    qobject_cast<const QGroupBox*>(pB) != nullptr)
                    continue;
                EXPECT_FALSE(pA->geometry().intersects(pB->geometry()))
                    << pA->objectName().toStdString() << " " << pB->objectName().toStdString();
            }
        }
    }
};

} // namespace

TEST_F(MainDlgLayoutTest, TheBordersFollowThePointerKeepTheirShareAndGoBackOnADoubleClick)
{
    const QRect box = Rect(IDC_EDIT_TEMPLATE);
    const QRect list = Rect(IDC_LIST_RESULT);
    const QRect data = Rect(IDC_EDIT_DATA);
    auto* pRows = qobject_cast<CSplitHandle*>(m_dlg.GetDlgItem(IDC_SPLIT_ROWS));
    ASSERT_NE(pRows, nullptr);
    EXPECT_EQ(pRows->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(m_dlg.GetDlgItem(IDC_SPLIT_COLUMNS)->cursor().shape(), Qt::SplitHCursor);

    // The 40-pixel drag down goes to both boxes and is taken from the list's top. The 60-pixel
    // drag left narrows the template box and moves the data box left by the same amount.
    Drag(IDC_SPLIT_ROWS, QPoint(0, 40));
    Drag(IDC_SPLIT_COLUMNS, QPoint(-60, 0));
    EXPECT_EQ(Rect(IDC_EDIT_TEMPLATE).height(), box.height() + 40);
    EXPECT_EQ(Rect(IDC_EDIT_DATA).height(), data.height() + 40);
    EXPECT_EQ(Rect(IDC_LIST_RESULT), list.adjusted(0, 40, 0, 0));
    EXPECT_EQ(Rect(IDC_EDIT_TEMPLATE).width(), box.width() - 60);
    EXPECT_EQ(Rect(IDC_EDIT_DATA).left(), data.left() - 60);
    EXPECT_EQ(Rect(IDC_SPLIT_ROWS).top(),
              m_dlg.findChild<QWidget*>("groupTemplate")->geometry().bottom() + 1);
    ExpectNoOverlap("after the drags");

    // Larger, the boxes keep their part of the height and the template
    // group its part of the width.
    const double dShare = double(Rect(IDC_EDIT_TEMPLATE).height()) /
        (Rect(IDC_EDIT_TEMPLATE).height() + Rect(IDC_LIST_RESULT).height());
    const double dWidth = double(Rect(IDC_SPLIT_COLUMNS).left()) / m_dlg.GetClient()->width();
    ResizeClient(m_dlg.Layout().BaseSize() + QSize(400, 300));
    EXPECT_NEAR(double(Rect(IDC_EDIT_TEMPLATE).height()) /
                    (Rect(IDC_EDIT_TEMPLATE).height() + Rect(IDC_LIST_RESULT).height()),
                dShare, 0.02);
    EXPECT_NEAR(double(Rect(IDC_SPLIT_COLUMNS).left()) / m_dlg.GetClient()->width(), dWidth, 0.01);
    ExpectNoOverlap("larger");

    // Dragged past every limit, every control keeps its least size.
    Drag(IDC_SPLIT_ROWS, QPoint(0, 5000));
    Drag(IDC_SPLIT_COLUMNS, QPoint(5000, 0));
    ExpectNoOverlap("dragged past the limits");
    ResizeClient(m_dlg.GetClient()->minimumSize());
    ExpectNoOverlap("dragged past the limits, at the least size");

    ResizeClient(m_dlg.Layout().BaseSize());
    // A double-click on a border puts it back, so after returning to the base size all three
    // rectangles match those taken at the start.
    QTest::mouseDClick(m_dlg.GetDlgItem(IDC_SPLIT_ROWS), Qt::LeftButton);
    QTest::mouseDClick(m_dlg.GetDlgItem(IDC_SPLIT_COLUMNS), Qt::LeftButton);
    EXPECT_EQ(Rect(IDC_EDIT_TEMPLATE), box);
    EXPECT_EQ(Rect(IDC_EDIT_DATA), data);
    EXPECT_EQ(Rect(IDC_LIST_RESULT), list);
}

TEST_F(MainDlgLayoutTest, TheBannerHidesByTheMenuAndFoldsWhereTheWindowIsLow)
{
    QWidget* pBanner = m_dlg.GetDlgItem(IDC_BANNER);
    const QRect banner = Rect(IDC_BANNER);
    const QRect settings = Rect(IDC_EDIT_START_TAG);
    const QRect parse = Rect(IDC_BUTTON_PARSE);
    const QRect box = Rect(IDC_EDIT_TEMPLATE);
    EXPECT_TRUE(m_dlg.IsMenuItemChecked(ID_VIEW_BANNER));

    m_dlg.SendCommand(ID_VIEW_BANNER);
    EXPECT_FALSE(m_dlg.IsMenuItemChecked(ID_VIEW_BANNER));
    EXPECT_FALSE(pBanner->isVisibleTo(m_dlg.GetClient()));
    // The settings row, Parse Data the highest in it, takes the banner's
    // place; the boxes and the list share what the banner gave up.
    EXPECT_EQ(Rect(IDC_BUTTON_PARSE).top(), banner.top());
    // The settings row moves up by the same amount as Parse Data, which rises to the banner's top.
    EXPECT_EQ(Rect(IDC_EDIT_START_TAG), settings.translated(0, banner.top() - parse.top()));
    EXPECT_GT(Rect(IDC_EDIT_TEMPLATE).height(), box.height());
    ExpectNoOverlap("banner hidden");
    ResizeClient(m_dlg.Layout().BaseSize() + QSize(0, 200));
    // Growing the window does not bring the banner back when it was hidden from the menu.
    EXPECT_FALSE(pBanner->isVisibleTo(m_dlg.GetClient())) << "the user's choice stays";

    m_dlg.SendCommand(ID_VIEW_BANNER);
    ResizeClient(m_dlg.Layout().BaseSize());
    EXPECT_TRUE(pBanner->isVisibleTo(m_dlg.GetClient()));
    EXPECT_EQ(Rect(IDC_EDIT_TEMPLATE), box);

    // Low, the banner folds while the template box would show fewer than
    // six lines beside it, and comes back with the room.
    auto* pTemplate = m_dlg.findChild<QPlainTextEdit*>("IDC_EDIT_TEMPLATE");
    ResizeClient(m_dlg.GetClient()->minimumSize());
    EXPECT_FALSE(pBanner->isVisibleTo(m_dlg.GetClient()));
    ExpectNoOverlap("folded at the least size");
    // Steps of 7 from the least height to the base height. At each height where the banner shows,
    // the template box must have room for six lines.
    for (int nHeight = m_dlg.GetClient()->minimumHeight();
         nHeight <= m_dlg.Layout().BaseSize().height(); nHeight += 7) {
        ResizeClient(QSize(m_dlg.GetClient()->width(), nHeight));
        if (pBanner->isVisibleTo(m_dlg.GetClient())) {
            EXPECT_GE(pTemplate->height(), 6 * pTemplate->fontMetrics().lineSpacing()) << nHeight;
        }
    }
    EXPECT_TRUE(pBanner->isVisibleTo(m_dlg.GetClient()));
}

TEST_F(MainDlgLayoutTest, TheTextBoxesUseTheFixedWidthFontAtTheDialogsSize)
{
    for (const char* pszBox : {"IDC_EDIT_TEMPLATE", "IDC_EDIT_DATA"}) {
        auto* pBox = m_dlg.findChild<QPlainTextEdit*>(pszBox);
        EXPECT_EQ(pBox->font().pointSizeF(), m_dlg.font().pointSizeF()) << pszBox;
        const QFontMetrics metrics(pBox->font());
        // A string of narrow letters and a string of wide letters have the same advance only in a
        // fixed-width font.
        EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW")) << pszBox;
    }
    EXPECT_EQ(m_dlg.findChild<QLineEdit*>("IDC_EDIT_DATA_PATH")->font(), m_dlg.font());
}
