#pragma once
// Runs one piece of long work (a save, a load, a parse, a print) on a
// thread of its own while the window goes on drawing itself and answering.
//
// Run returns once the work has ended, as a call that did the work itself
// would: the command handler that called it carries on with the result on
// the window's thread. Meanwhile a local event loop runs. For the first
// moments (kShowDelayMs) that loop holds back the user's input, so a short
// job shows and greys nothing; after them the window shows a progress bar
// and Cancel in the status row and a busy cursor, and every control that
// could change the texts or the list is disabled (the list view itself
// stays, to scroll, without its header), as is every menu command but
// Help's. Everything is put back as it was when the work ends.

#include "framework/WorkProgress.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QWidget;

class CLongTask : public QObject
{
    Q_OBJECT

public:
    // The window's parts the runner shows, hides and disables.
    struct CControls
    {
        QProgressBar* pBar = nullptr;
        QPushButton* pCancel = nullptr;
        QWidget* pClient = nullptr;   // every control of the window is in it
        QMenuBar* pMenuBar = nullptr; // may be null
        QWidget* pList = nullptr;     // stays enabled
        QWidget* pListHeader = nullptr;
        QWidget* pHidden = nullptr; // a control Cancel stands over (may be null)
    };

    static constexpr int kShowDelayMs = 300;

    using FJob = std::function<void(CWorkProgress& progress)>;

    CLongTask() = default;
    ~CLongTask() override;
    CLongTask(const CLongTask&) = delete;
    CLongTask& operator=(const CLongTask&) = delete;

    // Hides the bar and Cancel until work runs.
    void Attach(const CControls& controls);

    // Runs job on a worker thread and returns when it has ended; true when
    // the user cancelled it (the job itself then decides, at its next
    // check, how it ends). An exception the job throws is thrown here,
    // unless the job was cancelled. bAbandonOnCancel: a cancel returns at
    // once, without waiting for the job, which must then own everything it
    // touches (a read that may wait for ever on a pipe). Not re-entrant:
    // while work runs, the commands that would start more are disabled.
    bool Run(FJob job, bool bAbandonOnCancel = false);
    bool IsRunning() const { return m_pRun != nullptr; }
    // Asks the work under way to stop; nothing when none runs.
    void Cancel();

    // The delay before the window shows work under way (tests use 0 and
    // look at the window while the work waits on them).
    void SetShowDelay(int nMs) { m_nShowDelayMs = nMs; }
    // Told once the window shows the work under way (tests).
    std::function<void()> m_onShown;
    // Runs on the window's thread as Run begins, before the worker starts
    // (a filter that waits is applied before the list is read).
    std::function<void()> m_beforeRun;
    // Runs on the worker before each job (tests hold the work there until
    // the window has done what they look at).
    FJob m_beforeJob;

private:
    struct CRun;

    // Shows the bar, Cancel and the busy cursor, and disables the rest.
    void ShowBusy();
    void HideBusy();
    void DisableAllBut(QWidget* pParent);
    void UpdateBar();

    CControls m_controls;
    int m_nShowDelayMs = kShowDelayMs;
    std::shared_ptr<CRun> m_pRun;
    bool m_bHiddenWasVisible = false;
    std::vector<QWidget*> m_disabled; // what ShowBusy disabled, to enable again
    std::vector<QAction*> m_disabledActions;
};
