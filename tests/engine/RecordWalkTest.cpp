// The record walk: the worked examples and the faults of templates through
// the engine and through the plain reference; the two compared on seeded
// random cases; the walk in pieces against one walk of the whole text; and
// what the report says of lines skipped and records dropped.
#include "support/DumpSink.h"
#include "support/RandomRecordCase.h"
#include "support/RecordCaseRun.h"
#include "support/ReferenceRecordWalk.h"
#include "engine/StreamedParse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* const kAllowed = "0-9-a-z-A-Z-@-.-:-/-_";

CRecordCase DefaultCase(const CString& strTemplate, const CString& strData)
{
    return CRecordCase{"<$$", "$$>", kAllowed, ", ", strTemplate, strData};
}

} // namespace

TEST(RecordWalk, WorkedExamplesByTheEngineAndTheReference)
{
    struct CExample
    {
        const char* pszTemplate;
        const char* pszData;
        const char* pszExpected;
    };
    const CExample examples[] = {
        // A line fits only when it is wholly accounted for.
        {"Total: <$$n{$$0-9$$}$$> items",
         "Total:   5    items\r\nTotal: 6 items left\r\nTotal:7 items\r\nsubtotal 8",
         "columns: n\nrow: 5\nrow: 7\nskipped: 2 4\n"},
        // Template white space matches none only where no word is cut.
        {"inet <$$addr$$> <$$_{$$*$$}$$>",
         "inet6 ::1/128 scope host\r\ninet 10.0.0.1/8 scope host lo",
         "columns: addr\nrow: 10.0.0.1/8\nskipped: 1\n"},
        // Empty values where literal text follows at once.
        {"<$$user{$$^:$$}$$>:<$$_{$$^:$$}$$>:<$$uid{$$0-9$$}$$>:<$$gid{$$0-9$$}$$>:"
         "<$$gecos{$$^:$$}$$>:<$$home{$$^:$$}$$>:<$$shell{$$*$$}$$>",
         "root:x:0:0:root:/root:/bin/bash\r\n_apt:x:42:65534::/nonexistent:/usr/sbin/nologin",
         "columns: user uid gid gecos home shell\n"
         "row: root|0|0|root|/root|/bin/bash\n"
         "row: _apt|42|65534||/nonexistent|/usr/sbin/nologin\nskipped:\n"},
        // A labelled value empty at the end of its line; a broken record.
        {"SysName : <$$name$$>\r\n<$$port$$> <$$mac$$>",
         "SysName :\r\nGi0/1 aa:bb\r\nSysName : core1\r\n-----\r\nGi0/2 cc:dd",
         "columns: name port mac\nrow: |Gi0/1|aa:bb\nskipped: 4 5\n"
         "dropped: 3-3 at 4, template line 2\n"},
        // Optional lines.
        {"Start-Date: <$$start{$$*$$}$$>\r\nCommandline: <$$cmd{$$*$$}$$>\r\n"
         "<$$?$$>Install: <$$install{$$*$$}$$>\r\n<$$?$$>Upgrade: <$$upgrade{$$*$$}$$>\r\n"
         "End-Date: <$$end{$$*$$}$$>",
         "Start-Date: 2024-01-02  10:00:00\r\nCommandline: apt-get install a\r\n"
         "Install: a:amd64 (1.0)\r\nEnd-Date: 2024-01-02  10:00:05\r\n\r\n"
         "Start-Date: 2024-01-03  11:00:00\r\nCommandline: apt-get upgrade\r\n"
         "Upgrade: b:amd64 (1.0, 1.1)\r\nEnd-Date: 2024-01-03  11:00:09",
         "columns: start cmd install upgrade end\n"
         "row: 2024-01-02  10:00:00|apt-get install a|a:amd64 (1.0)||2024-01-02  10:00:05\n"
         "row: 2024-01-03  11:00:00|apt-get upgrade||b:amd64 (1.0, 1.1)|2024-01-03  11:00:09\n"
         "skipped:\n"},
        // A broken record is dropped; its breaking line may begin the next.
        {"BEGIN <$$id$$>\r\nvalue <$$v$$>\r\nEND",
         "BEGIN 1\r\nvalue a\r\nBEGIN 2\r\nvalue b\r\nEND\r\nnoise\r\nBEGIN 3\r\nEND",
         "columns: id v\nrow: 2|b\nskipped: 6 8\ndropped: 1-2 at 3, template line 3\n"
         "dropped: 7-7 at 8, template line 2\n"},
        // Alternatives.
        {"<$$mon$$> <$$day$$> <$$time$$> <$$host$$> <$$prog{$$^[:$$}$$>[<$$pid$$>]: "
         "<$$msg{$$*$$}$$>\r\n"
         "<$$|$$><$$mon$$> <$$day$$> <$$time$$> <$$host$$> <$$prog{$$^[:$$}$$>: <$$msg{$$*$$}$$>",
         "Mar  3 10:00:01 host1 sshd[4242]: session opened for bob\r\n"
         "Mar  3 10:00:02 host1 kernel: eth0 link up",
         "columns: mon day time host prog pid msg\n"
         "row: Mar|3|10:00:01|host1|sshd|4242|session opened for bob\n"
         "row: Mar|3|10:00:02|host1|kernel||eth0 link up\nskipped:\n"},
        // Any text up to where the next literal text first matches.
        {"[<$$time$$>] <$$program{$$*$$}$$> - <$$host{$$*$$}$$>:<$$port$$> <$$rest{$$*$$}$$>",
         "[10:00:01] chrome.exe *64 - example.net:443 open through proxy\r\n"
         "[10:00:02] my-tool - a.b.c:80 close, 10 bytes sent",
         "columns: time program host port rest\n"
         "row: 10:00:01|chrome.exe *64|example.net|443|open through proxy\n"
         "row: 10:00:02|my-tool|a.b.c|80|close, 10 bytes sent\nskipped:\n"},
        // Repeated lines in any order and number; a field captured twice.
        {"<$$idx{$$0-9$$}$$>: <$$name{$$^:$$}$$>: <$$_{$$*$$}$$>\r\n"
         "<$$*$$>inet <$$inet$$> <$$_{$$*$$}$$>\r\n<$$*$$>inet6 <$$inet6$$> <$$_{$$*$$}$$>\r\n"
         "<$$*$$>valid_lft <$$_{$$*$$}$$>",
         "1: lo: <LOOPBACK,UP> mtu 65536\r\n    inet 127.0.0.1/8 scope host lo\r\n"
         "       valid_lft forever preferred_lft forever\r\n    inet6 ::1/128 scope host\r\n"
         "       valid_lft forever preferred_lft forever\r\n2: eth0: <UP> mtu 1500\r\n"
         "    inet6 fd00::2/64 scope global\r\n       valid_lft forever preferred_lft forever\r\n"
         "    inet6 fe80::1/64 scope link\r\n       valid_lft forever preferred_lft forever",
         "columns: idx name inet inet6\nrow: 1|lo|127.0.0.1/8|::1/128\n"
         "row: 2|eth0||fd00::2/64, fe80::1/64\nskipped:\n"},
        // A repeated line yields to the line after it, and to a record's
        // first line.
        {"BEGIN <$$id$$>\r\n<$$*$$><$$_{$$*$$}$$>\r\nEND <$$n$$>",
         "BEGIN 1\r\nfoo\r\nEND bar\r\nBEGIN 2\r\nbaz\r\nBEGIN 3\r\nEND 8",
         "columns: id n\nrow: 1|bar\nrow: 3|8\nskipped:\ndropped: 4-5 at 6, template line 3\n"},
        // Header values carried down until the header line fits again.
        {"<$$=$$>Vlan <$$vlan$$>\r\n<$$mac$$> <$$port$$>",
         "Mac Address Table\r\nVlan 10\r\naa:bb Gi0/1\r\ncc:dd Gi0/2\r\nVlan 20\r\nee:ff Gi0/3",
         "columns: vlan mac port\nrow: 10|aa:bb|Gi0/1\nrow: 10|cc:dd|Gi0/2\n"
         "row: 20|ee:ff|Gi0/3\nskipped: 1\n"},
        // Rows of their own, the record's values in each.
        {"<$$proto{$$A-Z$$}$$> <$$net$$> [<$$ad{$$0-9$$}$$>/<$$metric{$$0-9$$}$$>] via "
         "<$$hop$$>\r\n<$$+$$>[<$$ad{$$0-9$$}$$>/<$$metric{$$0-9$$}$$>] via <$$hop$$>",
         "S 10.0.2.0/24 [1/0] via 192.0.2.9\r\n  [1/0] via 192.0.2.10\r\n"
         "O 10.0.3.0/24 [110/20] via 192.0.2.1",
         "columns: proto net ad metric hop\nrow: S|10.0.2.0/24|1|0|192.0.2.9\n"
         "row: S|10.0.2.0/24|1|0|192.0.2.10\nrow: O|10.0.3.0/24|110|20|192.0.2.1\nskipped:\n"},
    };
    for (const CExample& example : examples) {
        const CRecordCase c = DefaultCase(example.pszTemplate, example.pszData);
        EXPECT_EQ(DumpRecordRun(ReferenceRecordWalk(c.strData, c.strTemplate, c.strStart, c.strEnd,
                                                    c.strAllowed, c.strJoin)),
                  example.pszExpected)
            << "reference: " << example.pszTemplate;
        EXPECT_EQ(DumpRecordRun(EngineRecordRun(c)), example.pszExpected)
            << "engine: " << example.pszTemplate;
    }
}

