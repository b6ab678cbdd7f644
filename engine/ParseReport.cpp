/*
 * Turns a CParseReport into three forms (a status-line sentence, a block of terminal text and one
 * JSON object), and holds CReportBuilder, which fills the report from walks over consecutive
 * stretches of one text. The builder keeps a running line offset and blank-line total, so that the
 * line numbers each walk gives within its own stretch become numbers in the whole text; AddWalk
 * must therefore be called once per stretch, in text order. Record mode adds its skipped and
 * dropped notes through their own calls, and short data or a template error sets the end kind that
 * every writer switches on. Note lists stop at CParseReport::kMaxListed while their counts keep
 * growing. Data text reaches the sentence and the text block through ShownText, and the JSON
 * through str::AppendJsonString.
 */
#include "ParseReport.h"

#include "LineWalk.h"
#include "RecordWalk.h"
#include "framework/StringUtil.h"

#include <string>
#include <utility>

namespace {

// A count with its thousands set apart by group, as in 6,782; an empty
// group sets nothing between them.
CString Grouped(size_t n, std::string_view group = ",")
{
    CString strDigits = std::to_string(n);
    // The separators are inserted from the right, and an insertion never moves the digits to its
    // left, so stepping back three from the original length stays right. For 1234567, the first
    // insertion at 4 gives "1234,567" and the second at 1 gives "1,234,567". A count of three
    // digits or fewer gets no separator.
    for (size_t nAt = strDigits.size(); nAt > 3 && !group.empty();) {
        nAt -= 3;
        strDigits.insert(nAt, group);
    }
    return strDigits;
}

// Unlike Grouped, Count defaults to no grouping. Only exactly 1 takes the singular, so 0 gives "0
// lines".
CString Count(size_t n, const char* pszOne, const char* pszMany, std::string_view group = {})
{
    return Grouped(n, group) + " " + (n == 1 ? pszOne : pszMany);
}

CString LineRange(size_t nFirst, size_t nLast)
{
    return nFirst == nLast ? "line " + std::to_string(nFirst)
                           : "lines " + std::to_string(nFirst) + "-" + std::to_string(nLast);
}

// "line 12 (template line 2): why".
CString LineNoteText(const CLineNote& note)
{
    // A template line of 0 means none is named, so the parenthesis is left out.
    if (note.nTemplateLine == 0)
        return "line " + std::to_string(note.nLine) + ": " + note.strReason;
    return "line " + std::to_string(note.nLine) + " (template line " +
        std::to_string(note.nTemplateLine) + "): " + note.strReason;
}

CString DropNoteText(const CDropNote& note)
{
    return LineRange(note.nFirstLine, note.nLastLine) + ": " + note.Reason();
}

CString Quoted(std::string_view text)
{
    // A sentence shows the start of a long line.
    constexpr size_t kShown = 60;
    // The text is cut by bytes. A 75-byte line shows its first 60 bytes followed by "...", all
    // inside double quotes.
    CString strText(text.substr(0, kShown));
    if (text.size() > kShown)
        strText += "...";
    return "\"" + strText + "\"";
}

const char* EndKey(CParseReport::EEnd eEnd)
{
    switch (eEnd) {
    case CParseReport::EEnd::Mismatch:
        return "mismatch";
    case CParseReport::EEnd::TooFewLines:
        return "too-few-lines";
    case CParseReport::EEnd::TemplateError:
        return "template-error";
    // EndOfData breaks out to the return after the switch, so a value outside the four cases also
    // gives "end-of-data".
    case CParseReport::EEnd::EndOfData:
        break;
    }
    return "end-of-data";
}

// What the fields that never matched tell, or nothing.
CString EmptyFieldsSentence(const CParseReport& report)
{
    CString strText;
    for (const CFieldReport* pField : report.EmptyFields()) {
        // The first field opens with a leading space and later ones are joined by semicolons. The
        // period is added only when some field was named, so with no empty fields the result is
        // empty and can be appended as it stands.
        strText += strText.empty() ? " The field " : "; the field ";
        strText += Quoted(pField->strCaption) + " never matched";
        if (pField->nFirstMissLine != 0)
            strText += " (first at line " + std::to_string(pField->nFirstMissLine) + ")";
    }
    return strText.empty() ? strText : strText + ".";
}

// What the line walk tells of the lines that did not fit, or nothing.
CString NotFittingSentence(const CParseReport& report, std::string_view group)
{
    if (report.nNotFitting == 0)
        return {};
    CString strText = " " +
        Count(report.nNotFitting, "line did not fit its template line",
              "lines did not fit their template lines", group);
    // nNotFitting counts every such line, while notFitting holds only the first ones, so an
    // example line is named only when the list has one.
    if (!report.notFitting.empty())
        strText += "; the first is " + LineNoteText(report.notFitting.front());
    return strText + ".";
}

CString RecordsSentence(const CParseReport& report, const CString& strFrom, std::string_view group)
{
    // A template error replaces the whole sentence, and none of the counts are given.
    if (report.eEnd == CParseReport::EEnd::TemplateError)
        return "No records" + strFrom + ": template line " +
            std::to_string(report.nTemplateErrorLine) +
            " cannot be read by records: " + report.strTemplateError + ".";
    CString strText = Count(report.nRecords, "record", "records", group) + strFrom;
    strText += "; " + Count(report.nSkipped, "line", "lines", group) + " skipped";
    strText += "; " + Count(report.nDropped, "record", "records", group) + " dropped";
    if (!report.dropped.empty())
        strText += ", the first at " + DropNoteText(report.dropped.front());
    return strText + "." + EmptyFieldsSentence(report);
}

void AppendJsonNotes(CString& strJson, const char* pszKey, size_t nCount,
                     const std::vector<CLineNote>& notes)
{
    // The object opens with a comma, so it must follow another member. "count" is the full total,
    // and "first" lists only the notes kept, so it may be shorter.
    strJson += CString(",\"") + pszKey + "\":{\"count\":" + std::to_string(nCount) + ",\"first\":[";
    for (size_t i = 0; i < notes.size(); ++i) {
        strJson += (i > 0 ? ",{\"line\":" : "{\"line\":") + std::to_string(notes[i].nLine) +
            ",\"templateLine\":" + std::to_string(notes[i].nTemplateLine) + ",\"reason\":";
        str::AppendJsonString(strJson, notes[i].strReason);
        strJson += "}";
    }
    strJson += "]}";
}

} // namespace

