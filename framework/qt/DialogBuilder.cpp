/*
 * Turns a dialog template into Qt widgets and places them. Build makes one widget per template
 * control, in template order. PlaceControls then maps dialog units to pixels through the host and
 * gives the CDialogLayout each control's rectangle and stretch rules. It widens captions, applies
 * the base size and shrinks fonts as a last resort, and SetUpFocus chains the tab order. Layout
 * items are added in widget order, so on a layout that starts empty, a widget's index is also its
 * layout index, which the split-handle connections use.
 */
#include "DialogBuilder.h"

#include "DialogLayout.h"
#include "ElidedLabel.h"
#include "ListView.h"
#include "MultiLineEdit.h"
#include "PictureControl.h"
#include "ResourceImages.h"
#include "SplitHandle.h"
#include "res/ResourceTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// The layout was drawn for a narrower face than Linux offers; a caption
// that would be cut off gets a slightly smaller font instead.
void FitTextToWidth(QWidget* pWidget)
{
    // Steps down a quarter point at a time, starting at the current size so a caption that already
    // fits keeps its font. It stops at the first size whose size hint fits the widget's present
    // width, so it must run after the widget has its geometry. If nothing fits, the last size
    // tried above 6 points stays. A font sized in pixels reports a point size of -1, so the loop
    // does not run.
    QFont font = pWidget->font();
    for (qreal points = font.pointSizeF(); points > 6.0; points -= 0.25) {
        font.setPointSizeF(points);
        pWidget->setFont(font);
        if (pWidget->sizeHint().width() <= pWidget->width())
            return;
    }
}

// The desktop's fixed-width face at the dialog font's size, so that text
// set out in columns keeps them; tabs every eight characters, as a
// terminal shows them.
void SetFixedFont(QPlainTextEdit* pEdit)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pEdit->font().pointSizeF());
    pEdit->setFont(font);
    // Eight space advances of the fixed font: with a space 7.5 px wide, the stops fall every 60
    // px.
    pEdit->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
}

} // namespace

CDialogBuilder::CDialogBuilder(IDialogHost* pDialog, QWidget* pClient)
    : m_pDialog(pDialog), m_pClient(pClient)
{}

// Placement must follow creation because the layout reads each widget's size hint, and the focus
// chain is set up last.
std::vector<QWidget*> CDialogBuilder::Build(const CDialogTemplate& tmpl, CDialogLayout& layout)
{
    std::vector<QWidget*> widgets;
    for (const CControlTemplate& ctl : tmpl.controls) {
        QWidget* pWidget = CreateControl(ctl);
        pWidget->setObjectName(QString::fromUtf8(ctl.pszName));
        widgets.push_back(pWidget);
    }
    PlaceControls(tmpl, widgets, layout);
    SetUpFocus(tmpl, widgets);
    return widgets;
}

