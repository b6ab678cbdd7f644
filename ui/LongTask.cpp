/*
 * Runs one job on a std::thread while the window's thread spins a local QEventLoop, and returns
 * when the job has ended or, for a job that may be abandoned, as soon as it is cancelled. A CRun
 * shared through shared_ptr holds the progress, the mutex-guarded loop pointer and done flag, and
 * the job's exception; the worker keeps its own reference, so an abandoned job can outlive Run.
 * Run waits first with user input held back, then ShowBusy disables controls and menu actions
 * while recording each one, and a timer drives UpdateBar. HideBusy undoes exactly what was
 * recorded.
 */
#include "LongTask.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The bar's steps: a fine enough measure for any total.
constexpr int kBarSteps = 1000;
// The bar timer in Run calls UpdateBar at this period.
constexpr int kBarUpdateMs = 100;

// Walks the parent chain up from pWidget, so a widget counts as its own ancestor; DisableAllBut
// tests bKept before it relies on this.
bool IsAncestorOf(const QWidget* pAncestor, const QWidget* pWidget)
{
    for (; pWidget != nullptr; pWidget = pWidget->parentWidget()) {
        if (pWidget == pAncestor)
            return true;
    }
    return false;
}

} // namespace

// What the window's thread and the worker share; the worker holds it as
// long as it runs, so that an abandoned job outlives the call.
struct CLongTask::CRun
{
    // The job writes it on the worker, UpdateBar reads it on the window's thread, and Cancel and
    // the destructor cancel it.
    CWorkProgress progress;
    std::mutex mutex;
    // The worker posts quit only while this is set, so once Run clears it the worker never touches
    // the loop that Run's stack is about to destroy.
    QEventLoop* pLoop = nullptr; // guarded; null once Run no longer waits
    bool bDone = false;          // guarded
    std::exception_ptr error;    // written before bDone
    // Read by Cancel to decide whether to end the wait at once.
    bool bAbandonOnCancel = false;
};

// Only asks a run still recorded to stop; it neither waits for the thread nor joins it.
CLongTask::~CLongTask()
{
    if (m_pRun != nullptr)
        m_pRun->progress.Cancel();
}

void CLongTask::Attach(const CControls& controls)
{
    m_controls = controls;
    if (m_controls.pBar != nullptr)
        m_controls.pBar->hide();
    if (m_controls.pCancel != nullptr) {
        m_controls.pCancel->hide();
        // Without auto-default the Cancel button does not become the dialog's default button and
        // take Enter.
        m_controls.pCancel->setAutoDefault(false);
        connect(m_controls.pCancel, &QPushButton::clicked, this, &CLongTask::Cancel);
    }
}

