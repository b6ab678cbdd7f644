/*
 * Builds a dialog window from a resource template and routes its commands. BuildFromTemplate runs
 * once and sets up the font, its base units, the window flags, an optional menu bar and a client
 * widget; the client's controls are placed by m_layout on every resize. Create and DoModal both
 * build the dialog, then call OnInitDialog and FitToScreen. Menu actions, keys, IDOK and IDCANCEL
 * reach handlers through SendCommand and SendNotify, which walk the entries GetMessageMap returns
 * up to End; InvokeCommand turns a handler's exceptions into message boxes. m_actions holds the
 * menu bar's actions, so pop-up menus, check marks and focus-bound keys all use the same actions.
 */
#include "DialogBase.h"


#include "DialogBuilder.h"
#include "ResourceImages.h"
#include "framework/File.h"
#include "framework/Platform.h"
#include "res/ResourceTypes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include <new>

namespace {

// The dialog font's base units, as the platform measures them: the average
// width of the 52 letters, rounded, and the font's line height.
void MeasureBaseUnits(const QFont& font, int& cx, int& cy)
{
    const QFontMetrics metrics(font);
    // Dividing the width of the 52 letters by 26 gives twice the average width; adding 1 and
    // halving rounds it. A width of 338 gives 13, then (13 + 1) / 2 = 7, which is 6.5 rounded up.
    const int nWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    cx = (nWidth / 26 + 1) / 2;
    cy = metrics.height();
    // A font that measures zero still gets usable units, so MapDialogPoint never collapses every
    // control to the origin.
    if (cx <= 0)
        cx = 6;
    if (cy <= 0)
        cy = 13;
}

QString WithoutAccessKey(const char* pszText)
{
    // Menu texts mark their access key with '&'; object names are built without it.
    QString text = QString::fromUtf8(pszText);
    text.remove(QLatin1Char('&'));
    return text;
}

// The dialog's client area: the controls are placed by the layout for
// whatever size the window gives it.
class CDialogClient final : public QWidget
{
public:
    // The layout is the dialog's m_layout, so it lives as long as the client widget it places.
    CDialogClient(const CDialogLayout* pLayout, QWidget* pParent)
        : QWidget(pParent), m_pLayout(pLayout)
    {}
    void SetPreferredSize(const QSize& size)
    {
        m_preferred = size;
        // updateGeometry makes the parent layout read the new sizeHint. A fixed-size dialog takes
        // its size from that hint.
        updateGeometry();
    }
    QSize sizeHint() const override { return m_preferred; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override
    {
        QWidget::resizeEvent(pEvent);
        // Each new size is laid out again, so the controls follow a resizable frame.
        m_pLayout->Apply(size());
    }

private:
    const CDialogLayout* m_pLayout;
    QSize m_preferred;
};

} // namespace

CDialogBase::CDialogBase(int nTemplateId, QWidget* pParent)
    : QDialog(pParent), m_nTemplateId(nTemplateId), m_pTemplate(res::FindDialog(nTemplateId))
{}

CDialogBase::~CDialogBase() = default;

const CMessageEntry* CDialogBase::GetMessageMap() const
{
    // This map holds only its End entry, so the map loops stop at once and only the IDOK and
    // IDCANCEL defaults apply.
    static const CMessageEntry kEmpty[] = {END_MESSAGE_MAP()};
    return kEmpty;
}

void CDialogBase::DoDataExchange(CDataExchange* /*pDX*/) {}

bool CDialogBase::OnInitDialog()
{
    // false fills the controls from the members. OnOK later calls it with true to read them back.
    UpdateData(false);
    return true;
}

void CDialogBase::OnOK()
{
    // The dialog closes only when the exchange reports success.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialogBase::OnCancel() { EndDialog(IDCANCEL); }

// Escape, the close button and the default button reach Qt through reject and accept. Routing them
// here lets an override of OnCancel or OnOK see them.
void CDialogBase::reject() { OnCancel(); }

void CDialogBase::accept() { OnOK(); }

void CDialogBase::EndDialog(int nResult) { done(nResult); }

void CDialogBase::keyPressEvent(QKeyEvent* pEvent)
{
    // An Escape meant for an open menu closes the menu and nothing else,
    // also where the window system hands the key to the window instead.
    if (pEvent->key() == Qt::Key_Escape) {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            pPopup->close();
            pEvent->accept();
            return;
        }
    }
    // F1 without modifiers runs the first HelpInfo entry. When there is none, the key goes on to
    // QDialog.
    if (pEvent->key() == Qt::Key_F1 && pEvent->modifiers() == Qt::NoModifier) {
        for (const CMessageEntry* p = GetMessageMap(); p->kind != CMessageEntry::End; ++p) {
            if (p->kind == CMessageEntry::HelpInfo) {
                InvokeCommand(p->pfnCommand);
                pEvent->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(pEvent);
}

void CDialogBase::ApplyLayout()
{
    if (m_pClient != nullptr)
        m_layout.Apply(m_pClient->size());
}

bool CDialogBase::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return true;
}

QWidget* CDialogBase::GetDlgItem(int nId) const
{
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

QPoint CDialogBase::MapDialogPoint(int x, int y) const
{
    // Dialog units are quarters of the base width and eighths of the base height, rounded to the
    // nearest pixel. With units 6 and 13, (10, 8) becomes ((60 + 2) / 4, (104 + 4) / 8) = (15,
    // 13).
    return QPoint((x * m_nBaseUnitX + 2) / 4, (y * m_nBaseUnitY + 4) / 8);
}

bool CDialogBase::Create()
{
    if (!BuildFromTemplate())
        return false;
    OnInitDialog();
    FitToScreen();
    show();
    return true;
}

int CDialogBase::DoModal()
{
    if (!BuildFromTemplate())
        return -1;
    OnInitDialog();
    FitToScreen();
    return exec();
}

// Exceptions other than these three kinds pass on to the caller.
void CDialogBase::InvokeCommand(void (CDialogBase::*pfn)())
{
    // A file or database error ends the command; its text is shown, as the
    // platform's command dispatcher shows it.
    try {
        (this->*pfn)();
    } catch (const CUserException& e) {
        ShowCommandError(e.GetErrorMessage(), false);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is caught before std::exception because it derives from it; otherwise it
        // would get the plain error icon.
        ShowCommandError("Out of memory.", true);
    } catch (const std::exception& e) {
        ShowCommandError(e.what(), false);
    }
}

void CDialogBase::ShowCommandError(const CString& strText, bool bMemory)
{
    // An exception without text still produces a message.
    platform::MessageBox().Show(strText.empty() ? CString("Command failed.") : strText,
                                bMemory ? EMessageIcon::Exclamation : EMessageIcon::Stop);
}

bool CDialogBase::SendCommand(int nId)
{
    // The first matching map entry wins, so a map can take over IDOK and IDCANCEL before the
    // defaults below.
    for (const CMessageEntry* p = GetMessageMap(); p->kind != CMessageEntry::End; ++p) {
        if (p->kind == CMessageEntry::Command && p->nId == nId) {
            InvokeCommand(p->pfnCommand);
            return true;
        }
    }
    if (nId == IDOK) {
        OnOK();
        return true;
    }
    if (nId == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool CDialogBase::SendNotify(const CNotify& notify, long* pResult)
{
    for (const CMessageEntry* p = GetMessageMap(); p->kind != CMessageEntry::End; ++p) {
        // Unlike InvokeCommand, only CUserException and std::bad_alloc are caught here. pResult
        // gets whatever the handler had stored when it returned or threw.
        if (p->kind == CMessageEntry::Notify && p->nId == notify.nId && p->nCode == notify.nCode) {
            long nResult = 0;
            try {
                (this->*(p->pfnNotify))(notify, &nResult);
            } catch (const CUserException& e) {
                ShowCommandError(e.GetErrorMessage(), false);
            } catch (const std::bad_alloc&) {
                ShowCommandError("Out of memory.", true);
            }
            if (pResult != nullptr)
                *pResult = nResult;
            return true;
        }
    }
    return false;
}

// The returned QMenu has no parent, so the caller owns it. The result is null when the menu is
// missing or nPopup is out of range.
QMenu* CDialogBase::CreatePopupMenu(int nMenuId, int nPopup)
{
    const CMenuTemplate* pMenu = res::FindMenu(nMenuId);
    if (pMenu == nullptr || nPopup < 0 || static_cast<size_t>(nPopup) >= pMenu->popups.size())
        return nullptr;
    const CMenuPopupTemplate& popup = pMenu->popups[static_cast<size_t>(nPopup)];
    auto* pQMenu = new QMenu(QString::fromUtf8(popup.pszText));
    pQMenu->setObjectName(WithoutAccessKey(popup.pszText));
    for (const CMenuItemTemplate& item : popup.items) {
        if (item.pszText == nullptr) {
            pQMenu->addSeparator();
            continue;
        }
        // A command of the menu bar keeps one action wherever it is shown,
        // so that its key is bound once.
        const auto it = m_actions.find(item.nId);
        // m_actions is filled after each pop-up of the bar is built. A command that shows up again
        // in a later pop-up therefore reuses the first action and its shortcut.
        if (it != m_actions.end()) {
            pQMenu->addAction(it->second);
            continue;
        }
        QAction* pAction = pQMenu->addAction(QString::fromUtf8(item.pszText));
        pAction->setObjectName(QString::fromUtf8(item.pszName));
        // The id stored here is what CreateMenuBar reads back to fill m_actions.
        pAction->setData(item.nId);
        if (item.pszShortcut != nullptr)
            pAction->setShortcut(QKeySequence(QString::fromUtf8(item.pszShortcut)));
        // The handler sets the mark (CheckMenuItem) from the state it keeps.
        pAction->setCheckable(item.bCheckable);
        pAction->setChecked(item.bChecked);
        const int nId = item.nId;
        // The action dispatches through SendCommand, so menu items and other senders use the same
        // message-map path.
        connect(pAction, &QAction::triggered, this, [this, nId] { SendCommand(nId); });
    }
    return pQMenu;
}

bool CDialogBase::IsMenuItemChecked(int nId) const
{
    // Only menu-bar actions are found; any other id reads as unchecked.
    const auto it = m_actions.find(nId);
    return it != m_actions.end() && it->second->isChecked();
}

void CDialogBase::CheckMenuItem(int nId, bool bCheck)
{
    const auto it = m_actions.find(nId);
    // Items that are not checkable ignore the call.
    if (it != m_actions.end() && it->second->isCheckable())
        it->second->setChecked(bCheck);
}

void CDialogBase::CreateMenuBar(int nMenuId)
{
    const CMenuTemplate* pMenu = res::FindMenu(nMenuId);
    if (pMenu == nullptr)
        return;
    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setObjectName(QStringLiteral("menuBar"));
    // Keeping the bar inside the window lets the layout's setMenuBar hold it, and lets FitToScreen
    // count its height.
    m_pMenuBar->setNativeMenuBar(false);
    for (size_t i = 0; i < pMenu->popups.size(); ++i) {
        // This cannot be null, because i is within the popups of a menu that was found above.
        QMenu* pPopup = CreatePopupMenu(nMenuId, static_cast<int>(i));
        // Passing the menu's own window flags keeps it a pop-up while the bar takes ownership.
        pPopup->setParent(m_pMenuBar, pPopup->windowFlags());
        m_pMenuBar->addMenu(pPopup);
        for (QAction* pAction : pPopup->actions()) {
            if (!pAction->isSeparator())
                m_actions[pAction->data().toInt()] = pAction;
        }
    }
    // F10 opens the first menu, as on the common Linux desktops.
    auto* pF10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(pF10, &QShortcut::activated, this, [this] {
        if (!m_pMenuBar->actions().isEmpty())
            m_pMenuBar->setActiveAction(m_pMenuBar->actions().first());
    });
}

// This needs the built controls (GetDlgItem) and the bar's actions, so BuildFromTemplate calls it
// after both.
void CDialogBase::BindFocusShortcuts(int nMenuId)
{
    const CMenuTemplate* pMenu = res::FindMenu(nMenuId);
    if (pMenu == nullptr)
        return;
    for (const CMenuPopupTemplate& popup : pMenu->popups) {
        for (const CMenuItemTemplate& item : popup.items) {
            QWidget* pFocus = item.nShortcutFocus != 0 ? GetDlgItem(item.nShortcutFocus) : nullptr;
            const auto it = m_actions.find(item.nId);
            if (pFocus == nullptr || it == m_actions.end())
                continue;
            // The key works while that control has the focus, so that it
            // keeps its usual meaning in the edit boxes.
            it->second->setShortcutContext(Qt::WidgetShortcut);
            pFocus->addAction(it->second);
        }
    }
}

bool CDialogBase::BuildFromTemplate()
{
    if (m_bBuilt)
        return true;
    if (m_pTemplate == nullptr)
        return false;
    // The flag is set before the work, so a second Create or DoModal reuses the widgets instead of
    // building a second set.
    m_bBuilt = true;
    const CDialogTemplate& tmpl = *m_pTemplate;

    // The classic dialog face is not found on Linux; a face with the metrics
    // of its usual successor keeps the layout's proportions.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont font(QString::fromUtf8(tmpl.pszFontFace), tmpl.nPointSize);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    MeasureBaseUnits(font, m_nBaseUnitX, m_nBaseUnitY);

    // Only a thick frame makes the dialog resizable. Otherwise its size is fixed further down.
    m_bResizable = (tmpl.nStyle & DS_THICKFRAME) != 0;
    Qt::WindowFlags flags = (tmpl.nStyle & DS_APPWINDOW) ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint keeps only the hints requested here, so a template without DS_CAPTION
    // gets no title bar.
    flags |= Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    if (tmpl.nStyle & DS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (tmpl.nStyle & DS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint;
    if (tmpl.nStyle & DS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (tmpl.nStyle & DS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromUtf8(tmpl.pszCaption));
    setObjectName(QStringLiteral("dialog%1").arg(tmpl.nId));

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    if (tmpl.nMenu != 0) {
        CreateMenuBar(tmpl.nMenu);
        if (m_pMenuBar != nullptr)
            pLayout->setMenuBar(m_pMenuBar);
    }
    auto* pClient = new CDialogClient(&m_layout, this);
    m_pClient = pClient;
    m_pClient->setObjectName(QStringLiteral("client"));
    pLayout->addWidget(m_pClient);

    CDialogBuilder builder(this, m_pClient);
    const std::vector<QWidget*> widgets = builder.Build(tmpl, m_layout);
    // widgets follows the order of tmpl.controls. Controls with a negative id are not registered
    // for GetDlgItem.
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (tmpl.controls[i].nId >= 0)
            m_controls[tmpl.controls[i].nId] = widgets[i];
    }
    pClient->SetPreferredSize(m_layout.BaseSize());
    if (tmpl.nMenu != 0)
        BindFocusShortcuts(tmpl.nMenu);
    // SetFixedSize takes the client's sizeHint, which is the preferred size set above and later by
    // FitToScreen.
    if (!m_bResizable)
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    return true;
}

QMargins CDialogBase::EstimatedFrameMargins() const
{
    // The frame the window manager adds is known once a window is shown;
    // until then another shown window's frame, or the style's title bar.
    for (QWidget* pTop : QApplication::topLevelWidgets()) {
        if (pTop == this || !pTop->isVisible())
            continue;
        const QRect frame = pTop->frameGeometry();
        const QRect inner = pTop->geometry();
        // Right and bottom margins are differences of the inclusive right and bottom edges, not of
        // widths.
        if (frame != inner)
            return QMargins(inner.x() - frame.x(), inner.y() - frame.y(),
                            frame.right() - inner.right(), frame.bottom() - inner.bottom());
    }
    const int nTitle = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // With no shown window to copy from, a 2-pixel border is assumed around the style's title bar.
    return QMargins(2, nTitle + 2, 2, 2);
}

bool CDialogBase::event(QEvent* pEvent)
{
    // The window manager's frame is known once the window has been mapped;
    // by its first activation the window is sized and moved again with it.
    if (pEvent->type() == QEvent::WindowActivate && m_bPlacementPending) {
        m_bPlacementPending = false;
        // A maximized or minimized window is left where the window manager put it.
        if (windowState() == Qt::WindowNoState) {
            FitToScreen();
            KeepOnScreen();
        }
    }
    return QDialog::event(pEvent);
}

void CDialogBase::KeepOnScreen()
{
    const QScreen* pScreen = screen();
    if (pScreen == nullptr)
        return;
    const QRect available = pScreen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint topLeft = frame.topLeft();
    // Right and bottom are fixed first, then left and top, so a window larger than the screen
    // keeps its top-left corner visible. With an available area from 0 to 1919, a frame 2000 wide
    // at x = 100 gives x = -80, which is clamped to 0.
    if (frame.right() > available.right())
        topLeft.setX(available.right() - frame.width() + 1);
    if (frame.bottom() > available.bottom())
        topLeft.setY(available.bottom() - frame.height() + 1);
    topLeft.setX(std::max(topLeft.x(), available.left()));
    topLeft.setY(std::max(topLeft.y(), available.top()));
    if (topLeft != frame.topLeft())
        move(topLeft);
}

void CDialogBase::FitToScreen()
{
    const QScreen* pScreen = screen();
    if (pScreen == nullptr || m_pClient == nullptr)
        return;
    const QRect available = pScreen->availableGeometry();
    const QMargins frame = isVisible() && frameGeometry() != geometry()
        ? QMargins(geometry().x() - frameGeometry().x(), geometry().y() - frameGeometry().y(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom())
        : EstimatedFrameMargins();
    const int nMenu = m_pMenuBar != nullptr ? m_pMenuBar->sizeHint().height() : 0;
    // The layout's size where the screen has room for it; otherwise as much
    // as there is, and never less than the least usable size.
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom() - nMenu);
    const QSize client = m_layout.BaseSize().boundedTo(room).expandedTo(m_pClient->minimumSize());
    if (!isVisible())
        m_bPlacementPending = true;
    if (m_bResizable) {
        // The window holds both the menu bar and the client, so the menu's height is added back.
        resize(client.width(), client.height() + nMenu);
    } else {
        // m_pClient is set only in BuildFromTemplate, to a CDialogClient. Its new hint sizes the
        // fixed layout when the layout is activated.
        static_cast<CDialogClient*>(m_pClient)->SetPreferredSize(client);
        layout()->activate();
    }
}
