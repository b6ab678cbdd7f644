/*
 * Lets the user drop a local file onto the dialog. An event filter on the client widget, and on
 * those of its children that accept drops, takes the drag-enter, drag-move and drop events. It
 * finds whether the cursor is over the template group or the data group, and on a drop calls the
 * load callback, telling it whether the target is the template. While the busy callback returns
 * true, these events pass on untouched.
 */
#include "FileDrops.h"

#include "framework/qt/DialogBase.h"
#include "framework/qt/QtString.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace {

// The first local file of a drag, or the empty string.
CString DraggedFile(const QMimeData* pData)
{
    if (pData == nullptr || !pData->hasUrls())
        return {};
    // URLs that are not local files are skipped, and only the first local file is used.
    for (const QUrl& url : pData->urls()) {
        if (url.isLocalFile())
            return FromQt(url.toLocalFile());
    }
    return {};
}

} // namespace

CFileDrops::CFileDrops(CDialogBase& dlg, FLoad load, FBusy busy)
    : QObject(&dlg), m_dlg(dlg), m_load(std::move(load)), m_busy(std::move(busy))
{
    QWidget* pClient = m_dlg.GetClient();
    pClient->setAcceptDrops(true);
    pClient->installEventFilter(this);
    // Children that accept drops would take the events themselves, so they get the filter as well.
    for (QWidget* pChild : pClient->findChildren<QWidget*>()) {
        if (pChild->acceptDrops())
            pChild->installEventFilter(this);
    }
}

bool CFileDrops::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    // Events of other types, and all drag events while busy, go to the default handling.
    if ((type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) || m_busy())
        return QObject::eventFilter(pWatched, pEvent);
    auto* pDrop = static_cast<QDropEvent*>(pEvent);
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    const CString strFile = DraggedFile(pDrop->mimeData());
    // The event's position is in the watched widget's coordinates; it is mapped to the client,
    // where TargetAt looks.
    const ETarget target = pWidget != nullptr
        ? TargetAt(pWidget->mapTo(m_dlg.GetClient(), pDrop->position().toPoint()))
        : ETarget::None;
    if (strFile.empty() || target == ETarget::None)
        return QObject::eventFilter(pWatched, pEvent);
    // Enter and move are accepted too, so that the drag shows a copy cursor and a drop may follow.
    // Only the drop loads the file.
    pDrop->setDropAction(Qt::CopyAction);
    pDrop->accept();
    if (type == QEvent::Drop)
        m_load(target == ETarget::Template, strFile);
    return true;
}

CFileDrops::ETarget CFileDrops::TargetAt(const QPoint& ptClient) const
{
    const QWidget* pClient = m_dlg.GetClient();
    const QWidget* pTemplate = pClient->findChild<QWidget*>(QStringLiteral("groupTemplate"));
    const QWidget* pData = pClient->findChild<QWidget*>(QStringLiteral("groupData"));
    // The template group is checked first, so a point inside both groups goes to the template.
    if (pTemplate != nullptr && pTemplate->geometry().contains(ptClient))
        return ETarget::Template;
    if (pData != nullptr && pData->geometry().contains(ptClient))
        return ETarget::Data;
    return ETarget::None;
}
