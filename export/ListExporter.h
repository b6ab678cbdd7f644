#pragma once
// Turns the result list into clipboard text and files.
//
// Every export reads the list as shown: the columns of its header in header
// order, the rows in list order, a cell as its displayed text. Rows the user
// deleted are therefore gone from every export. Each format is written by
// its row sink (SaveFormat.h), which the list hands its rows to. The
// exporter asks the user nothing: it writes, and tells what stands at a
// path before a save touches it.

#include "SaveFormat.h"
#include "framework/StringTypes.h"

#include <vector>

class CListCtrl;
class CWorkProgress;

class CListExporter
{
public:
    CListExporter() = default;
    virtual ~CListExporter() = default;

    // The tab text on the clipboard: one line per row, cells joined by
    // tabs as they are, every row ended by LF; no header line and no
    // quoting.
    bool CopyAllToClipboard(const CListCtrl& list) const;

    // Whether Save As and SaveToFile write the tab and comma text's cells
    // that a spreadsheet would run as formulas as they are (true) or as
    // text, behind an apostrophe (false, the default). The clipboard's tab
    // text always has them as they are.
    void SetRawCells(bool bRawCells) { m_bRawCells = bRawCells; }
    bool GetRawCells() const { return m_bRawCells; }

    // Whether Save As starts TXT and CSV files with the column captions
    // (false, the default).
    void SetHeader(bool bHeader) { m_bHeader = bHeader; }
    bool GetHeader() const { return m_bHeader; }

    // Writes the list to strPath in a format, as Save As does once the name
    // is chosen. 1 on success; 0 with strError set on failure. Text formats
    // replace an existing file only with a complete new one.
    // bHeader puts the column captions first (tab and CSV text only);
    // bReplace replaces an HTML report instead of adding to it.
    // pProgress, when given, hears of the rows written and may stop the
    // write: a cancelled write is a failure that leaves the file as it was,
    // with strError empty.
    int SaveToFile(const CString& strPath, ESaveFormat format, const CListCtrl& list,
                   const CString& strTableName, CString& strError, bool bHeader = false,
                   bool bReplace = false, CWorkProgress* pProgress = nullptr) const;

    // Save As once the questions are answered (ui/SaveQuestions.h asks
    // them): the file, its format and whether an HTML report is replaced
    // instead of added to.
    struct CSaveChoice
    {
        CString strPath;
        ESaveFormat format = ESaveFormat::Txt;
        bool bReplace = false;
    };
    // Writes the list as chosen (SaveToFile). It only reads the list, so it
    // may run on any thread while nothing changes the list.
    int WriteChosen(const CSaveChoice& choice, const CListCtrl& list, const CString& strTableName,
                    CString& strError, CWorkProgress* pProgress = nullptr) const;

    // What stands at a path a save is about to write.
    enum class ETarget {
        Missing,      // no file
        File,         // a file the save replaces
        Report,       // an HTML report that takes the rows (CHtmlLog::CheckReport)
        OtherColumns, // a report with other captions (CHtmlListReport::FitsColumns)
        UnsafeReport, // a report's comment lines, but rows would cost it text
    };
    // What the file at strPath is to a save of these columns in the format;
    // only an HTML report tells reports from other files. strWhy gives the
    // other captions and the table's (OtherColumns) or why rows cannot be
    // added (UnsafeReport).
    static ETarget FindTarget(const CString& strPath, ESaveFormat format,
                              const std::vector<CTableColumn>& columns, CString& strWhy);

private:
    bool m_bRawCells = false;
    bool m_bHeader = false;
};