TEST(RecordWalk, TemplateFaultsNameTheFirstLineAtFault)
{
    const struct
    {
        const char* pszTemplate;
        size_t nLine;
    } cases[] = {
        {"a <$$x$$>\r\n <$$?$$>  ", 2},                        // a marker alone
        {"a <$$x$$>\r\n\r\nb <$$*$$> <$$y$$>", 3},             // a marker not at the start
        {"<$$?$$>a <$$x$$> <$$?$$>\r\n<$$?$$>", 1},            // a second marker
        {"  \r\n<$$|$$>a <$$x$$>\r\nb <$$y$$>", 2},            // "|" first
        {"a <$$x$$>\r\n<$$x{$$*$$}$$><$$y$$>", 2},             // any text, then a field
        {"a <$$x$$>\r\n<$$*$$><$$x{$$*$$}$$> <$$y$$>", 0},     // white space between them
        {"<$$=$$><$$x{$$*$$}$$>\r\n<$$|$$><$$y{$$*$$}$$>", 0}, // a field may follow a marker
    };
    for (const auto& c : cases) {
        const CRecordCase rc = DefaultCase(c.pszTemplate, "a 1\r\nb 2");
        const CReferenceRecordRun run =
            ReferenceRecordWalk(rc.strData, rc.strTemplate, rc.strStart, rc.strEnd, kAllowed, ", ");
        EXPECT_EQ(run.nErrorLine, c.nLine) << c.pszTemplate;
        const CStreamedParse parse(RecordSettings(rc), rc.strTemplate);
        EXPECT_EQ(parse.GetTemplateErrorLine(), c.nLine) << c.pszTemplate;
    }
}