QWidget* CDialogBuilder::CreateEdit(const CControlTemplate& ctl)
{
    // Without CS_MULTILINE, the scroll and font styles are ignored.
    if (!(ctl.nStyle & CS_MULTILINE))
        return new QLineEdit(m_pClient);
    auto* pEdit = new CMultiLineEdit(m_pClient);
    // Each scroll bar is either always shown or never shown, as the style says; neither is shown
    // only as needed.
    pEdit->setHorizontalScrollBarPolicy((ctl.nStyle & CS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    pEdit->setVerticalScrollBarPolicy((ctl.nStyle & CS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    if (ctl.nStyle & CS_FIXEDFONT)
        SetFixedFont(pEdit);
    return pEdit;
}

QWidget* CDialogBuilder::CreateControl(const CControlTemplate& ctl)
{
    // A null caption becomes an empty string, so every kind below can take it.
    const QString caption =
        ctl.pszCaption != nullptr ? QString::fromUtf8(ctl.pszCaption) : QString();
    switch (ctl.kind) {
    case EControlKind::ListView: {
        auto* pView = new CListView(m_pDialog, ctl.nId, m_pClient);
        // Shift and Ctrl selection of many rows, unless CS_SINGLESEL asks for one.
        if (!(ctl.nStyle & CS_SINGLESEL))
            pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return pView;
    }
    case EControlKind::Edit:
        return CreateEdit(ctl);
    case EControlKind::PushButton:
    case EControlKind::DefPushButton: {
        auto* pButton = new QPushButton(caption, m_pClient);
        // A focused push button becomes the default, so Enter presses it; the DefPushButton is the
        // default otherwise.
        pButton->setAutoDefault(true);
        if (ctl.kind == EControlKind::DefPushButton)
            pButton->setDefault(true);
        const int nId = ctl.nId;
        IDialogHost* pDialog = m_pDialog;
        // The host object is the connection's context, so the connection ends with the host; the
        // id is copied into the lambda, so it does not depend on the template entry.
        QObject::connect(pButton, &QPushButton::clicked, pDialog->HostObject(),
                         [pDialog, nId] { pDialog->SendCommand(nId); });
        return pButton;
    }
    case EControlKind::Label: {
        if (ctl.nStyle & CS_ENDELLIPSIS) {
            auto* pElided = new CElidedLabel(m_pClient);
            pElided->setText(caption);
            return pElided;
        }
        auto* pLabel = new QLabel(caption, m_pClient);
        pLabel->setTextFormat(Qt::PlainText);
        // Plain text, so a caption with angle brackets is shown as written and not read as rich
        // text; CS_CENTERIMAGE centres it vertically, otherwise it sits at the top.
        pLabel->setAlignment(Qt::AlignLeft |
                             ((ctl.nStyle & CS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        return pLabel;
    }
    case EControlKind::GroupBox: {
        auto* pGroup = new QGroupBox(caption, m_pClient);
        // Mouse events pass through the frame to whatever lies under it.
        pGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
        return pGroup;
    }
    case EControlKind::CheckBox:
        return new QCheckBox(caption, m_pClient);
    case EControlKind::Bitmap: {
        auto* pPicture = new CPictureControl(res::LoadBitmap(ctl.nImage), m_pClient);
        if (ctl.nStyle & CS_SUNKEN) {
            pPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pPicture->setLineWidth(1);
        }
        return pPicture;
    }
    case EControlKind::Icon: {
        auto* pLabel = new QLabel(m_pClient);
        // A 32 by 32 pixmap, matching the fixed 32 by 32 rectangle PlaceControls gives icons.
        pLabel->setPixmap(res::LoadIcon(ctl.nImage).pixmap(32, 32));
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return pLabel;
    }
    case EControlKind::Splitter: {
        // The handle is told whether it is wider than tall, the same test
        // CDialogLayout::IsRowSplit uses to tell a row border from a column border.
        auto* pHandle = new CSplitHandle(ctl.cx > ctl.cy, m_pClient);
        pHandle->setAccessibleName(caption);
        return pHandle;
    }
    case EControlKind::ComboBox:
        return new QComboBox(m_pClient);
    case EControlKind::ProgressBar: {
        auto* pBar = new QProgressBar(m_pClient);
        pBar->setTextVisible(false);
        return pBar;
    }
    }
    return nullptr;
}

QSize CDialogBuilder::MinimumControlSize(const CControlTemplate& ctl, const QWidget* pWidget) const
{
    // A control with no positive nSizeX gets no least size, so IsValidIn only asks it to stay at
    // least one pixel wide and high.
    if (ctl.nSizeX <= 0)
        return QSize(0, 0);
    // A control that narrows keeps room for this many average characters.
    int nChars = 8;
    if (ctl.kind == EControlKind::ListView)
        nChars = 24;
    else if (ctl.kind == EControlKind::Edit && (ctl.nStyle & CS_MULTILINE))
        nChars = 16;
    else if (ctl.kind == EControlKind::Bitmap || ctl.kind == EControlKind::GroupBox ||
             ctl.kind == EControlKind::Splitter)
        nChars = 0;
    // Height is never constrained here. With BaseUnitX 6, a list view needs 144 px, a multi-line
    // edit 96 and other controls 48, or the widget's minimum size hint where that is larger;
    // bitmaps, group boxes and borders take only the hint.
    return QSize(std::max(nChars * m_pDialog->BaseUnitX(), pWidget->minimumSizeHint().width()), 0);
}

void CDialogBuilder::PlaceControls(const CDialogTemplate& tmpl,
                                   const std::vector<QWidget*>& widgets, CDialogLayout& layout)
{
    // The base size is the pixel size at which every control sits exactly where the template put
    // it.
    const QPoint size = m_pDialog->MapDialogPoint(tmpl.cx, tmpl.cy);
    layout.SetBaseSize(QSize(size.x(), size.y()));
    // Strip edges and least heights are mapped through y only, as points on the left edge.
    for (const CStripTemplate& strip : tmpl.strips)
        layout.AddStrip(m_pDialog->MapDialogPoint(0, strip.nTop).y(),
                        m_pDialog->MapDialogPoint(0, strip.nBottom).y(), strip.nGrow,
                        m_pDialog->MapDialogPoint(0, strip.nMinHeight).y(), strip.bFolds);
    for (size_t i = 0; i < widgets.size(); ++i) {
        const CControlTemplate& ctl = tmpl.controls[i];
        CDialogLayout::CItem item;
        item.pWidget = widgets[i];
        const QPoint topLeft = m_pDialog->MapDialogPoint(ctl.x, ctl.y);
        // A size is mapped as a point, so widths and heights take the same dialog-unit scaling as
        // positions.
        QPoint extent = m_pDialog->MapDialogPoint(ctl.cx, ctl.cy);
        // An icon takes the size of its picture, as on the platform.
        if (ctl.kind == EControlKind::Icon)
            extent = QPoint(32, 32);
        // A border fills its gap exactly, whatever the rounding of the
        // controls' own sizes.
        if (ctl.kind == EControlKind::Splitter)
            extent = m_pDialog->MapDialogPoint(ctl.x + ctl.cx, ctl.y + ctl.cy) - topLeft;
        item.rect = QRect(topLeft, QSize(extent.x(), extent.y()));
        // The left edge moves by nMoveX percent of the width change, and the right edge by nMoveX
        // plus nSizeX percent. So 0 and 100 stretch a control with the dialog, and 100 and 0 keep
        // it against the right.
        item.nMoveX = ctl.nMoveX;
        item.nSizeX = ctl.nSizeX;
        item.minSize = MinimumControlSize(ctl, widgets[i]);
        // A group box's rectangle marks the controls it holds; the layout keeps them inside it and
        // gives them a margin from its edges.
        item.bGroup = ctl.kind == EControlKind::GroupBox;
        // A label that cuts its text keeps its rectangle.
        item.bText = (ctl.kind == EControlKind::Label && !(ctl.nStyle & CS_ENDELLIPSIS)) ||
            ctl.kind == EControlKind::CheckBox;
        // Only items marked bSplit can be dragged, through DragSplit.
        item.bSplit = ctl.kind == EControlKind::Splitter;
        layout.Add(item);
    }
    // Half an average character between a widened caption and its neighbour, at least one pixel:
    // BaseUnitX 6 gives 3. Captions this leaves short are handled by the font loop below.
    layout.MakeRoomForText(std::max(1, m_pDialog->BaseUnitX() / 2));
    // Every widget gets its base geometry before FitTextToWidth compares size hints with the
    // widths just set.
    layout.Apply(layout.BaseSize());
    // The last resort for a caption that found no room: a smaller font.
    for (size_t i = 0; i < widgets.size(); ++i) {
        const EControlKind kind = tmpl.controls[i].kind;
        if ((kind == EControlKind::Label && !(tmpl.controls[i].nStyle & CS_ENDELLIPSIS)) ||
            kind == EControlKind::CheckBox || kind == EControlKind::PushButton ||
            kind == EControlKind::DefPushButton)
            FitTextToWidth(widgets[i]);
    }
    // MinimumSize works on the widened caption rectangles and least widths set above.
    m_pClient->setMinimumSize(layout.MinimumSize());
    ConnectSplitHandles(widgets, layout);
}

void CDialogBuilder::ConnectSplitHandles(const std::vector<QWidget*>& widgets,
                                         CDialogLayout& layout)
{
    QWidget* pClient = m_pClient;
    for (size_t i = 0; i < widgets.size(); ++i) {
        auto* pHandle = qobject_cast<CSplitHandle*>(widgets[i]);
        if (pHandle == nullptr)
            continue;
        // Above the frames of the groups beside it, so that it gets the
        // pointer all along its gap.
        pHandle->raise();
        // The lambdas hold the layout by reference and run while the client lives, so the layout
        // must outlive the client's connections. A drag stores the border's new place and then
        // places every control again at the client's current size.
        QObject::connect(pHandle, &CSplitHandle::Dragged, pClient,
                         [&layout, pClient, i](int nDelta) {
                             layout.DragSplit(i, nDelta, pClient->size());
                             layout.Apply(pClient->size());
                         });
        // A reset calls ResetSplit for this border and places the controls again.
        QObject::connect(pHandle, &CSplitHandle::ResetRequested, pClient, [&layout, pClient, i] {
            layout.ResetSplit(i);
            layout.Apply(pClient->size());
        });
    }
}

void CDialogBuilder::SetUpFocus(const CDialogTemplate& tmpl, const std::vector<QWidget*>& widgets)
{
    // Controls with CS_TABSTOP are chained in template order, each after the previous one.
    QWidget* pPreviousFocusable = nullptr;
    for (size_t i = 0; i < widgets.size(); ++i) {
        const CControlTemplate& ctl = tmpl.controls[i];
        QWidget* pWidget = widgets[i];
        if (ctl.nStyle & CS_TABSTOP) {
            pWidget->setFocusPolicy(Qt::StrongFocus);
            if (pPreviousFocusable != nullptr)
                QWidget::setTabOrder(pPreviousFocusable, pWidget);
            pPreviousFocusable = pWidget;
        } else if (ctl.kind == EControlKind::Label || ctl.kind == EControlKind::GroupBox ||
                   ctl.kind == EControlKind::Bitmap || ctl.kind == EControlKind::Icon) {
            // Static kinds without a tab stop never take focus; other controls without CS_TABSTOP
            // keep the focus policy their widget class gives them.
            pWidget->setFocusPolicy(Qt::NoFocus);
        }
        // Group boxes are frames drawn behind the controls they surround.
        if (ctl.kind == EControlKind::GroupBox)
            pWidget->lower();
    }
}
