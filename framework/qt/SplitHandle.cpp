#include "SplitHandle.h"

#include <QMouseEvent>

CSplitHandle::CSplitHandle(bool bRows, QWidget* pParent) : QWidget(pParent), m_bRows(bRows)
{
    setCursor(bRows ? Qt::SplitVCursor : Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CSplitHandle::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    m_bDragging = true;
    m_nGrip = Along(pEvent->position().toPoint());
    pEvent->accept();
}

void CSplitHandle::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bDragging) {
        QWidget::mouseMoveEvent(pEvent);
        return;
    }
    // Measured from where the handle stands now, which the layout may have
    // held at a limit, so that the border follows the pointer back at once.
    const int nDelta = Along(pEvent->position().toPoint()) - m_nGrip;
    if (nDelta != 0)
        emit Dragged(nDelta);
    pEvent->accept();
}

void CSplitHandle::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
    QWidget::mouseReleaseEvent(pEvent);
}

void CSplitHandle::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(pEvent);
        return;
    }
    m_bDragging = false;
    emit ResetRequested();
    pEvent->accept();
}