TEST(RecordWalk, AgreesWithTheReferenceOnRandomInput)
{
    CRecordCaseGenerator generator(20261213);
    int nFailures = 0;
    for (int i = 0; i < 4000 && nFailures < 3; ++i) {
        const CRecordCase c = generator.Next();
        const std::string strExpected = DumpRecordRun(ReferenceRecordWalk(
            c.strData, c.strTemplate, c.strStart, c.strEnd, c.strAllowed, c.strJoin));
        const std::string strActual = DumpRecordRun(EngineRecordRun(c));
        if (strActual != strExpected) {
            ++nFailures;
            ADD_FAILURE() << "case " << i << ": " << Describe(c) << "\nreference:\n"
                          << strExpected << "engine:\n"
                          << strActual;
        }
    }
}

TEST(RecordWalk, PiecesGiveTheRowsAndReportOfOneWalk)
{
    // Pieces down to single lines, the walk that knows meeting the guessing
    // walk early, late (few marks) or never (one mark); rows formatted on
    // the workers or taken as cells.
    CRecordCaseGenerator generator(7331);
    std::mt19937 rng(99);
    int nFailures = 0;
    for (int i = 0; i < 1200 && nFailures < 3; ++i) {
        const CRecordCase c = generator.Next();
        const CStreamedParse check(RecordSettings(c), c.strTemplate);
        if (check.HasTemplateError())
            continue;
        const bool bFormatter = rng() % 2 == 0;
        const std::string strWhole = RecordPieceDump(c, 0, 0, bFormatter);
        const std::uint64_t nPieceSize = 1 + rng() % 48;
        const size_t nMarks = rng() % 3 == 0 ? 1 + rng() % 3 : 0;
        const std::string strPieces = RecordPieceDump(c, nPieceSize, nMarks, bFormatter);
        if (strPieces != strWhole) {
            ++nFailures;
            ADD_FAILURE() << "case " << i << ", pieces of " << nPieceSize << " bytes, " << nMarks
                          << " marks: " << Describe(c) << "\none piece:\n"
                          << strWhole << "\npieces:\n"
                          << strPieces;
        }
    }
}

