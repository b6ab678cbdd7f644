#pragma once
// Turns the result list into clipboard text and files.
//
// Every export reads the list as shown: the columns of its header in header
// order, the rows in list order, a cell as its displayed text. Rows the user
// deleted are therefore gone from every export. Each format is written by
// its row sink (SaveFormat.h), which the list hands its rows to.

#include "DelimitedFormat.h"
#include "SaveFormat.h"
#include "framework/StringTypes.h"

#include <string_view>

class CListCtrl;
class CWorkProgress;
class ISink;

class CListExporter
{
public:
    CListExporter() = default;
    virtual ~CListExporter() = default;

    // One line per row, cells joined by tabs, every row ended by LF; no
    // header line and no quoting.
    CString GetTabText(const CListCtrl& list) const;
    // As GetTabText with commas. A cell holding a comma, a double quote, a
    // CR or an LF is written between double quotes with its quotes doubled.
    CString GetCsvText(const CListCtrl& list) const;
    // The tab (chSeparator '\t') or CSV (',') text of the list, with the
    // captions first when bHeader, into a sink; text mode writes each LF as
    // CR LF. False when the sink fails. bBackground writes the sink from a
    // second thread while the next rows are formed (for files and pipes).
    bool WriteDelimited(const CListCtrl& list, char chSeparator, bool bHeader, bool bTextMode,
                        ISink& sink, bool bBackground = false) const;
    // The column captions as one line.
    CString GetHeaderLine(const CListCtrl& list, char chSeparator) const;

    // The tab text on the clipboard.
    bool CopyAllToClipboard(const CListCtrl& list) const;

    // The XML document of the list (CR LF line ends).
    CString GetXmlText(const CListCtrl& list) const;

    // The files whose texts the window holds, the list's sources (empty
    // paths for none).
    struct CLoadedFiles
    {
        CString strDataPath;
        CString strTemplatePath;
    };

    // Asks for a file with the save dialog and writes the list in the format
    // its extension names. 1 when the dialog was cancelled or the file was
    // written; 0 when it could not be written, after a message that names
    // the file and the reason.
    //
    // Before a file is touched, one question at most: one of the loaded
    // files (the same file by device and inode, whatever the path) is
    // replaced only when the user agrees; an HTML report this program wrote
    // gets the rows added or is replaced, as the user chooses, or, when its
    // captions are not the list's (CHtmlListReport::FitsColumns), is
    // replaced only when the user agrees; a file with a report's comment
    // lines that rows cannot be added to without losing text
    // (CHtmlLog::CheckReport) is replaced only when the user agrees; any
    // other existing file is replaced once the user agrees, asked by the
    // save dialog or, for a .html or .htm name and a name the extension was
    // added to, here. Declining is a cancel. bWritten tells whether a file
    // was written. The dialog starts in the folder of the file last written
    // by this exporter (where the platform puts it the first time); TXT and
    // CSV files start with the captions while GetHeader is true.
    int SaveAs(const CListCtrl& list, const CString& strTableName) const;
    int SaveAs(const CListCtrl& list, const CString& strTableName, const CLoadedFiles& loadedFiles,
               bool& bWritten) const;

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

    // Tab or CSV text in text mode, replacing the file only when complete.
    int WriteDelimitedFile(const CString& strPath, const CListCtrl& list, char chSeparator,
                           bool bHeader, CString& strError) const;
    // The XML document, stored byte for byte.
    int SaveAsXml(const CString& strPath, const CListCtrl& list, CString& strError) const;
    // The HTML report, adding to a report this writer made earlier.
    int SaveAsHtml(const CString& strPath, const CListCtrl& list, CString& strError) const;
    // A table of a new spreadsheet or database file made through ODBC.
    int SaveAsExcel(const CString& strPath, const CListCtrl& list, const CString& strTableName,
                    CString& strError) const;
    int SaveAsAccess(const CString& strPath, const CListCtrl& list, const CString& strTableName,
                     CString& strError) const;

    // SaveAs in its three steps, so that the writing may run on a thread of
    // its own while the dialog and the questions stay on the window's.
    struct CSaveChoice
    {
        CString strPath;
        ESaveFormat format = ESaveFormat::Txt;
        bool bReplace = false;
        CString strCurrentDir; // the current directory before the dialog
    };
    // The save dialog and the questions before a file is touched, as SaveAs
    // asks them. False when the user cancelled either; the current directory
    // is then as it was.
    bool ChooseSaveTarget(const CListCtrl& list, const CLoadedFiles& loadedFiles,
                          CSaveChoice& choice) const;
    // Writes the list as chosen (SaveToFile). It only reads the list, so it
    // may run on any thread while nothing changes the list.
    int WriteChosen(const CSaveChoice& choice, const CListCtrl& list, const CString& strTableName,
                    CString& strError, CWorkProgress* pProgress = nullptr) const;
    // What SaveAs does once the file is written or not: the message of a
    // failure, and the current directory.
    void FinishSave(const CSaveChoice& choice, int nResult, const CString& strError) const;

private:
    bool m_bRawCells = false;
    bool m_bHeader = false;
    // Where Save As last wrote a file, with its final slash; empty before.
    mutable CString m_strLastFolder;
};
