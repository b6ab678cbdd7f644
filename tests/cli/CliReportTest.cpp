// What korvane-cli tells besides the table: the parse report, the strict
// exit status, help and version; and --replace for HTML reports.
#include "cli/KorvaneCli.h"

#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs korvane-cli in process through RunTool and checks what it says beyond the table. The parse
// report goes to standard error as plain text or as a single JSON line. --strict turns a parse
// that stops early, cuts a value or drops a record into exit status 3, while the table is still
// written. Usage errors give status 2, and an HTML output is refused with status 1 unless
// --replace is given. The fixture's template ends each record with a "--" line, and every Args
// call rewrites d.txt with new data while keeping that template.
class CliReportTest : public ::testing::Test
{
protected:
    // Only the template and data options; each test appends its own flags to the returned vector.
    std::vector<std::string> Args(const std::string& strData) const
    {
        return {"--template", m_strTemplate, "--data", m_dir.Write("d.txt", strData)};
    }

    // Declared before m_strTemplate because that member's initializer writes through m_dir, and
    // members are built in declaration order.
    CTempDir m_dir;
    std::string m_strTemplate = m_dir.Write("t.txt", "Name: <$$name$$>\r\nMail: <$$mail$$>\r\n--");
};

} // namespace

TEST_F(CliReportTest, StrictExitsThreeWhenTheParseStopsAndTheReportSaysWhere)
{
    std::vector<std::string> args =
        Args("Name: a\r\nMail: a@x\r\n--\r\nName: b\r\nMail: b@x\r\nNotes\r\n");
    args.insert(args.end(), {"--report", "--strict"});
    const CCliRun stopped = RunTool(args);
    EXPECT_EQ(stopped.nStatus, 3);
    // Both records are still printed even though the parse stopped; only the exit status and the
    // report show the stop.
    EXPECT_EQ(stopped.strOut, "a\ta@x\nb\tb@x\n"); // the output is written as usual
    EXPECT_NE(stopped.strErr.find("stopped at data line 6: template line 3 expects \"--\", the "
                                  "data has \"Notes\""),
              std::string::npos)
        << stopped.strErr;

    args = Args("Name: a\r\nMail: a@x\r\n--\r\n");
    args.insert(args.end(), {"--report=json", "--strict"});
    const CCliRun good = RunTool(args);
    EXPECT_EQ(good.nStatus, 0);
    // The JSON report starts at the first byte of standard error and, per the newline count below,
    // takes exactly one line.
    EXPECT_EQ(good.strErr.rfind("{\"source\":", 0), 0u) << good.strErr;
    EXPECT_NE(good.strErr.find("\"records\":1,\"values\":2,\"end\":\"end-of-data\""),
              std::string::npos);
    EXPECT_EQ(std::count(good.strErr.begin(), good.strErr.end(), '\n'), 1);

    // No row at all is a short parse too; without --strict the status is 0.
    EXPECT_EQ(RunTool(Args("nothing here\r\nat all\r\nhere")).nStatus, 0);
    args = Args("nothing here\r\nat all\r\nhere");
    args.push_back("--strict");
    EXPECT_EQ(RunTool(args).nStatus, 3);
}

TEST_F(CliReportTest, StrictCatchesLinesThatDidNotFitAndRecordsDropped)
{
    // The line walk: a value cut short at a byte outside Allowed Chars.
    const std::string strData = "Name: a\r\nMail: a+b@x\r\n--\r\nName: b\r\nMail: b@x\r\n--\r\n";
    std::vector<std::string> args = Args(strData);
    args.insert(args.end(), {"--report", "--strict"});
    const CCliRun cut = RunTool(args);
    EXPECT_EQ(cut.nStatus, 3);
    // In line mode the cut value is kept as "a"; the second record is whole.
    EXPECT_EQ(cut.strOut, "a\ta\nb\tb@x\n");
    EXPECT_NE(
        cut.strErr.find("line 2 (template line 2): \"mail\" stopped at \"+\": \"+\" is not in "
                        "Allowed Chars"),
        std::string::npos)
        << cut.strErr;

    // Record mode: the record with the cut value is dropped and said; a
    // template record mode cannot read is refused, its line named.
    args.push_back("--records");
    const CCliRun records = RunTool(args);
    EXPECT_EQ(records.nStatus, 3);
    // Only the second record is output, because the first, with its cut value, is dropped.
    EXPECT_EQ(records.strOut, "b\tb@x\n");
    EXPECT_NE(
        records.strErr.find("records dropped: 1\n  line 1: line 2 does not fit template line 2"),
        std::string::npos)
        << records.strErr;
    // The second line of this template holds only a placeholder, which record mode cannot read. It
    // is refused as a usage-class error (status 2) before anything is written.
    const std::string strBad = m_dir.Write("bad.txt", "Name: <$$name$$>\r\n<$$?$$>\r\n");
    const CCliRun bad =
        RunTool({"--records", "--template", strBad, "--data", m_dir.Write("d2.txt", strData)});
    EXPECT_EQ(bad.nStatus, 2);
    EXPECT_EQ(bad.strOut, "");
    EXPECT_NE(
        bad.strErr.find("\"" + strBad + "\" cannot be read by records: line 2: the line marker"),
        std::string::npos)
        << bad.strErr;
}

