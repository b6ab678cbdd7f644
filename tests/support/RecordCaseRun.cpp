/*
 * Runs record-mode cases through CStreamedParse and turns the results into text for comparison.
 * EngineRecordRun builds settings from a case and stops with the template's error line if the
 * template is refused. Otherwise it gathers the column captions, the rows (through CRowsSink), and
 * the skipped lines and dropped records (through CTraceRun) into one CReferenceRecordRun, which
 * DumpRecordRun prints. RecordPieceDump and RecordFileDump instead walk the text or a file in
 * pieces. They put a "failed: " line, if any, before the rows that CDumpSink wrote, then the
 * DumpRecordReport text.
 */
#include "RecordCaseRun.h"

#include "support/DumpSink.h"
#include "engine/PieceRun.h"
#include "engine/StreamedParse.h"

#include <vector>

namespace {
// The lines skipped and the records dropped, as the walk tells them.
class CTraceRun final : public IParseTrace
{
public:
    // Values are ignored here; rows reach the result through the sink, so the trace records only
    // skips and drops.
    void Value(std::string_view /*value*/, int /*nColumn*/) override {}
    void Skipped(size_t nLine, const CString& /*strReason*/) override
    {
        run.skipped.push_back(nLine);
    }
    void Dropped(const CDropNote& note) override
    {
        // The four line numbers go into the reference's own drop form, so engine drops and
        // reference drops print the same way.
        run.dropped.push_back(
            CReferenceDrop{note.nFirstLine, note.nLastLine, note.nBreakLine, note.nTemplateLine});
    }

    CReferenceRecordRun run;
};

// The rows of a run as they come, cell by cell.
class CRowsSink final : public IRowSink
{
public:
    // nColumns must equal the cell count the parse passes with each row, since AddRow reads
    // exactly that many views from pCells.
    CRowsSink(std::vector<std::vector<CString>>& rows, size_t nColumns)
        : m_rows(rows), m_nColumns(nColumns)
    {}
    bool BeginRows(const std::vector<CTableColumn>& /*columns*/) override { return true; }
    bool AddRow(const std::string_view* pCells, int /*nImage*/) override
    {
        // Each row is built from the first m_nColumns views; with zero columns, every row is
        // empty.
        m_rows.emplace_back(pCells, pCells + m_nColumns);
        return true;
    }
    bool EndRows() override { return true; }

private:
    std::vector<std::vector<CString>>& m_rows;
    size_t m_nColumns;
};

} // namespace

std::string DumpRecordRun(const CReferenceRecordRun& run)
{
    // A template error replaces the whole dump, so nothing else gathered is shown.
    if (run.nErrorLine != 0)
        return "error: line " + std::to_string(run.nErrorLine) + "\n";
    std::string out = "columns:";
    for (const CString& column : run.columns)
        out += " " + column;
    out += "\n";
    for (const std::vector<CString>& row : run.rows) {
        out += "row:";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i == 0 ? " " : "|") + row[i];
        out += "\n";
    }
    out += "skipped:";
    for (const size_t nLine : run.skipped)
        out += " " + std::to_string(nLine);
    out += "\n";
    for (const CReferenceDrop& drop : run.dropped) {
        out += "dropped: " + std::to_string(drop.nFirst) + "-" + std::to_string(drop.nLast) +
            " at " + std::to_string(drop.nBreakLine) + ", template line " +
            std::to_string(drop.nTemplateLine) + "\n";
    }
    return out;
}

CParseSettings RecordSettings(const CRecordCase& c)
{
    CParseSettings settings = DefaultParseSettings();
    settings.strStartTag = c.strStart;
    settings.strEndTag = c.strEnd;
    settings.strAllowedChars = c.strAllowed;
    settings.strJoin = c.strJoin;
    settings.bRecords = true;
    return settings;
}

CReferenceRecordRun EngineRecordRun(const CRecordCase& c)
{
    const CStreamedParse parse(RecordSettings(c), c.strTemplate);
    CTraceRun trace;
    // The run returns before any column is read, leaving only nErrorLine set.
    if (parse.HasTemplateError()) {
        trace.run.nErrorLine = parse.GetTemplateErrorLine();
        return trace.run;
    }
    std::vector<CTableColumn> columns;
    // With an empty template, the columns stay empty and RunText is asked for zero cells per row.
    if (!c.strTemplate.empty())
        columns = parse.GetColumns();
    for (const CTableColumn& column : columns)
        trace.run.columns.push_back(column.strCaption);
    CRowsSink sink(trace.run.rows, columns.size());
    CString strError;
    // A failed run is shown as one more entry in the columns line of the dump, not as an error
    // line.
    if (!parse.RunText(c.strData, static_cast<int>(columns.size()), sink, strError, nullptr,
                       &trace))
        trace.run.columns.push_back("failed: " + strError);
    return trace.run;
}

std::string DumpRecordReport(const CParseReport& report)
{
    std::string strDump = std::to_string(report.nLines) + " lines, " +
        std::to_string(report.nBlankLines) + " blank, " + std::to_string(report.nRecords) +
        " records, " + std::to_string(report.nValues) + " values, " +
        std::to_string(report.nRowsWithEmpty) + " with empty cells; skipped " +
        std::to_string(report.nSkipped) + ":";
    for (const CLineNote& note : report.skipped)
        strDump += " " + std::to_string(note.nLine) + "/" + std::to_string(note.nTemplateLine) +
            " " + note.strReason + ";";
    strDump += " dropped " + std::to_string(report.nDropped) + ":";
    for (const CDropNote& note : report.dropped)
        strDump += " " + std::to_string(note.nFirstLine) + "-" + std::to_string(note.nLastLine) +
            " " + note.Reason() + ";";
    // After the dropped list come the per-field value counts, each written as caption=count.
    for (const CFieldReport& field : report.fields)
        strDump += " " + field.strCaption + "=" + std::to_string(field.nValues);
    return strDump;
}

std::string RecordPieceDump(const CRecordCase& c, std::uint64_t nPieceSize, size_t nMarks,
                            bool bFormatter)
{
    CStreamedParse parse(RecordSettings(c), c.strTemplate);
    // A size of 0 becomes the data size plus one, so the whole text fits in one piece; with empty
    // data the piece size is 1.
    parse.SetPieceSize(nPieceSize == 0 ? c.strData.size() + 1 : nPieceSize);
    parse.SetRecordLimits(nMarks, 0);
    std::string strRows;
    CDumpSink sink(strRows, bFormatter);
    // The sink is given the columns here, before RunText sends any row.
    sink.BeginRows(parse.GetColumns());
    CString strError;
    CParseReport report;
    const bool bDone = parse.RunText(c.strData, parse.GetColumnCount(), sink, strError, &report);
    // When the run fails, its error line comes before the rows that were written, and the report
    // is always appended.
    return (bDone ? "" : "failed: " + strError + "\n") + strRows + DumpRecordReport(report);
}

std::string RecordFileDump(const CRecordCase& c, const std::string& strPath,
                           std::uint64_t nPieceSize, bool bFormatter)
{
    CStreamedParse parse(RecordSettings(c), c.strTemplate);
    parse.SetPieceSize(nPieceSize);
    std::string strRows;
    CDumpSink sink(strRows, bFormatter);
    CString strError;
    CParseReport report;
    const bool bDone = parse.Run(strPath, sink, strError, &report);
    return (bDone ? "" : "failed: " + strError + "\n") + strRows + DumpRecordReport(report);
}
