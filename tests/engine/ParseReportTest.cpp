// The report of a parse: what the walk did, where it stopped and why, and
// the fields that captured nothing, in the one sentence the window shows.
#include "engine/ParseReport.h"

#include "support/TempDir.h"
#include "engine/ParseCommand.h"
#include "engine/StreamedParse.h"
#include "framework/ListCtrl.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Accepts every call and keeps nothing, so a run through it yields only the report.
class CNullRowSink final : public IRowSink
{
public:
    bool BeginRows(const std::vector<CTableColumn>&) override { return true; }
    bool AddRow(const std::string_view*, int) override { return true; }
    bool EndRows() override { return true; }
};

// Runs the parse the way the window does, into a fresh result list with the default settings, and
// hands back the report.
CParseReport WindowReport(const CString& strTemplate, const CString& strData)
{
    CListCtrl list;
    InitResultList(list);
    CString strLast;
    CParseReport report;
    RunParse(list, DefaultParseSettings(), strTemplate, strData, strLast, &report);
    return report;
}

// The report of the command line for the bytes of a data file.
CParseReport FileReport(const CString& strTemplate, const std::string& strBytes)
{
    // The data is written to a temporary file, and a piece size of 7 cuts even these short texts
    // into many pieces, so line numbers have to stay right across the cuts.
    const CTempDir dir;
    const std::string strPath = dir.Write("data.txt", strBytes);
    CStreamedParse parse(DefaultParseSettings(), strTemplate);
    parse.SetPieceSize(7);
    CNullRowSink sink;
    CString strError;
    CParseReport report;
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a value.
    EXPECT_TRUE(parse.Run(strPath, sink, strError, &report)) << strError;
    return report;
}

// Three template lines, the last of them a literal separator line with no placeholder.
const char* const kRecord = "Name: <$$name$$>\r\nMail: <$$mail$$>\r\n-----";

} // namespace

TEST(ParseReport, SaysHowTheWalkEnded)
{
    // A template, the data and the sentence of the report.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {kRecord, "Name: ann\r\nMail: a@x\r\n-----\r\nName: bob\r\nMail: b@x\r\n-----\r\n",
         "2 records (6 lines)."},
        {kRecord, "\r\n\r\nName: ann\r\n\r\nMail: a@x\r\n-----\r\n\r\n\r\n",
         "1 record (6 lines, 3 blank)."},
        {kRecord, "Name: ann\r\nMail: a@x\r\n-----\r\nName: bob\r\nMail: b@x\r\nNotes: x\r\n",
         "Stopped at line 6 of the data after 2 records: the template's line 3 expects "
         "\"-----\", the data has \"Notes: x\"."},
        {kRecord, "Name: ann\r\nMail: a@x",
         "No records: the template has 3 lines, more than the data."},
        {kRecord, "Name: ann\r\nMail: !\r\n-----\r\nName: bob\r\nMail: !!\r\n-----",
         "2 records (6 lines). The field \"mail\" never matched (first at line 2). 2 lines did "
         "not fit their template lines; the first is line 2 (template line 2): \"mail\" stopped "
         "at \"!\": \"!\" is not in Allowed Chars."},
        {"<$$id$$> <$$user$$>", "1 ann\r\n2\r\n3 cy",
         "3 records (3 lines). 1 line did not fit its template line; the first is line 2 "
         "(template line 1): \"user\" has no value at the end of the line."},
        {"<$$a$$>", "", "0 records (0 lines). The field \"a\" never matched."},
    };
    // Each sentence comes from a run through the window path.
    for (const auto& [pszTemplate, pszData, pszSentence] : cases)
        EXPECT_EQ(ReportSentence(WindowReport(pszTemplate, pszData)), pszSentence) << pszData;

    const CParseReport partial = WindowReport("<$$id$$> <$$user$$>", "1 ann\r\n2\r\n3 cy");
    ASSERT_EQ(partial.fields.size(), 2u);
    EXPECT_EQ(partial.fields[1].nValues, 2u);
    EXPECT_EQ(partial.fields[1].nFirstMissLine, 2u);
    EXPECT_EQ(partial.nValues, 5u);
}

TEST(ParseReport, DataLinesAreNumberedAsTheLoadedTextShowsThem)
{
    // Line ends of each kind, leading blank lines (the loaded text keeps
    // those after its first non-blank byte, not those before) and UTF-16.
    const std::string strLines[] = {"Name: ann", "Mail: a@x", "Notes"};
    for (const char* pszEnd : {"\r\n", "\n", "\r"}) {
        std::string strData = std::string(pszEnd) + pszEnd + "  " + pszEnd;
        for (const std::string& strLine : strLines)
            strData += strLine + pszEnd;
        const CParseReport report = FileReport(kRecord, strData);
        EXPECT_EQ(report.eEnd, CParseReport::EEnd::Mismatch);
        EXPECT_EQ(report.nStopLine, 4u) << "line ends " << (pszEnd[0] == '\r' ? "CR..." : "LF");
        EXPECT_EQ(report.nTemplateLine, 3u);
        EXPECT_EQ(report.strStopText, "Notes");
    }
    std::string strUtf16 = "\xFF\xFE";
    for (const char ch : std::string("\r\nName: ann\r\nMail: a@x\r\n-\r\n"))
        strUtf16 += std::string(1, ch) + '\0';
    const CParseReport utf16 = FileReport(kRecord, strUtf16);
    EXPECT_EQ(utf16.eEnd, CParseReport::EEnd::Mismatch);
    EXPECT_EQ(utf16.nStopLine, 3u);
}

