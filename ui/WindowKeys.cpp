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
        IDC_EDIT_START_TAG,     IDC_EDIT_END_TAG,       IDC_EDIT_CRCL,
        IDC_EDIT_ALLOWED_CHARS, IDC_EDIT_TEMPLATE_PATH, IDC_BUTTON_LOAD_TEMPLATE,
        IDC_CHECK_SKIP_LINES,   IDC_EDIT_JOIN,          IDC_EDIT_TEMPLATE,
        IDC_EDIT_DATA_PATH,     IDC_BUTTON_LOAD_DATA,   IDC_CHECK_PARSE_FROM_EDIT,
        IDC_EDIT_DATA,          IDC_BUTTON_PARSE,       IDC_LIST_RESULT,
        IDC_BUTTON_GOTO_LINE,
    };
    return kOrder;
}

void CWindowKeys::SetTabOrder(CDialogBase& dlg)
{
    QWidget* pPrevious = nullptr;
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
            keys.append(QKeySequence(Qt::CTRL | Qt::Key_R));
            pParse->setShortcuts(keys);
        }
    }
    // A key that no control takes comes to the window last.
    m_dlg.installEventFilter(this);
}

bool CWindowKeys::KeepsEscape(bool bAutoRepeat) const
{
    if (bAutoRepeat || QApplication::mouseButtons() != Qt::NoButton)
        return true;
    if (m_dlg.GetMenuBar() != nullptr && m_dlg.GetMenuBar()->activeAction() != nullptr)
        return true;
    const QWidget* pFocus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit*>(pFocus) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(pFocus) != nullptr ||
        qobject_cast<const QTextEdit*>(pFocus) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(pFocus) != nullptr;
}

bool CWindowKeys::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != &m_dlg || pEvent->type() != QEvent::KeyPress)
        return QObject::eventFilter(pWatched, pEvent);
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    // An open pop-up menu is closed by the window's own handling.
    if (pKey->key() != Qt::Key_Escape || QApplication::activePopupWidget() != nullptr)
        return false;
    if (!KeepsEscape(pKey->isAutoRepeat()))
        return false;
    pKey->accept();
    return true;
}
