#include "PreviewParse.h"

#include "engine/LineNote.h"
#include "engine/ParseReport.h"
#include "engine/PieceRun.h"
#include "engine/StreamedParse.h"
#include "framework/RowSink.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <functional>

namespace {

// The rows of a preview parse go nowhere: the preview shows where the
// values lie, not the table.
class CNoRows final : public IRowSink, public IRowFormatter
{
public:
    bool BeginRows(const std::vector<CTableColumn>& /*columns*/) override { return true; }
    bool AddRow(const std::string_view* /*pCells*/, int /*nImage*/) override { return true; }
    bool EndRows() override { return true; }
    const IRowFormatter* GetFormatter() const override { return this; }
    bool AddFormattedRows(std::string_view /*text*/) override { return true; }
    void FormatRow(CString& /*strOut*/, const std::string_view* /*pCells*/,
                   int /*nImage*/) const override
    {}
};

// Where the parse found what, in the lines of the input.
class CPreviewTrace final : public IParseTrace
{
public:
    CPreviewTrace(const CPreviewInput& input, CPreviewMarks& marks) : m_input(input), m_marks(marks)
    {}

    void Value(std::string_view value, int nColumn) override
    {
        const std::string_view data = m_input.strData;
        const char* const pEnd = data.data() + data.size();
        if (value.empty() || std::less<>()(value.data(), data.data()) ||
            std::less<>()(pEnd, value.data() + value.size()))
            return;
        const auto nOffset = static_cast<size_t>(value.data() - data.data());
        const auto it =
            std::upper_bound(m_input.lineStarts.begin(), m_input.lineStarts.end(), nOffset);
        if (it == m_input.lineStarts.begin())
            return;
        const size_t nLine = static_cast<size_t>(it - m_input.lineStarts.begin()) - 1;
        const size_t nLineStart = m_input.lineStarts[nLine];
        CPreviewSpan span;
        span.nLine = static_cast<int>(nLine);
        span.nStart = Utf16Length(data.substr(nLineStart, nOffset - nLineStart));
        span.nLength = Utf16Length(value);
        span.nField = nColumn;
        m_marks.spans.push_back(span);
    }

    void Skipped(size_t nLine, const CString& strReason) override
    {
        m_marks.skipped.push_back(CPreviewSkip{static_cast<int>(nLine) - 1, strReason});
    }

    void Dropped(const CDropNote& note) override
    {
        // The end of the lines taken is not the end of the data.
        if (note.nBreakLine == 0 && !note.bTooLong && m_input.bCut)
            return;
        CPreviewDrop drop;
        drop.nFirstLine = static_cast<int>(note.nFirstLine) - 1;
        drop.nLastLine = static_cast<int>(note.nLastLine) - 1;
        drop.nBreakLine = static_cast<int>(note.nBreakLine) - 1;
        drop.strReason = note.Reason();
        m_marks.drops.push_back(drop);
    }

private:
    const CPreviewInput& m_input;
    CPreviewMarks& m_marks;
};

// Takes away the marks of values that went into no row.
void UnmarkDroppedValues(CPreviewMarks& marks)
{
    if (marks.drops.empty())
        return;
    const auto inDrop = [&marks](const CPreviewSpan& span) {
        return std::any_of(marks.drops.begin(), marks.drops.end(), [&span](const CPreviewDrop& d) {
            return span.nLine >= d.nFirstLine && span.nLine <= d.nLastLine;
        });
    };
    marks.spans.erase(std::remove_if(marks.spans.begin(), marks.spans.end(), inDrop),
                      marks.spans.end());
}

} // namespace

bool CPreviewInput::AddLine(std::string_view line)
{
    if (lineStarts.size() >= kMaxLines || strData.size() + line.size() + 2 > kMaxBytes) {
        bCut = true;
        return false;
    }
    lineStarts.push_back(strData.size());
    strData.append(line);
    strData += "\r\n";
    return true;
}

int Utf16Length(std::string_view text)
{
    int nUnits = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Every sequence has one lead byte; one of four bytes needs a
        // surrogate pair.
        if ((byte & 0xC0) != 0x80)
            nUnits += byte >= 0xF0 ? 2 : 1;
    }
    return nUnits;
}

CPreviewMarks PreviewParse(const CPreviewInput& input)
{
    CPreviewMarks marks;
    // A template box that is still empty would stop at the first line; there
    // is nothing to preview yet.
    if (str::Trim(input.strTemplate).empty())
        return marks;
    marks.bRecords = input.settings.bRecords;
    const CStreamedParse parse(input.settings, input.strTemplate);
    CParseReport report;
    if (parse.HasTemplateError()) {
        report = parse.TemplateErrorReport();
        marks.nTemplateErrorLine = static_cast<int>(report.nTemplateErrorLine) - 1;
    } else {
        CNoRows rows;
        CPreviewTrace trace(input, marks);
        CString strError;
        parse.RunText(input.strData, parse.GetColumnCount(), rows, strError, &report, &trace);
    }
    for (const CFieldReport& field : report.fields)
        marks.captions.push_back(field.strCaption);
    if (report.eEnd == CParseReport::EEnd::Mismatch && report.nStopLine > 0)
        marks.nStopLine = static_cast<int>(report.nStopLine - 1);
    marks.strSentence = ReportSentence(report);
    UnmarkDroppedValues(marks);
    return marks;
}
