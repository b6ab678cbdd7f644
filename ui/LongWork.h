#pragma once
// The window's long commands as they run through a CLongTask: the part
// that reads or writes goes to the worker thread, the dialogs, the
// questions and the messages stay on the window's thread.

#include "SaveQuestions.h"
#include "engine/ParseReport.h"
#include "engine/ParseSettings.h"
#include "engine/TextFileReader.h"
#include "export/ListExporter.h"
#include "framework/StringTypes.h"

#include <cstddef>
#include <string_view>

class CDialogBase;
class CListCtrl;
class CListPrinter;
class CLongTask;

namespace work {

enum class EEnd { Done, Failed, Cancelled };

// A data text of at least this many bytes is parsed on the worker; a
// smaller one as before, on the window's thread.
inline constexpr size_t kParseApartBytes = size_t{4} << 20;

// Gives the runner the window's progress bar, Cancel, client area, menu bar
// and list view.
void AttachTask(CLongTask& task, CDialogBase& dlg);

// Reads a text file as CLineArray::LoadJoined does, with progress by bytes
// of the file's size. Failed: strError says why. Cancelled: the read is
// left behind (a pipe without a writer is given an end, so that it stops
// waiting) and strText is untouched.
EEnd LoadText(CLongTask& task, const CString& strPath, const CReadLimits& limits, CString& strText,
              CString& strError);

// Parses as RunParse does into a fresh list, which the list then takes in
// one step: its columns are those of the previous run when the template is
// the same. Cancelled: the list and strLastTemplate are as they were. An
// exception of the parse comes after the list took the rows formed so far,
// as RunParse leaves them.
EEnd ParseApart(CLongTask& task, CListCtrl& list, const CParseSettings& settings,
                const CString& strTemplate, std::string_view strData, CString& strLastTemplate,
                CParseReport& report);

// Save As with the dialog and the questions on the window's thread and the
// writing on the worker: Done when a file was written, Failed after the
// failure's message (or when the dialog or a question was declined, with
// nothing shown), Cancelled when the user stopped the writing (the file is
// then as it was).
EEnd SaveAs(CLongTask& task, CSaveQuestions& questions, const CListExporter& exporter,
            const CListCtrl& list, const CString& strTableName,
            const CSaveQuestions::CLoadedFiles& loadedFiles);

// Print with the pages painted on the worker; Done when the document went
// to the printer.
EEnd Print(CLongTask& task, CListPrinter& printer, const CListCtrl& list, const CString& strTitle);

} // namespace work
