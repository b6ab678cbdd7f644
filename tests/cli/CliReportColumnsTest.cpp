// korvane-cli adds rows to an HTML report only under the report's own
// captions: a table of other columns is refused unless --replace.
#include "cli/KorvaneCli.h"

#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// Checks that a second run may add rows to an HTML report only when its template yields the same
// captions in the same order. Every call of the args lambda rewrites t.txt and d.txt, so each run
// reads one fresh data record. After two matching runs the report holds two rows. Two templates
// are then refused, each leaving the file byte for byte as it was: one adds a third column and one
// renames name to login. Only --replace starts the report again, with one row and the new
// captions.
TEST(CliReportColumnsTest, AReportWithOtherColumnsIsRefusedUnlessReplaced)
{
    CTempDir dir;
    const std::string strReport = dir.File("r.html");
    const auto args = [&](const std::string& strTemplate) {
        return std::vector<std::string>{"--template", dir.Write("t.txt", strTemplate),
                                        "--data",     dir.Write("d.txt", "Name: a\r\nMail: b\r\n"),
                                        "-o",         strReport};
    };
    ASSERT_EQ(RunTool(args("Name: <$$name$$>\r\nMail: <$$mail$$>")).nStatus, 0);
    // Kept from the first run, which also held a count of one. So the final EXPECT_NE shows that
    // --replace wrote the new captions and did not bring back the first report.
    const std::string strOld = CTempDir::Read(strReport);
    // The same captions: the rows are added as before.
    ASSERT_EQ(RunTool(args("Name: <$$name$$>\r\nMail: <$$mail$$>")).nStatus, 0);
    // The ten bytes at offset 8 are the six-digit row count of the report: one row per run, two
    // runs here.
    EXPECT_EQ(CTempDir::Read(strReport).substr(8, 10), "<!000002>\n");

    for (const char* pszTemplate : {"Name: <$$name$$>\r\nMail: <$$mail$$>\r\n<$$note$$>",
                                    "Name: <$$login$$>\r\nMail: <$$mail$$>"}) {
        SCOPED_TRACE(pszTemplate);
        const std::string strBefore = CTempDir::Read(strReport);
        const CCliRun refused = RunTool(args(pszTemplate));
        EXPECT_EQ(refused.nStatus, 1);
        // rfind with start 0 matches only at position 0, so the check is that standard error
        // begins with this text. The table's own columns, which differ for each template, are left
        // out of the compared prefix.
        EXPECT_EQ(refused.strErr.rfind("korvane-cli: Cannot add to \"" + strReport +
                                           "\": the report has other columns (its columns: "
                                           "\"name\", \"mail\"; the table's: ",
                                       0),
                  0u)
            << refused.strErr;
        EXPECT_EQ(CTempDir::Read(strReport), strBefore);
    }
    std::vector<std::string> replace = args("Name: <$$login$$>\r\nMail: <$$mail$$>");
    replace.push_back("--replace");
    ASSERT_EQ(RunTool(replace).nStatus, 0);
    EXPECT_EQ(CTempDir::Read(strReport).substr(8, 10), "<!000001>\n");
    EXPECT_NE(CTempDir::Read(strReport).find(">login</FONT>"), std::string::npos);
    EXPECT_NE(strOld, CTempDir::Read(strReport));
}