TEST(RecordWalk, TheReportSaysWhatWasSkippedAndDroppedAndWhy)
{
    CParseSettings settings = DefaultParseSettings();
    settings.bRecords = true;
    const CString strTemplate = "SysName : <$$name$$>\r\n<$$port$$> <$$mac$$>";
    const CString strData = "SysName :\r\nGi0/1 aa:bb\r\nSysName : core1\r\n-----\r\n\r\n"
                            "SysName : edge\r\nGi0/2 cc:dd\r\nGi0/3 ee+ff\r\n";
    CStreamedParse parse(settings, strTemplate);
    // A bound of one line a record drops every record of two.
    for (const size_t nBound : {0, 1}) {
        parse.SetRecordLimits(0, nBound);
        std::string strRows;
        CDumpSink sink(strRows);
        sink.BeginRows(parse.GetColumns());
        CString strError;
        CParseReport report;
        ASSERT_TRUE(parse.RunText(strData, parse.GetColumnCount(), sink, strError, &report));
        report.strSource = "d.txt";
        if (nBound == 1) {
            EXPECT_EQ(strRows, "");
            ASSERT_FALSE(report.dropped.empty());
            EXPECT_EQ(report.dropped.front().Reason(),
                      "the record grew past 100,000 lines or 64 MB of values");
            continue;
        }
        EXPECT_EQ(strRows, "|Gi0/1|aa:bb\nedge|Gi0/2|cc:dd\n");
        EXPECT_EQ(ReportSentence(report),
                  "2 records from d.txt; 2 lines skipped; 1 record dropped, the first at line 3: "
                  "line 4 does not fit template line 2.");
        EXPECT_EQ(ReportText(report),
                  "data: d.txt\nlines walked: 8 (1 blank passed over)\nmode: records\n"
                  "records: 2\nvalues: 5\nrows with empty cells: 1\nlines skipped: 2\n"
                  "  line 4 (template line 2): \"mac\" has no value at the end of the line\n"
                  "  line 8 (template line 2): \"mac\" stopped at \"+\": \"+\" is not in "
                  "Allowed Chars\n"
                  "records dropped: 1\n  line 3: line 4 does not fit template line 2\n"
                  "end: the end of the data\n");
    }
}
