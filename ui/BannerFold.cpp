/*
 * Ties CBannerFold to a dialog's layout. Attach finds the template box among the layout's items
 * and sets the fold height from the room that box needs for kBoxLines lines. Attach and Toggle
 * both turn the user's choice into the layout's folded state and the menu check, then apply the
 * layout.
 */
#include "BannerFold.h"

#include "framework/qt/DialogBase.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

void CBannerFold::Attach(CDialogBase* pDlg, int nBoxId, int nMenuId)
{
    m_pDlg = pDlg;
    m_nMenuId = nMenuId;
    CDialogLayout& layout = pDlg->Layout();
    auto* pBox = qobject_cast<QPlainTextEdit*>(pDlg->GetDlgItem(nBoxId));
    const std::vector<CDialogLayout::CItem>& items = layout.Items();
    for (size_t i = 0; pBox != nullptr && i < items.size(); ++i) {
        if (items[i].pWidget != pBox)
            continue;
        // The lines, the document's margins, the frame and the scroll bar
        // under the lines.
        const int nMargin = static_cast<int>(pBox->document()->documentMargin());
        // For example, with a line spacing of 17, a margin of 4, a frame of 1 and a scroll bar of
        // 16: 6*17 + 2*(4+1) + 16 = 128.
        const int nNeed = CBannerFold::kBoxLines * pBox->fontMetrics().lineSpacing() +
            2 * (nMargin + pBox->frameWidth()) + pBox->horizontalScrollBar()->sizeHint().height();
        layout.SetFoldBelow(layout.LeastHeightFor(i, nNeed));
    }
    layout.SetFolded(!m_bWanted);
    pDlg->CheckMenuItem(nMenuId, m_bWanted);
    pDlg->ApplyLayout();
}

void CBannerFold::Toggle()
{
    // Before Attach there is no dialog, so the command does nothing.
    if (m_pDlg == nullptr)
        return;
    m_bWanted = !m_bWanted;
    m_pDlg->Layout().SetFolded(!m_bWanted);
    m_pDlg->CheckMenuItem(m_nMenuId, m_bWanted);
    m_pDlg->ApplyLayout();
}