CString CDropNote::Reason() const
{
    // The shift gives whole mebibytes, rounded down; a limit of 8,388,608 bytes would read "8 MB".
    if (bTooLong)
        return "the record grew past " + Grouped(CRecordWalk::kMaxRecordLines) + " lines or " +
            std::to_string(CRecordWalk::kMaxRecordBytes >> 20) + " MB of values";
    // A break line of 0 marks a record cut short by the end of the data rather than by a line that
    // failed.
    if (nBreakLine == 0)
        return "the data ends before template line " + std::to_string(nTemplateLine);
    return "line " + std::to_string(nBreakLine) + " does not fit template line " +
        std::to_string(nTemplateLine);
}

size_t CParseReport::FirstFaultLine() const
{
    // The order sets which fault wins: the stop first, then the first dropped record (its break
    // line, or its first line when the data ran out). After that comes the first skipped line, but
    // only when record mode formed no record, and last the first line that did not fit.
    if (eEnd == EEnd::Mismatch)
        return nStopLine;
    if (!dropped.empty())
        return dropped.front().nBreakLine != 0 ? dropped.front().nBreakLine
                                               : dropped.front().nFirstLine;
    if (bRecords && nRecords == 0 && !skipped.empty())
        return skipped.front().nLine;
    if (!notFitting.empty())
        return notFitting.front().nLine;
    return 0;
}

std::vector<const CFieldReport*> CParseReport::EmptyFields() const
{
    std::vector<const CFieldReport*> empty;
    // With too few lines or a template error nothing was walked, so every field would show zero
    // values; no field is named empty then.
    if (eEnd == EEnd::TooFewLines || eEnd == EEnd::TemplateError)
        return empty;
    for (const CFieldReport& field : fields) {
        if (field.nValues == 0)
            empty.push_back(&field);
    }
    return empty;
}

CReportBuilder::CReportBuilder(std::vector<CFieldReport> fields, std::vector<CString> templateLines,
                               std::vector<int> nameOf)
    : m_templateLines(std::move(templateLines)), m_nameOf(std::move(nameOf))
{
    m_report.fields = std::move(fields);
    m_report.nTemplateLines = m_templateLines.size();
}

