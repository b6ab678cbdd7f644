#pragma once
// What a parse did, beside the values it found: how many data lines it
// walked, the rows and values it made, where and why the walk ended, and
// the fields that captured nothing. The window shows it in one sentence;
// the command line prints it as text or JSON.

#include "LineNote.h"
#include "framework/StringTypes.h"

#include <cstddef>
#include <string_view>
#include <vector>

struct CWalkStats;

struct CFieldReport
{
    CString strName;           // the placeholder as the template writes it
    CString strCaption;        // its column's caption
    size_t nValues = 0;        // values it captured
    size_t nFirstMissLine = 0; // the first data line where it captured nothing, or 0
};

struct CParseReport
{
    enum class EEnd {
        EndOfData,     // the walk reached the end of the data
        Mismatch,      // a template line without placeholders did not equal its data line
        TooFewLines,   // the template has more lines than the data
        TemplateError, // record mode cannot read the template
    };

    // Data lines are numbered from 1 in the text as loaded (its first line
    // is line 1 even when it is blank).
    size_t nLines = 0;      // the lines walked: through the last that is not blank, or the stop
    size_t nBlankLines = 0; // blank lines passed over among them
    size_t nRecords = 0;    // rows formed
    size_t nValues = 0;     // values captured
    EEnd eEnd = EEnd::EndOfData;
    size_t nStopLine = 0;             // Mismatch: the data line
    CString strStopText;              // its text, trimmed (at most kMaxLineText bytes)
    size_t nTemplateLine = 0;         // Mismatch: the template line expected (from 1)
    CString strTemplateText;          // its text, trimmed
    size_t nTemplateLines = 0;        // the template's lines
    std::vector<CFieldReport> fields; // in column order
    CString strSource;                // which texts were parsed, for the reader
    size_t nRowsWithEmpty = 0;        // rows with at least one empty cell
    // The line walk: data lines with placeholders that did not fit their
    // template line (values are captured from them all the same).
    size_t nNotFitting = 0;
    std::vector<CLineNote> notFitting; // the first ones
    // Record mode: the lines that fitted nothing and the records dropped.
    bool bRecords = false;
    size_t nSkipped = 0;
    std::vector<CLineNote> skipped; // the first ones
    size_t nDropped = 0;
    std::vector<CDropNote> dropped; // the first ones
    // TemplateError: the template line and what is wrong with it.
    size_t nTemplateErrorLine = 0;
    CString strTemplateError;
    // A fault of the template that leaves the table without a column of
    // its own (no placeholder), or empty.
    CString strWarning;

    static constexpr size_t kMaxLineText = 1000;
    static constexpr size_t kMaxListed = kMaxNotesListed;

    // Where the first fault of the data lies, for the reader to look:
    // the line of a stop, of the first record dropped, or of the first
    // line that did not fit; 0 when there is none.
    size_t FirstFaultLine() const;

    // The fields that captured no value at all.
    std::vector<const CFieldReport*> EmptyFields() const;
};

// Gathers a report from walks over consecutive stretches of one text.
class CReportBuilder
{
public:
    // The field names in column order with their captions, the template's
    // trimmed lines, and for each field the index of its name in the
    // matcher's name table (or -1).
    CReportBuilder(std::vector<CFieldReport> fields, std::vector<CString> templateLines,
                   std::vector<int> nameOf);

    // The next stretch: its walk, and the count of values per name index.
    void AddWalk(const CWalkStats& stats, const std::vector<size_t>& valueCounts);
    // Rows formed.
    void AddRows(size_t nRows) { m_report.nRecords += nRows; }
    void AddRowsWithEmpty(size_t nRows) { m_report.nRowsWithEmpty += nRows; }
    // Record mode: the values of the rows formed, by column.
    void AddColumnValues(const std::vector<size_t>& counts);
    void AddSkipped(size_t nCount, std::vector<CLineNote> notes);
    void AddDropped(size_t nCount, const std::vector<CDropNote>& notes);
    // Whether a line of that kind would still be listed.
    bool ListsSkipped() const { return m_report.skipped.size() < CParseReport::kMaxListed; }
    bool ListsDropped() const { return m_report.dropped.size() < CParseReport::kMaxListed; }
    // The data has fewer lines than the template: nothing was walked.
    void TooFewLines() { m_report.eEnd = CParseReport::EEnd::TooFewLines; }
    // Record mode cannot read the template.
    void TemplateError(size_t nLine, const CString& strError);
    // A report of record mode.
    void SetRecords() { m_report.bRecords = true; }

    const CParseReport& Get() const { return m_report; }

private:
    CParseReport m_report;
    std::vector<CString> m_templateLines;
    std::vector<int> m_nameOf;
    size_t m_nOffset = 0;       // lines of the stretches before
    size_t m_nSkippedTotal = 0; // blank lines passed over in them
};

// The text with every control byte (below 0x20, and 0x7F) written as an
// escape: \t, \r, \n, else \xHH (\x1b for escape); a backslash as \\, so
// that an escape in the text cannot be mistaken for one made here.
CString ShownText(std::string_view text);

// One sentence for the window's status line, naming the source; its data
// text is shown as ShownText gives it. A non-empty group is set between the
// thousands of every count (not of a line's number): "1,020,218 records".
// Without one, the counts of record mode are grouped by commas and those of
// the line walk are not.
CString ReportSentence(const CParseReport& report, std::string_view group = {});
// A short block of lines for a terminal, each as ShownText gives it.
CString ReportText(const CParseReport& report);
// One JSON object (one line), for scripts.
CString ReportJson(const CParseReport& report);
