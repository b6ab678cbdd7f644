/*
 * Sets the main window's Tab chain, adds Ctrl+R to Parse Data, and filters Escape for the whole
 * application; the constructor does all three once. From then on eventFilter sees every event in
 * the application. It passes on everything except an Escape press aimed at this window with no
 * pop-up open. That Escape is swallowed only when KeepsEscape finds an edit box, a held mouse
 * button, an active menu bar or auto-repeat.
 */
#include "WindowKeys.h"

#include "framework/qt/DialogBase.h"
#include "res/Resource.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>


const std::vector<int>& CWindowKeys::TabOrder()
{
    static const std::vector<int> kOrder = {
        IDC_EDIT_START_TAG,      IDC_EDIT_END_TAG,       IDC_EDIT_CRCL,
        IDC_EDIT_ALLOWED_CHARS,  IDC_EDIT_TEMPLATE_PATH, IDC_BUTTON_LOAD_TEMPLATE,
        IDC_CHECK_SKIP_LINES,    IDC_EDIT_JOIN,          IDC_EDIT_TEMPLATE,
        IDC_EDIT_DATA_PATH,      IDC_BUTTON_LOAD_DATA,   IDC_CHECK_PARSE_FROM_EDIT,
        IDC_EDIT_DATA,           IDC_BUTTON_PARSE,       IDC_EDIT_FILTER,
        IDC_COMBO_FILTER_COLUMN, IDC_LIST_RESULT,        IDC_BUTTON_GOTO_LINE,
    };
    return kOrder;
}

void CWindowKeys::SetTabOrder(CDialogBase& dlg)
{
    QWidget* pPrevious = nullptr;
    // Missing ids are skipped, and the chain links the previous control that is present, so a gap
    // does not break it.
    for (const int nId : TabOrder()) {
        QWidget* pWidget = dlg.GetDlgItem(nId);
        if (pWidget == nullptr)
            continue;
        if (pPrevious != nullptr)
            QWidget::setTabOrder(pPrevious, pWidget);
        pPrevious = pWidget;
    }
}

CWindowKeys::CWindowKeys(CDialogBase& dlg) : m_dlg(dlg)
{
    SetTabOrder(m_dlg);
    if (QMenuBar* pMenuBar = m_dlg.GetMenuBar()) {
        if (auto* pParse = pMenuBar->findChild<QAction*>(QStringLiteral("ID_PARSE_PARSEDATA"))) {
            // The menu shows the first key.
            QList<QKeySequence> keys = pParse->shortcuts();
            // Appended after the existing keys, so the first key stays first.
            keys.append(QKeySequence(Qt::CTRL | Qt::Key_R));
            pParse->setShortcuts(keys);
        }
    }
    // Escape is caught where it is delivered first, which tells the box it
    // was meant for; a key that no control takes goes on to the window.
    QCoreApplication::instance()->installEventFilter(this);
}

bool CWindowKeys::KeepsEscape(const QWidget* pTarget, bool bAutoRepeat) const
{
    // A repeated press or a held mouse button keeps Escape from the window.
    if (bAutoRepeat || QApplication::mouseButtons() != Qt::NoButton)
        return true;
    if (m_dlg.GetMenuBar() != nullptr && m_dlg.GetMenuBar()->activeAction() != nullptr)
        return true;
    // Text, line and spin-box editors keep Escape, so it never closes the window from them.
    return qobject_cast<const QLineEdit*>(pTarget) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(pTarget) != nullptr ||
        qobject_cast<const QTextEdit*>(pTarget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(pTarget) != nullptr;
}

bool CWindowKeys::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Only key presses sent to widgets are looked at; everything else passes unchanged.
    if (pEvent->type() != QEvent::KeyPress || !pWatched->isWidgetType())
        return false;
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    const auto* pTarget = static_cast<const QWidget*>(pWatched);
    // An open pop-up menu is closed by the window's own handling.
    if (pKey->key() != Qt::Key_Escape || pTarget->window() != &m_dlg ||
        QApplication::activePopupWidget() != nullptr)
        return false;
    if (!KeepsEscape(pTarget, pKey->isAutoRepeat()))
        return false;
    // Accepting the event and returning true stops delivery, so the window never sees this Escape.
    pKey->accept();
    return true;
}
