#pragma once
// A border the user drags between two parts of a dialog: a thin widget in
// the gap between them, under the split cursor, that reports where the
// pointer would take it; a double-click asks for the border's own place
// back. The dialog's layout moves it (CDialogLayout::DragSplit). It takes
// no focus and draws nothing: the gap it lies in is the border.

#include <QWidget>

class CSplitHandle : public QWidget
{
    Q_OBJECT

public:
    // bRows: a border between rows, dragged up and down; otherwise one
    // between columns, dragged left and right.
    CSplitHandle(bool bRows, QWidget* pParent);

    bool IsRows() const { return m_bRows; }

signals:
    // The pointer would have the border nDelta pixels further down (or to
    // the right) than it stands.
    void Dragged(int nDelta);
    void ResetRequested();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    int Along(const QPoint& pt) const { return m_bRows ? pt.y() : pt.x(); }

    bool m_bRows;
    bool m_bDragging = false;
    // Where in the handle the pointer took hold of it.
    int m_nGrip = 0;
};