void CReportBuilder::AddWalk(const CWalkStats& stats, const std::vector<size_t>& valueCounts)
{
    CParseReport& r = m_report;
    // All of valueCounts goes into the total, including name indices that no field refers to.
    for (const size_t n : valueCounts)
        r.nValues += n;
    for (size_t i = 0; i < r.fields.size(); ++i) {
        // m_nameOf needs an entry for every field. A negative entry means the field has no name
        // index and takes nothing from the walk.
        const int nName = m_nameOf[i];
        if (nName < 0)
            continue;
        const auto n = static_cast<size_t>(nName);
        if (n < valueCounts.size())
            r.fields[i].nValues += valueCounts[n];
        if (r.fields[i].nFirstMissLine == 0 && n < stats.firstMiss.size() &&
            stats.firstMiss[n] != 0)
            r.fields[i].nFirstMissLine = m_nOffset + stats.firstMiss[n];
    }
    // A stretch with no filled line leaves nLines and nBlankLines as earlier stretches set them.
    // Otherwise, the blank lines counted are those of earlier stretches plus those before this
    // stretch's last filled line, so trailing blank lines are never counted.
    if (stats.nLastFilled != 0) {
        r.nLines = m_nOffset + stats.nLastFilled;
        r.nBlankLines = m_nSkippedTotal + stats.nSkippedBeforeFilled;
    }
    r.nNotFitting += stats.nNotFitting;
    for (const CLineNote& note : stats.notFitting) {
        // The count keeps growing past this point, but only the first kMaxListed notes are kept,
        // with their lines moved into whole-text numbers.
        if (r.notFitting.size() >= CParseReport::kMaxListed)
            break;
        r.notFitting.push_back(note);
        r.notFitting.back().nLine += m_nOffset;
    }
    if (stats.bStopped) {
        // The stop's template line is stored counting from 1, while the walk gives it from 0. The
        // template text stays empty when that index lies outside the template's lines.
        r.eEnd = CParseReport::EEnd::Mismatch;
        r.nStopLine = m_nOffset + stats.nLastFilled;
        r.strStopText.assign(stats.stopText.substr(0, CParseReport::kMaxLineText));
        r.nTemplateLine = stats.nStopTemplateLine + 1;
        if (stats.nStopTemplateLine < m_templateLines.size())
            r.strTemplateText = m_templateLines[stats.nStopTemplateLine];
    }
    // The offsets advance only after this stretch's numbers have been placed, so those numbers are
    // relative to the stretches before it.
    m_nOffset += stats.nLines;
    m_nSkippedTotal += stats.nSkipped;
}

void CReportBuilder::AddColumnValues(const std::vector<size_t>& counts)
{
    // The loop stops at the shorter of the counts and the fields. Counts beyond the fields are
    // left out of the total as well.
    for (size_t i = 0; i < counts.size() && i < m_report.fields.size(); ++i) {
        m_report.fields[i].nValues += counts[i];
        m_report.nValues += counts[i];
    }
}

void CReportBuilder::AddSkipped(size_t nCount, std::vector<CLineNote> notes)
{
    // The whole count is added, but notes are taken only while the list is below kMaxListed.
    // AddDropped follows the same rule.
    m_report.nSkipped += nCount;
    for (CLineNote& note : notes) {
        if (!ListsSkipped())
            break;
        m_report.skipped.push_back(std::move(note));
    }
}

void CReportBuilder::AddDropped(size_t nCount, const std::vector<CDropNote>& notes)
{
    m_report.nDropped += nCount;
    for (const CDropNote& note : notes) {
        if (!ListsDropped())
            break;
        m_report.dropped.push_back(note);
    }
}

void CReportBuilder::TemplateError(size_t nLine, const CString& strError)
{
    // The end kind is simply overwritten, so the call made last decides it.
    m_report.eEnd = CParseReport::EEnd::TemplateError;
    m_report.nTemplateErrorLine = nLine;
    m_report.strTemplateError = strError;
}

