// Measures the window on a large data file, as a user would meet it:
// loading the file through Load Data, Parse Data until the first rows are
// painted, sorting by a caption and filtering by a typed text (each with its
// time, the longest time the window's event loop did not come round, a
// stall, and the peak memory after it), scrolling the result list through
// all its rows, and typing into the template box with the live preview on
// and off.
//   korvane-window-bench TEMPLATE DATA [SHOT.png]
// With SHOT.png, a picture of the window after the parse is saved there.
// Runs on any Qt platform; without a display use QT_QPA_PLATFORM=offscreen.
#include "framework/Platform.h"
#include "framework/qt/ListView.h"
#include "framework/qt/MultiLineEdit.h"
#include "framework/qt/QtPlatform.h"
#include "res/Resource.h"
#include "ui/MainApp.h"
#include "ui/MainDlg.h"
#include "ui/ParsePreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers every open dialog with the next of the given files.
class CScriptedFileDialog final : public IFileDialog
{
public:
    explicit CScriptedFileDialog(std::vector<CString> paths) : m_paths(std::move(paths)) {}
    CFileDialogResult Run(const CFileDialogRequest& /*request*/) override
    {
        CFileDialogResult result;
        if (m_nNext < m_paths.size()) {
            result.bOk = true;
            result.strPath = m_paths[m_nNext++];
        }
        return result;
    }

private:
    std::vector<CString> m_paths;
    size_t m_nNext = 0;
};

// Agrees to every question (a new parse over rows not saved), and shows
// nothing: the figures are of the work, not of a box waiting for a click.
class CAgreeingMessageBox final : public IMessageBox
{
public:
    void Show(const CString& /*strText*/, EMessageIcon /*icon*/) override {}
    bool AskYesNo(const CString& /*strQuestion*/) override { return true; }
    ESaveDiscard AskSaveDiscard(const CString& /*strQuestion*/) override
    {
        return ESaveDiscard::Discard;
    }
};

long PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A timer that should fire every millisecond, and how late each of its
// ticks came: the times the window's event loop did not come round.
class CHeartbeat
{
public:
    CHeartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_clock.start();
        m_nLastTick = m_clock.nsecsElapsed();
        m_timer.start();
    }
    // Records the time since the last tick as one more.
    void Tick()
    {
        const qint64 nNow = m_clock.nsecsElapsed();
        m_stalls.push_back(static_cast<double>(nNow - m_nLastTick) / 1e6 - 1.0);
        m_nLastTick = nNow;
    }
    std::vector<double>& Stalls() { return m_stalls; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLastTick = 0;
    std::vector<double> m_stalls;
};

// One step of the user's work: its time, the longest time the event loop
// did not come round while it ran (a timer that should fire every
// millisecond records how late each tick comes), and the peak RSS after it.
struct CStepFigures
{
    double dMs = 0;
    double dWorstStall = 0;
    long nPeakRssMb = 0;
};