TEST_F(CliReportTest, HelpAndVersion)
{
    const CCliRun help = RunTool({"--help"});
    EXPECT_EQ(help.nStatus, 0);
    for (const char* pszOption :
         {"--template", "--data", "--start-tag", "--end-tag", "--allowed-chars", "--crcl",
          "--records", "--join", "--output", "--format", "--header", "--replace", "--report",
          "--strict", "--version", "XML", "Exit status", "Examples"})
        EXPECT_NE(help.strOut.find(pszOption), std::string::npos) << pszOption;
    const CCliRun version = RunTool({"-V"});
    EXPECT_EQ(version.nStatus, 0);
    EXPECT_EQ(version.strOut, "korvane-cli (Korvane) 2.5\n");
    // An unknown --report value and a value given to --strict are usage errors. Status 2 rather
    // than 1 shows they are caught before the missing files t and d are opened.
    EXPECT_EQ(RunTool({"--report=xml", "--template", "t", "--data", "d"}).nStatus, 2);
    EXPECT_EQ(RunTool({"--strict=1", "--template", "t", "--data", "d"}).nStatus, 2);
}

TEST_F(CliReportTest, ReplaceStartsANewHtmlReport)
{
    const std::string strReport = m_dir.File("r.html");
    std::vector<std::string> args = Args("Name: a\r\nMail: a@x\r\n--\r\n");
    args.insert(args.end(), {"-o", strReport});
    ASSERT_EQ(RunTool(args).nStatus, 0);
    // Each run adds one row, so the second run leaves a count of two.
    ASSERT_EQ(RunTool(args).nStatus, 0);
    EXPECT_EQ(CTempDir::Read(strReport).substr(8, 10), "<!000002>\n");
    args.push_back("--replace");
    ASSERT_EQ(RunTool(args).nStatus, 0);
    EXPECT_EQ(CTempDir::Read(strReport).substr(8, 10), "<!000001>\n");

    // Another file is replaced only when asked.
    const std::string strOther = m_dir.Write("other.html", "<p>mine</p>");
    std::vector<std::string> other = Args("Name: a\r\nMail: a@x\r\n--\r\n");
    other.insert(other.end(), {"-o", strOther});
    // other.html is not a report, so adding to it fails with status 1 and the file keeps its text.
    EXPECT_EQ(RunTool(other).nStatus, 1);
    EXPECT_EQ(CTempDir::Read(strOther), "<p>mine</p>");
    other.push_back("--replace");
    const CCliRun replaced = RunTool(other);
    EXPECT_EQ(replaced.nStatus, 0) << replaced.strErr;
    EXPECT_EQ(CTempDir::Read(strOther).substr(8, 10), "<!000001>\n");
    // --replace is for HTML only.
    other.back() = "--header";
    other.push_back("--replace");
    other[other.size() - 3] = m_dir.File("x.txt");
    EXPECT_EQ(RunTool(other).nStatus, 2);
}

TEST_F(CliReportTest, AReportThatWouldLoseTextIsRefusedUnlessReplaced)
{
    const std::string strReport = m_dir.File("r.html");
    std::vector<std::string> args = Args("Name: a\r\nMail: a@x\r\n--\r\n");
    args.insert(args.end(), {"-o", strReport});
    ASSERT_EQ(RunTool(args).nStatus, 0);
    // Text appended after the closing tag of a report the tool wrote itself.
    const std::string strNoted = CTempDir::Read(strReport) + "\n<P>Checked on Monday.</P>\n";
    m_dir.Write("r.html", strNoted);
    const CCliRun refused = RunTool(args);
    EXPECT_EQ(refused.nStatus, 1);
    // The whole of standard error is compared: one line that ends with a newline.
    EXPECT_EQ(refused.strErr,
              "korvane-cli: Cannot add to \"" + strReport +
                  "\": it does not end with \"</HTML>\" as a report does (text "
                  "follows the end of the report, or the end is missing); it was "
                  "left unchanged.\n");
    EXPECT_EQ(CTempDir::Read(strReport), strNoted);
    args.push_back("--replace");
    ASSERT_EQ(RunTool(args).nStatus, 0);
    EXPECT_EQ(CTempDir::Read(strReport).substr(8, 10), "<!000001>\n");
}