namespace {

// The sentence before its control bytes are escaped; group as
// ReportSentence takes it.
CString PlainSentence(const CParseReport& report, std::string_view group)
{
    const CString strFrom = report.strSource.empty() ? CString() : " from " + report.strSource;
    // Record mode has always set its thousands apart.
    if (report.bRecords)
        return RecordsSentence(report, strFrom, group.empty() ? "," : group);
    // In the line walk, short data and a stop each get a sentence of their own. The end of the
    // data, like any other case, falls through to the count summary below.
    switch (report.eEnd) {
    case CParseReport::EEnd::TooFewLines:
        return "No records" + strFrom + ": the template has " +
            Count(report.nTemplateLines, "line", "lines", group) + ", more than the data.";
    case CParseReport::EEnd::Mismatch:
        return "Stopped at line " + std::to_string(report.nStopLine) + " of the data after " +
            Count(report.nRecords, "record", "records", group) + ": the template's line " +
            std::to_string(report.nTemplateLine) + " expects " + Quoted(report.strTemplateText) +
            ", the data has " + Quoted(report.strStopText) + "." + EmptyFieldsSentence(report) +
            NotFittingSentence(report, group);
    case CParseReport::EEnd::EndOfData:
    case CParseReport::EEnd::TemplateError:
        break;
    }
    // For example, 120 records over 400 lines, 15 of them blank, read "120 records (400 lines, 15
    // blank)", then the source, then a period.
    CString strLines = Count(report.nLines, "line", "lines", group);
    if (report.nBlankLines > 0)
        strLines += ", " + Grouped(report.nBlankLines, group) + " blank";
    return Count(report.nRecords, "record", "records", group) + " (" + strLines + ")" + strFrom +
        "." + EmptyFieldsSentence(report) + NotFittingSentence(report, group);
}

// Adds a line of the text report, its control bytes escaped.
void AddLine(CString& strText, const CString& strLine)
{
    // The newline is added after escaping, so it stays a real line break rather than becoming
    // "\n".
    strText += ShownText(strLine);
    strText += "\n";
}

} // namespace

CString ShownText(std::string_view text)
{
    // For example, byte 0x1B becomes "\x1b" and 0x7F becomes "\x7f". Bytes from 0x80 up pass
    // unchanged, so multibyte UTF-8 text is kept. The reserve is only the smallest size the result
    // can have.
    static const char* const kHex = "0123456789abcdef";
    CString strShown;
    strShown.reserve(text.size());
    for (const char ch : text) {
        const auto by = static_cast<unsigned char>(ch);
        if (by == '\\')
            strShown += "\\\\";
        else if (by == '\t')
            strShown += "\\t";
        else if (by == '\r')
            strShown += "\\r";
        else if (by == '\n')
            strShown += "\\n";
        else if (by < 0x20 || by == 0x7F)
            strShown.append("\\x").append(1, kHex[by >> 4]).append(1, kHex[by & 0xF]);
        else
            strShown += ch;
    }
    return strShown;
}

CString ReportSentence(const CParseReport& report, std::string_view group)
{
    // The warning comes first, where the status line does not cut it off.
    const CString strWarning =
        report.strWarning.empty() ? CString() : "Warning: " + report.strWarning + ". ";
    // The warning is escaped together with the rest of the sentence.
    return ShownText(strWarning + PlainSentence(report, group));
}

CString ReportText(const CParseReport& report)
{
    CString strText;
    if (!report.strSource.empty())
        AddLine(strText, "data: " + report.strSource);
    // The counts in the text block are never grouped.
    strText += "lines walked: " + std::to_string(report.nLines) + " (" +
        std::to_string(report.nBlankLines) + " blank passed over)\n";
    if (report.bRecords)
        strText += "mode: records\n";
    strText += "records: " + std::to_string(report.nRecords) + "\n";
    strText += "values: " + std::to_string(report.nValues) + "\n";
    strText += "rows with empty cells: " + std::to_string(report.nRowsWithEmpty) + "\n";
    if (report.bRecords) {
        strText += "lines skipped: " + std::to_string(report.nSkipped) + "\n";
        for (const CLineNote& note : report.skipped)
            AddLine(strText, "  " + LineNoteText(note));
        strText += "records dropped: " + std::to_string(report.nDropped) + "\n";
        for (const CDropNote& note : report.dropped)
            AddLine(strText, "  " + DropNoteText(note));
    } else if (report.nNotFitting > 0) {
        strText += "lines that did not fit: " + std::to_string(report.nNotFitting) + "\n";
        for (const CLineNote& note : report.notFitting)
            AddLine(strText, "  " + LineNoteText(note));
        // The hint appears only in the line walk, and only when some line did not fit.
        strText += "hint: --records skips the lines that do not fit and keeps whole records\n";
    }
    switch (report.eEnd) {
    case CParseReport::EEnd::EndOfData:
        strText += "end: the end of the data\n";
        break;
    case CParseReport::EEnd::TemplateError:
        AddLine(strText,
                "end: template line " + std::to_string(report.nTemplateErrorLine) +
                    " cannot be read by records: " + report.strTemplateError);
        break;
    case CParseReport::EEnd::Mismatch:
        AddLine(strText,
                "end: stopped at data line " + std::to_string(report.nStopLine) +
                    ": template line " + std::to_string(report.nTemplateLine) + " expects " +
                    Quoted(report.strTemplateText) + ", the data has " +
                    Quoted(report.strStopText));
        break;
    case CParseReport::EEnd::TooFewLines:
        // Count is called without a group here, so the template's line count is plain digits.
        strText += "end: the template has " + Count(report.nTemplateLines, "line", "lines") +
            ", more than the data\n";
        break;
    }
    for (const CFieldReport* pField : report.EmptyFields()) {
        CString strLine = "field " + Quoted(pField->strCaption) + ": no value";
        if (pField->nFirstMissLine != 0)
            strLine +=
                " (first missed at data line " + std::to_string(pField->nFirstMissLine) + ")";
        AddLine(strText, strLine);
    }
    if (!report.strWarning.empty())
        AddLine(strText, "warning: " + report.strWarning);
    return strText;
}