TEST(ParseReport, JsonHoldsEveryFigure)
{
    CParseReport report = WindowReport(kRecord, "Name: a\"b\r\nMail: x\r\n--\r\n");
    report.strSource = "d.txt";
    EXPECT_EQ(ReportJson(report),
              "{\"source\":\"d.txt\",\"lines\":3,\"blankLines\":0,\"records\":1,\"values\":2,"
              "\"end\":\"mismatch\",\"templateLines\":3,\"stop\":{\"line\":3,\"text\":\"--\","
              "\"templateLine\":3,\"templateText\":\"-----\"},\"fields\":[{\"name\":"
              "\"<$$name$$>\",\"caption\":\"name\",\"values\":1,\"firstMissLine\":0},{\"name\":"
              "\"<$$mail$$>\",\"caption\":\"mail\",\"values\":1,\"firstMissLine\":0}],"
              "\"mode\":\"lines\",\"rowsWithEmptyCells\":0,\"notFitting\":{\"count\":1,\"first\":"
              "[{\"line\":1,\"templateLine\":1,\"reason\":\"\\\"name\\\" stopped at \\\"\\\"\\\": "
              "\\\"\\\"\\\" is not in Allowed Chars\"}]}}");
}

// Each form of the report (field, sentence, text and JSON) has to carry the same warning.
TEST(ParseReport, ATemplateWithoutPlaceholderIsWarnedOfInEveryForm)
{
    // Tags, a template, and what the warning adds after naming the tags
    // (nullptr: no warning).
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"<$$", "$$>", "A: <$$a$$>", nullptr},
        {"<$$", "$$>", "", ": the template is empty"},
        {"<$$", "$$>", "\r\n", ": the template is empty"},
        {"<$$", "", "A: <$$a", ": a tag is empty"},
        {"<$$", "$$>", "A: <$$a", ": no start tag is closed by the end tag"},
        {"<$$", "$$>", "A: a", ""},
    };
    for (const auto& [pszStart, pszEnd, pszTemplate, pszAdded] : cases) {
        // Only the tags change; the data is always the one line "A: 1".
        CParseSettings settings = DefaultParseSettings();
        settings.strStartTag = pszStart;
        settings.strEndTag = pszEnd;
        CListCtrl list;
        InitResultList(list);
        CString strLast;
        CParseReport report;
        RunParse(list, settings, pszTemplate, "A: 1\r\n", strLast, &report);
        // With a placeholder present, the JSON has no "warning" key at all.
        if (pszAdded == nullptr) {
            EXPECT_EQ(report.strWarning, "") << pszTemplate;
            EXPECT_EQ(ReportJson(report).find("warning"), CString::npos);
            continue;
        }
        // The message names both tags and then adds the case's cause; it adds nothing when the
        // template simply holds no start tag.
        const CString strWarning =
            CString("the template has no placeholder with the start tag \"") + pszStart +
            "\" and the end tag \"" + pszEnd + "\"" + pszAdded;
        EXPECT_EQ(report.strWarning, strWarning) << pszTemplate;
        // rfind from position 0 checks that the sentence begins with the warning.
        EXPECT_EQ(ReportSentence(report).rfind("Warning: " + strWarning + ". ", 0), 0u);
        EXPECT_NE(ReportText(report).find("\nwarning: " + strWarning + "\n"), CString::npos);
        EXPECT_NE(ReportJson(report).find(",\"warning\":\"the template has no placeholder"),
                  CString::npos);
    }
}

TEST(ParseReport, ControlBytesOfTheDataAreShownEscaped)
{
    // Tab, CR and LF show as backslash letters and other control bytes as \x with two hex digits.
    // A literal backslash is doubled, so a typed "\x1b" cannot pass for an escaped byte. UTF-8
    // bytes pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"\x1b[2J\a", "\\x1b[2J\\x07"},
        {"C:\\x1b \x7f", "C:\\\\x1b \\x7f"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [pszText, pszShown] : cases)
        EXPECT_EQ(ShownText(pszText), pszShown);
    // A stop at a line with an escape sequence, a bell and a tab.
    const CParseReport report =
        FileReport("Name: <$$name$$>\r\nMail: x", "Name: a\r\nMail: \x1b]0;pwned\a\tz\r\n");
    // Both forms must quote the stopping line escaped and hold no raw ESC or BEL byte.
    for (const CString& strShown : {ReportText(report), ReportSentence(report)}) {
        EXPECT_NE(strShown.find("\"Mail: \\x1b]0;pwned\\x07\\tz\""), CString::npos) << strShown;
        EXPECT_EQ(strShown.find_first_of("\x1b\a"), CString::npos);
    }
}