bool CLongTask::Run(FJob job, bool bAbandonOnCancel)
{
    if (m_beforeRun)
        m_beforeRun();
    auto pRun = std::make_shared<CRun>();
    pRun->bAbandonOnCancel = bAbandonOnCancel;
    QEventLoop loop;
    pRun->pLoop = &loop;
    // m_beforeJob is copied so the worker calls the hook as it stood when Run began; any exception
    // is caught and kept for Run to rethrow on the window's thread.
    std::thread worker([pRun, job = std::move(job), before = m_beforeJob] {
        try {
            if (before)
                before(pRun->progress);
            job(pRun->progress);
        } catch (...) {
            pRun->error = std::current_exception();
        }
        // The lock makes setting bDone and checking pLoop one step against Run's clearing of
        // pLoop.
        const std::lock_guard<std::mutex> lock(pRun->mutex);
        pRun->bDone = true;
        if (pRun->pLoop != nullptr)
            QMetaObject::invokeMethod(pRun->pLoop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Running only once the thread is there: a thread that could not start
    // leaves nothing that waits for it.
    m_pRun = pRun;
    const auto isDone = [&pRun] {
        const std::lock_guard<std::mutex> lock(pRun->mutex);
        return pRun->bDone;
    };
    // First the window draws itself but holds back the user's input; the
    // work shows only when it lasts.
    if (m_nShowDelayMs > 0) {
        // A single-shot timer ends the first wait; a job that ends sooner ends it through its
        // queued quit, and isDone then skips the busy phase entirely.
        QTimer delay;
        delay.setSingleShot(true);
        connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
        delay.start(m_nShowDelayMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!isDone()) {
        QTimer bar;
        connect(&bar, &QTimer::timeout, this, &CLongTask::UpdateBar);
        bar.start(kBarUpdateMs);
        ShowBusy();
        // This loop takes user input, so Cancel can be clicked; it ends on the worker's quit, or
        // on Cancel's quit when the job is abandoned.
        loop.exec();
        HideBusy();
    }
    bool bDone = false;
    {
        const std::lock_guard<std::mutex> lock(pRun->mutex);
        // After this the worker no longer posts to the loop, and the bDone read under the same
        // lock decides between join and detach.
        pRun->pLoop = nullptr;
        bDone = pRun->bDone;
    }
    if (bDone)
        worker.join();
    else
        worker.detach(); // abandoned after a cancel; it holds what it uses
    m_pRun.reset();
    const bool bCancelled = pRun->progress.IsCancelled();
    // A cancelled job's exception is dropped, and a detached job's error is never read.
    if (bDone && !bCancelled && pRun->error)
        std::rethrow_exception(pRun->error);
    // True even when the job ran to its end after the cancel.
    return bCancelled;
}

void CLongTask::Cancel()
{
    if (m_pRun == nullptr)
        return;
    m_pRun->progress.Cancel();
    // ShowBusy enables the button again for the next run.
    if (m_controls.pCancel != nullptr)
        m_controls.pCancel->setEnabled(false);
    // Queued, so that a cancel before the loop runs still ends it.
    if (m_pRun->bAbandonOnCancel) {
        // The lock is needed because the worker reads pLoop when it finishes.
        const std::lock_guard<std::mutex> lock(m_pRun->mutex);
        if (m_pRun->pLoop != nullptr)
            QMetaObject::invokeMethod(m_pRun->pLoop, &QEventLoop::quit, Qt::QueuedConnection);
    }
}

void CLongTask::ShowBusy()
{
    // Paired with restoreOverrideCursor in HideBusy.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (m_controls.pClient != nullptr)
        DisableAllBut(m_controls.pClient);
    // Only a header that was enabled is disabled and recorded, so HideBusy enables nothing that
    // was already disabled.
    if (m_controls.pListHeader != nullptr && m_controls.pListHeader->isEnabled()) {
        m_controls.pListHeader->setEnabled(false);
        m_disabled.push_back(m_controls.pListHeader);
    }
    if (m_controls.pMenuBar != nullptr) {
        for (QAction* pTop : m_controls.pMenuBar->actions()) {
            QMenu* pMenu = pTop->menu();
            // The '&' mnemonic is removed before comparing, so "&Help" matches too.
            if (pMenu == nullptr || pMenu->title().remove('&') == QStringLiteral("Help"))
                continue;
            for (QAction* pAction : pMenu->actions()) {
                // Separators and actions that are already disabled are left alone, so they are
                // still disabled afterwards.
                if (pAction->isSeparator() || !pAction->isEnabled())
                    continue;
                pAction->setEnabled(false);
                m_disabledActions.push_back(pAction);
            }
        }
    }
    // The hidden control is shown again only when it was visible before.
    m_bHiddenWasVisible = m_controls.pHidden != nullptr && !m_controls.pHidden->isHidden();
    if (m_bHiddenWasVisible)
        m_controls.pHidden->hide();
    UpdateBar();
    for (QWidget* pShown :
         {static_cast<QWidget*>(m_controls.pBar), static_cast<QWidget*>(m_controls.pCancel)}) {
        if (pShown == nullptr)
            continue;
        // Enabled explicitly because the last Cancel disabled its button.
        pShown->setEnabled(true);
        pShown->raise();
        pShown->show();
    }
    if (m_onShown)
        m_onShown();
}

void CLongTask::DisableAllBut(QWidget* pParent)
{
    const QWidget* kept[] = {m_controls.pList, m_controls.pBar, m_controls.pCancel};
    for (QWidget* pChild : pParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        bool bKept = false;
        bool bHoldsKept = false;
        for (const QWidget* pKept : kept) {
            bKept = bKept || pChild == pKept;
            bHoldsKept = bHoldsKept || (pKept != nullptr && IsAncestorOf(pChild, pKept));
        }
        if (bKept)
            continue;
        // A frame that holds a kept control (a splitter) stays; what else it
        // holds does not.
        if (bHoldsKept) {
            DisableAllBut(pChild);
        } else if (!pChild->testAttribute(Qt::WA_Disabled)) {
            pChild->setEnabled(false);
            m_disabled.push_back(pChild);
        }
    }
}

void CLongTask::HideBusy()
{
    for (QWidget* pShown :
         {static_cast<QWidget*>(m_controls.pBar), static_cast<QWidget*>(m_controls.pCancel)}) {
        if (pShown != nullptr)
            pShown->hide();
    }
    if (m_bHiddenWasVisible)
        m_controls.pHidden->show();
    for (QWidget* pWidget : m_disabled)
        pWidget->setEnabled(true);
    m_disabled.clear();
    for (QAction* pAction : m_disabledActions)
        pAction->setEnabled(true);
    m_disabledActions.clear();
    QApplication::restoreOverrideCursor();
}

void CLongTask::UpdateBar()
{
    if (m_controls.pBar == nullptr || m_pRun == nullptr)
        return;
    const std::uint64_t nTotal = m_pRun->progress.GetTotal();
    // A range of 0 to 0 makes the bar a busy indicator.
    if (nTotal == 0) {
        m_controls.pBar->setRange(0, 0); // busy, without a measure
        return;
    }
    // Clamped, so the value stays in 0..kBarSteps: a total of 4,000,000 with 1,000,000 done gives
    // 250.
    const std::uint64_t nDone = std::min(m_pRun->progress.GetDone(), nTotal);
    m_controls.pBar->setRange(0, kBarSteps);
    m_controls.pBar->setValue(static_cast<int>(nDone * kBarSteps / nTotal));
}