CString ReportJson(const CParseReport& report)
{
    CString strJson = "{\"source\":";
    str::AppendJsonString(strJson, report.strSource);
    // The "stop" and "templateError" objects are written only for their own end kinds.
    strJson += ",\"lines\":" + std::to_string(report.nLines) +
        ",\"blankLines\":" + std::to_string(report.nBlankLines) +
        ",\"records\":" + std::to_string(report.nRecords) +
        ",\"values\":" + std::to_string(report.nValues) + ",\"end\":\"" + EndKey(report.eEnd) +
        "\",\"templateLines\":" + std::to_string(report.nTemplateLines);
    if (report.eEnd == CParseReport::EEnd::Mismatch) {
        strJson += ",\"stop\":{\"line\":" + std::to_string(report.nStopLine) + ",\"text\":";
        str::AppendJsonString(strJson, report.strStopText);
        strJson +=
            ",\"templateLine\":" + std::to_string(report.nTemplateLine) + ",\"templateText\":";
        str::AppendJsonString(strJson, report.strTemplateText);
        strJson += "}";
    }
    if (report.eEnd == CParseReport::EEnd::TemplateError) {
        strJson += ",\"templateError\":{\"line\":" + std::to_string(report.nTemplateErrorLine) +
            ",\"text\":";
        str::AppendJsonString(strJson, report.strTemplateError);
        strJson += "}";
    }
    strJson += ",\"fields\":[";
    for (size_t i = 0; i < report.fields.size(); ++i) {
        const CFieldReport& field = report.fields[i];
        strJson += i > 0 ? ",{\"name\":" : "{\"name\":";
        str::AppendJsonString(strJson, field.strName);
        strJson += ",\"caption\":";
        str::AppendJsonString(strJson, field.strCaption);
        strJson += ",\"values\":" + std::to_string(field.nValues) +
            ",\"firstMissLine\":" + std::to_string(field.nFirstMissLine) + "}";
    }
    strJson += "]";
    if (!report.strWarning.empty()) {
        strJson += ",\"warning\":";
        str::AppendJsonString(strJson, report.strWarning);
    }
    strJson += ",\"mode\":\"";
    strJson += report.bRecords ? "records" : "lines";
    strJson += "\",\"rowsWithEmptyCells\":" + std::to_string(report.nRowsWithEmpty);
    // The line walk ends with its notFitting object and closes. Record mode instead writes
    // "skipped" and "dropped", the latter by hand, because a drop note has first, last and break
    // lines where a line note has one.
    if (!report.bRecords) {
        AppendJsonNotes(strJson, "notFitting", report.nNotFitting, report.notFitting);
        return strJson + "}";
    }
    AppendJsonNotes(strJson, "skipped", report.nSkipped, report.skipped);
    strJson += ",\"dropped\":{\"count\":" + std::to_string(report.nDropped) + ",\"first\":[";
    for (size_t i = 0; i < report.dropped.size(); ++i) {
        const CDropNote& note = report.dropped[i];
        strJson += (i > 0 ? ",{\"firstLine\":" : "{\"firstLine\":") +
            std::to_string(note.nFirstLine) + ",\"lastLine\":" + std::to_string(note.nLastLine) +
            ",\"breakLine\":" + std::to_string(note.nBreakLine) +
            ",\"templateLine\":" + std::to_string(note.nTemplateLine) + ",\"reason\":";
        str::AppendJsonString(strJson, note.Reason());
        strJson += "}";
    }
    // This closes the dropped array, the "dropped" object and the top-level object.
    return strJson + "]}}";
}