// Runs the step from the event loop, as a click would, and then lets the
// loop run until bDone says the step is over (a step on a worker thread
// returns from its handler only when the work is done).
CStepFigures MeasureStep(
    const std::function<void()>& step, const std::function<bool()>& done = [] { return true; })
{
    CStepFigures figures;
    CHeartbeat heartbeat;
    heartbeat.Start();
    const auto start = Clock::now();
    bool bReturned = false;
    QTimer::singleShot(0, [&] {
        step();
        bReturned = true;
    });
    while (!bReturned || !done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.dMs = MsSince(start);
    // The tick that comes after the step counts: the step may have held the
    // loop until its very end.
    heartbeat.Tick();
    const std::vector<double>& stalls = heartbeat.Stalls();
    figures.dWorstStall = std::max(0.0, *std::max_element(stalls.begin(), stalls.end()));
    figures.nPeakRssMb = PeakRssMb();
    return figures;
}

void PrintStep(const char* pszStep, const CStepFigures& figures)
{
    std::printf("%s: %.0f ms, longest stall of the event loop %.0f ms, peak RSS %ld MB\n", pszStep,
                figures.dMs, figures.dWorstStall, figures.nPeakRssMb);
}

struct CTypingFigures
{
    double dWorstStall = 0;
    double dP99Stall = 0;
    int nPreviews = 0;
};

// Types a line into the template box, a key every 80 ms as a quick typist
// does and a pause of 400 ms after each word, so that previews run between
// the words, while a timer that should fire every millisecond records how
// late each of its ticks comes; then waits a second for the last preview.
// Without bType no key is sent: the stalls of an idle window, which a busy
// host alone causes.
CTypingFigures MeasureTyping(CMainDlg& dlg, bool bType = true)
{
    auto* pTemplate = dlg.findChild<CMultiLineEdit*>(QStringLiteral("IDC_EDIT_TEMPLATE"));
    pTemplate->moveCursor(QTextCursor::End);
    CTypingFigures figures;
    const QMetaObject::Connection shown = QObject::connect(
        dlg.GetPreview(), &CParsePreview::MarksShown, [&figures] { ++figures.nPreviews; });

    const QString typed = QStringLiteral("Notes: <$$Notes$$> typed here to be previewed");
    CHeartbeat heartbeat;
    int nTyped = 0;
    int nPause = 0;
    QTimer keys;
    keys.setInterval(80);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (nPause > 0) {
            --nPause;
            return;
        }
        if (nTyped >= typed.size()) {
            keys.stop();
            return;
        }
        const QString text(typed[nTyped++]);
        if (text == QStringLiteral(" "))
            nPause = 5;
        if (!bType)
            return;
        QApplication::postEvent(pTemplate,
                                new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, text));
        QApplication::postEvent(pTemplate,
                                new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, text));
    });
    QEventLoop loop;
    const int nWords = static_cast<int>(typed.count(QLatin1Char(' ')));
    QTimer::singleShot(80 * (static_cast<int>(typed.size()) + 5 * nWords + 1) + 1000, &loop,
                       &QEventLoop::quit);
    heartbeat.Start();
    keys.start();
    loop.exec();
    QObject::disconnect(shown);
    std::vector<double>& stalls = heartbeat.Stalls();
    std::sort(stalls.begin(), stalls.end());
    if (!stalls.empty()) {
        figures.dWorstStall = stalls.back();
        figures.dP99Stall = stalls[stalls.size() * 99 / 100];
    }
    return figures;
}

// Typing with the preview on or off, and Parse Data once more after it.
void ReportTyping(CMainDlg& dlg, CListView& view, bool bPreview)
{
    if (dlg.IsMenuItemChecked(ID_VIEW_LIVEPREVIEW) != bPreview)
        dlg.SendCommand(ID_VIEW_LIVEPREVIEW);
    const CTypingFigures typing = MeasureTyping(dlg);
    std::printf("typing in the template box, preview %s: worst stall %.1f ms, 99th "
                "percentile %.1f ms, %d previews shown\n",
                bPreview ? "on" : "off", typing.dWorstStall, typing.dP99Stall, typing.nPreviews);
    const auto start = Clock::now();
    dlg.SendCommand(IDC_BUTTON_PARSE);
    view.viewport()->repaint();
    QApplication::processEvents();
    std::printf("parse data again, preview %s: %.0f ms\n", bPreview ? "on" : "off", MsSince(start));
}

