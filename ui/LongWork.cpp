/*
 * Runs the window's load, parse, save and print through CLongTask: each function copies or builds
 * what the worker needs, calls Run, and turns the outcome into an EEnd. Only LoadText asks Run to
 * abandon on cancel, so its state lives in a shared CLoad that the job holds; the others capture
 * locals by reference, which is possible because Run waits for them. File dialogs and questions
 * come before Run, messages after it.
 */
#include "LongWork.h"

#include "ListPrinter.h"
#include "LongTask.h"
#include "engine/LineArray.h"
#include "engine/ParseCommand.h"
#include "framework/ListCtrl.h"
#include "framework/Platform.h"
#include "framework/qt/DialogBase.h"
#include "framework/qt/ListView.h"
#include "res/Resource.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read that waits for a writer on a pipe (a FIFO) is given one that
// closes at once, so that the read ends instead of waiting for ever.
void EndWaitOnPipe(const CString& strPath)
{
    // Zero-initialised so that nothing stale is read.
    struct stat st
    {};
    // A path that cannot be stat'ed, or one that is not a FIFO, is left alone.
    if (::stat(strPath.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    // With O_NONBLOCK this open succeeds only while a reader is waiting; closing the descriptor at
    // once gives that reader end-of-file. With no reader the open fails and nothing is done.
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

namespace work {

void AttachTask(CLongTask& task, CDialogBase& dlg)
{
    CLongTask::CControls controls;
    // qobject_cast gives null for a control of another kind; CLongTask skips null controls.
    controls.pBar = qobject_cast<QProgressBar*>(dlg.GetDlgItem(IDC_PROGRESS_WORK));
    controls.pCancel = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_BUTTON_CANCEL_WORK));
    controls.pClient = dlg.GetClient();
    controls.pMenuBar = dlg.GetMenuBar();
    auto* pView = qobject_cast<CListView*>(dlg.GetDlgItem(IDC_LIST_RESULT));
    controls.pList = pView;
    controls.pListHeader = pView != nullptr ? pView->horizontalHeader() : nullptr;
    // The Go To Line button is the control that Cancel stands over.
    controls.pHidden = dlg.GetDlgItem(IDC_BUTTON_GOTO_LINE);
    task.Attach(controls);
}

EEnd LoadText(CLongTask& task, const CString& strPath, const CReadLimits& limits, CString& strText,
              CString& strError)
{
    // The read may be left behind on a cancel, so it owns what it uses.
    struct CLoad
    {
        CString strPath;
        CReadLimits limits;
        CString strText;
        CString strError;
        bool bLoaded = false;
    };
    // Shared with the job, so an abandoned read still has its path, limits and buffers after this
    // function returns.
    auto pLoad = std::make_shared<CLoad>();
    pLoad->strPath = strPath;
    pLoad->limits = limits;
    const bool bCancelled = task.Run(
        [pLoad](CWorkProgress& progress) {
            // A per-run copy of the limits whose pProgress points into the run's own progress.
            CReadLimits watched = pLoad->limits;
            watched.pProgress = &progress;
            pLoad->bLoaded = CLineArray::LoadJoined(pLoad->strPath, "\r\n", pLoad->strText,
                                                    &pLoad->strError, watched);
        },
        true);
    if (bCancelled) {
        EndWaitOnPipe(strPath);
        return EEnd::Cancelled;
    }
    if (!pLoad->bLoaded) {
        strError = pLoad->strError;
        return EEnd::Failed;
    }
    // Swapped so that a large text is not copied.
    strText.swap(pLoad->strText);
    return EEnd::Done;
}

EEnd ParseApart(CLongTask& task, CListCtrl& list, const CParseSettings& settings,
                const CString& strTemplate, std::string_view strData, CString& strLastTemplate,
                CParseReport& report)
{
    // The parse fills a separate list, so the list on show is not changed while the worker runs.
    CListCtrl fresh;
    // RunParse writes to this copy; it is committed only when the run was not cancelled.
    CString strLast = strLastTemplate;
    // The columns of the previous run stay, with the widths the user gave
    // them, as they do when the rows are parsed into the list itself.
    if (!settings.bRecords && strTemplate == strLastTemplate) {
        for (int j = 0; j < list.GetColumnCount(); ++j)
            fresh.InsertColumn(j, list.GetColumnCaptionWhole(j), list.GetColumnFormat(j),
                               list.GetColumnWidth(j));
    }
    CParseReport parsed;
    std::exception_ptr error;
    // The exception is caught inside the job so that the list can take the rows before it is
    // rethrown; otherwise Run would rethrow it first.
    const bool bCancelled = task.Run([&](CWorkProgress& progress) {
        try {
            RunParse(fresh, settings, strTemplate, strData, strLast, &parsed, &progress);
        } catch (...) {
            error = std::current_exception();
        }
    });
    // Even a parse that finished is thrown away after a cancel.
    if (bCancelled)
        return EEnd::Cancelled;
    list.TakeRowsFrom(fresh);
    strLastTemplate = strLast;
    // On an exception the report is not set.
    if (error)
        std::rethrow_exception(error);
    report = std::move(parsed);
    return EEnd::Done;
}

EEnd SaveAs(CLongTask& task, CSaveQuestions& questions, const CListExporter& exporter,
            const CListCtrl& list, const CString& strTableName,
            const CSaveQuestions::CLoadedFiles& loadedFiles)
{
    CListExporter::CSaveChoice choice;
    // A declined dialog or question returns Failed without calling Run.
    if (!questions.Choose(list, loadedFiles, choice))
        return EEnd::Failed;
    CString strError;
    int nResult = 0;
    const bool bCancelled = task.Run([&](CWorkProgress& progress) {
        nResult = exporter.WriteChosen(choice, list, strTableName, strError, &progress);
    });
    // A cancel that came after the last row leaves the file written.
    if (bCancelled && nResult == 0) {
        questions.Cancelled();
        return EEnd::Cancelled;
    }
    questions.Finish(choice, nResult, strError);
    return nResult != 0 ? EEnd::Done : EEnd::Failed;
}

EEnd Print(CLongTask& task, CListPrinter& printer, const CListCtrl& list, const CString& strTitle)
{
    if (!printer.ChooseDevice(list))
        return EEnd::Failed;
    CString strFailure;
    CListPrinter::EPrintEnd end = CListPrinter::EPrintEnd::Failed;
    // Run's cancel flag is not used here; PrintJob's result tells whether the print was cancelled.
    task.Run([&](CWorkProgress& progress) {
        end = printer.PrintJob(list, strTitle, &progress, strFailure);
    });
    // Only a failure shows a message; any end other than Printed or Cancelled becomes Failed.
    if (end == CListPrinter::EPrintEnd::Failed)
        platform::MessageBox().Show(strFailure, EMessageIcon::Exclamation);
    if (end == CListPrinter::EPrintEnd::Cancelled)
        return EEnd::Cancelled;
    return end == CListPrinter::EPrintEnd::Printed ? EEnd::Done : EEnd::Failed;
}

} // namespace work
