#pragma once
// Files dragged onto the window: one dropped on the Template group loads as
// Load Template does, one dropped on the Data group as Load Data does.

#include "framework/StringTypes.h"

#include <QObject>

#include <functional>

class CDialogBase;
class QPoint;

class CFileDrops final : public QObject
{
    Q_OBJECT

public:
    // Loads a dropped file into the template (true) or the data (false).
    using FLoad = std::function<void(bool bTemplate, const CString& strPath)>;
    // Whether drops are refused for now (while long work runs).
    using FBusy = std::function<bool()>;

    // Watches the dialog's client area and the boxes that take drops of
    // their own (text), so that a file is caught first.
    CFileDrops(CDialogBase& dlg, FLoad load, FBusy busy);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    enum class ETarget { None, Template, Data };
    ETarget TargetAt(const QPoint& ptClient) const;

    CDialogBase& m_dlg;
    FLoad m_load;
    FBusy m_busy;
};