// A click on the second caption sorts by it, typing into the filter box
// filters after the pause; both are then taken back. Returns the rows the
// filter showed.
int MeasureSortAndFilter(CMainDlg& dlg, CListView& view, CStepFigures& sort, CStepFigures& filter)
{
    CListView* pView = &view;
    const int nRows = pView->GetList()->GetItemCount();
    QHeaderView* pHeader = pView->horizontalHeader();
    const int nSortColumn = std::min(1, pHeader->count() - 1);
    sort = MeasureStep([pHeader, pView, nSortColumn] {
        emit pHeader->sectionClicked(nSortColumn);
        pView->viewport()->repaint();
    });
    auto* pFilter = dlg.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_FILTER"));
    filter = MeasureStep(
        [pFilter] {
            pFilter->setFocus();
            for (const QChar ch : QStringLiteral("contoso")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(pFilter, &press);
            }
        },
        [pView, nRows] { return pView->GetList()->GetItemCount() != nRows; });
    const int nShown = pView->GetList()->GetItemCount();
    for (int i = 0; i < 2; ++i)
        emit pHeader->sectionClicked(nSortColumn);
    pFilter->clear();
    QApplication::processEvents();
    return nShown;
}

// Scrolling: the bar moved in even steps from the top to the bottom and the
// rows painted at once after each step, as dragging the thumb does.
void ReportScrolling(CListView& view)
{
    CListView* pView = &view;
    QScrollBar* pBar = pView->verticalScrollBar();
    const int nSteps = 300;
    std::vector<double> frames;
    for (int i = 0; i <= nSteps; ++i) {
        const auto frameStart = Clock::now();
        pBar->setValue(static_cast<int>(static_cast<long long>(pBar->maximum()) * i / nSteps));
        pView->viewport()->repaint();
        QApplication::processEvents();
        frames.push_back(MsSince(frameStart));
    }
    std::sort(frames.begin(), frames.end());
    double dSum = 0;
    for (const double d : frames)
        dSum += d;

    std::printf("scroll frames: mean %.1f ms, median %.1f ms, worst %.1f ms (%zu frames)\n",
                dSum / static_cast<double>(frames.size()), frames[frames.size() / 2], frames.back(),
                frames.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvane-window-bench TEMPLATE DATA [SHOT.png]\n");
        return 2;
    }
    QApplication app(argc, argv);
    InstallQtPlatform();
    CScriptedFileDialog files({argv[1], argv[2]});
    platform::SetFileDialog(&files);
    CAgreeingMessageBox messages;
    platform::SetMessageBox(&messages);
    CMainApp theApp;
    CMainDlg dlg;
    dlg.Create();
    dlg.resize(1000, 700);
    dlg.show();
    QApplication::processEvents();

    dlg.SendCommand(IDC_BUTTON_LOAD_TEMPLATE);
    const CStepFigures load = MeasureStep([&dlg] { dlg.SendCommand(IDC_BUTTON_LOAD_DATA); });
    QApplication::processEvents();

    auto* pView = dlg.findChild<CListView*>();
    if (pView == nullptr || pView->GetList() == nullptr) {
        std::fprintf(stderr, "korvane-window-bench: no result list\n");
        return 1;
    }
    const CStepFigures parse = MeasureStep([&dlg, pView] {
        dlg.SendCommand(IDC_BUTTON_PARSE);
        pView->viewport()->repaint();
    });
    const int nRows = pView->GetList()->GetItemCount();
    if (argc > 3 && !dlg.grab().save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "korvane-window-bench: cannot save %s\n", argv[3]);
        return 1;
    }
    CStepFigures sort;
    CStepFigures filter;
    const int nShown = MeasureSortAndFilter(dlg, *pView, sort, filter);

    std::printf("rows: %d, shown by the filter: %d\n", nRows, nShown);
    PrintStep("load data", load);
    PrintStep("parse data to first rows painted", parse);
    PrintStep("sort by a column", sort);
    PrintStep("filter, from the first key to the rows shown", filter);
    ReportScrolling(*pView);
    for (const bool bPreview : {true, false})
        ReportTyping(dlg, *pView, bPreview);
    // The yardstick for the stalls above: the same time with no key sent.
    const CTypingFigures idle = MeasureTyping(dlg, false);
    std::printf("no typing, for comparison: worst stall %.1f ms, 99th percentile %.1f ms\n",
                idle.dWorstStall, idle.dP99Stall);
    std::printf("peak RSS: %ld MB\n", PeakRssMb());
    return 0;
}
