// korvane-cli under faults: two runs adding to one report at once, a run
// ended by a signal at several points of every format, a lack of memory at
// every step, and an output that is one of the inputs.
#include "support/Shell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

// Runs the built korvane-cli binary through the shell and checks that outputs stay whole under
// faults. The faults are two runs writing one report at once, a signal partway through a write,
// running out of memory, a data file cut while it is read, and outputs or standard streams that
// are also inputs. Faults are injected through the KORVANE_TEST_HOOK environment variable that
// Command puts in front of the command line. After each run, Files checks that out/ holds only the
// expected file, with no leftovers from a write that was cut short. SetUp writes a 4000-record
// data file, so each run adds 4000 rows to a report.
const std::string kCli = std::string(KORVANE_BIN_DIR) + "/korvane-cli";

class FaultsCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two fields per record and no end-of-record line, so each "Id"/"Name" pair is one row.
        m_strTemplate = m_dir.Write("t.txt", "Id: <$$id$$>\r\nName: <$$name$$>");
        std::string strData;
        for (int i = 0; i < 4000; ++i)
            strData += "Id: " + std::to_string(i) + "\r\nName: n" + std::to_string(i) + "\r\n";
        m_strData = m_dir.Write("d.txt", strData);
        // Every output goes into this folder, which Files lists to prove that no extra file is
        // left behind.
        std::filesystem::create_directory(m_dir.File("out"));
    }

    // The command line of a run writing to out/NAME, with a test hook.
    std::string Command(const std::string& strName, const std::string& strHook = "") const
    {
        // The hook is put in front as a shell variable assignment, so it is set only in the
        // environment of this one command. An empty hook adds nothing.
        return (strHook.empty() ? "" : "KORVANE_TEST_HOOK=" + ShellQuote(strHook) + " ") +
            ShellQuote(kCli) + " --template " + ShellQuote(m_strTemplate) + " --data " +
            ShellQuote(m_strData) + " -o " + ShellQuote(m_dir.File("out/" + strName));
    }

    // The files in out/, named and sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("out")))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no set order, so the names are sorted before they are compared
        // to a vector.
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempDir m_dir;
    std::string m_strTemplate;
    std::string m_strData;
};

int Status(const std::string& strCommand)
{
    const int nRaw = std::system(strCommand.c_str());
    // A run ended by a signal without exiting normally gives -1. That can never equal the 0, 1, 3
    // or 143 that the tests expect.
    return WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
}

} // namespace

TEST_F(FaultsCliTest, TwoRunsAddingToOneReportAtOnceKeepEveryRow)
{
    // Runs long enough to overlap.
    std::string strData;
    // Ten times the SetUp data, so that the two background runs overlap in time.
    for (int i = 0; i < 40000; ++i)
        strData += "Id: " + std::to_string(i) + "\r\nName: n" + std::to_string(i) + "\r\n";
    m_strData = m_dir.Write("d.txt", strData);
    // Both runs go into the background and the subshell waits for them. Status therefore looks at
    // the shell, not at either run, and the row count checks the runs.
    const std::string strBoth = "(" + Command("r.html") + " & " + Command("r.html") + " & wait)";
    for (int nTry = 0; nTry < 3; ++nTry) {
        // Removed each try, so both runs also race to create the report.
        std::filesystem::remove(m_dir.File("out/r.html"));
        ASSERT_EQ(Status(strBoth), 0);
        const std::string strReport = CTempDir::Read(m_dir.File("out/r.html"));
        // Each run adds 40000 rows: 2 × 40000 = 80000, so no run's rows were lost.
        EXPECT_EQ(strReport.substr(8, 10), "<!080000>\n") << "try " << nTry;
        EXPECT_EQ(Files(), std::vector<std::string>{"r.html"});
    }
}

TEST_F(FaultsCliTest, TwoRunsAddingToOneReportInAFolderThatCannotBeListedKeepEveryRow)
{
    // A folder that can be entered and written but not read. Root reads any
    // folder, so as root the runs go as the unprivileged user "nobody", who
    // then needs to reach the inputs and own the folder.
    namespace fs = std::filesystem;
    const std::string strOut = m_dir.File("out");
    std::string strAs;
    // As root the data folder is opened to others, and out/ is given to uid/gid 65534 so that the
    // "nobody" runs can write there.
    if (::geteuid() == 0) {
        fs::permissions(m_dir.Path(),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
        ASSERT_EQ(::chown(strOut.c_str(), 65534, 65534), 0);
        strAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    // Write and search without read, for every class: the runs can create and open files in out/
    // but cannot list it.
    fs::permissions(strOut,
                    fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                        fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
    const std::string strRun = strAs + Command("r.html") + " 2>/dev/null";
    // Both runs must succeed.
    const std::string strBoth = "(" + strRun + " & p=$!; " + strRun + "; s=$?; wait $p && exit $s)";
    std::vector<std::string> counts;
    std::vector<std::string> expected;
    for (int nRound = 1; nRound <= 6; ++nRound) {
        EXPECT_EQ(Status(strBoth), 0) << "round " << nRound;
        // The count is read straight from the file at offset 8, the same ten bytes the other tests
        // take with substr(8, 10).
        std::string strCount(10, '\0');
        std::ifstream(strOut + "/r.html").seekg(8).read(strCount.data(), 10);
        counts.push_back(strCount);
        char szCount[16];
        // Two runs of 4000 rows per round, so after round 3 the count must be "<!024000>\n".
        std::snprintf(szCount, sizeof szCount, "<!%06d>\n", nRound * 8000);
        expected.emplace_back(szCount);
    }
    EXPECT_EQ(counts, expected);
    std::string strReport(fs::file_size(strOut + "/r.html"), '\0');
    std::ifstream(strOut + "/r.html")
        .read(strReport.data(), static_cast<std::streamsize>(strReport.size()));
    size_t nRows = 0;
    for (size_t nPos = strReport.find("\n<TR "); nPos != std::string::npos;
         nPos = strReport.find("\n<TR ", nPos + 1))
        ++nRows;
    // Every row line begins "\n<TR ". Six rounds of 8000 rows plus the one header row gives 48001.
    EXPECT_EQ(nRows, 1u + 6 * 8000); // the header row and every run's rows
    // Owner read is given back so that Files can list out/.
    fs::permissions(strOut, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Files(), std::vector<std::string>{"r.html"});
}

TEST_F(FaultsCliTest, ASignalLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    // The old file is one the format replaces (a report is added to); the
    // run is ended after its first bytes, in the middle and near the end.
    for (const char* pszName :
         {"x.txt", "x.csv", "x.xml", "x.html", "x.json", "x.xlsx", "x.sqlite", "x.xls", "x.mdb"}) {
        const std::string strPath = m_dir.File(std::string("out/") + pszName);
        // A report is added to rather than replaced, so its old file is a complete report made by
        // a full run and not the bytes "old".
        const bool bReport = std::string(pszName) == "x.html";
        // The hook values are the byte offsets at which the run is ended: at its first byte, in
        // the middle, and near the end.
        for (const char* pszAfter : {"1", "20000", "70000"}) {
            if (bReport)
                ASSERT_EQ(Status(Command(pszName) + " 2>/dev/null"), 0);
            else
                m_dir.Write(std::string("out/") + pszName, "old");
            const std::string strOld = CTempDir::Read(strPath);
            const int nStatus =
                Status(Command(pszName, std::string("signal:") + pszAfter) + " 2>/dev/null");
            const bool bOld = CTempDir::Read(strPath) == strOld;
            EXPECT_TRUE(nStatus == 0 || nStatus == 143) << pszName << " " << nStatus;
            // A run the signal ended (143) must leave the old file exactly. A run that finished
            // (0) must have changed it: a longer report, or "old" replaced.
            EXPECT_EQ(bOld, nStatus == 143) << pszName << " after " << pszAfter;
            // No temporary or partial file may be left beside the output, whichever way the run
            // ended.
            EXPECT_EQ(Files(), std::vector<std::string>{pszName}) << pszName << " " << pszAfter;
            // Removed so that the next cut point starts from a fresh old file, and for HTML a
            // fresh report.
            std::filesystem::remove(strPath);
        }
    }
}

TEST_F(FaultsCliTest, OutOfMemoryIsAMessageAtEveryStep)
{
    for (const char* pszStep : {"template", "parse", "write"}) {
        // Rewritten each step so that every step starts from the same old output.
        m_dir.Write("out/x.xml", "old");
        const std::string strErr = m_dir.File("err.txt");
        const int nStatus =
            Status(Command("x.xml", std::string("nomem:") + pszStep) + " 2>" + ShellQuote(strErr));
        EXPECT_EQ(nStatus, 1) << pszStep;
        // The regex asks for exactly one line, starting with the program name and ending with the
        // only newline.
        EXPECT_TRUE(std::regex_search(CTempDir::Read(strErr),
                                      std::regex("^korvane-cli: out of memory while .+\n$")))
            << CTempDir::Read(strErr);
        EXPECT_EQ(CTempDir::Read(m_dir.File("out/x.xml")), "old");
        EXPECT_EQ(Files(), std::vector<std::string>{"x.xml"});
    }
}

TEST_F(FaultsCliTest, AnOutputThatIsAnInputIsRefused)
{
    std::filesystem::create_symlink(m_strData, m_dir.File("out/link.txt"));
    const std::string strBefore = CTempDir::Read(m_strData);
    for (const std::string& strOut :
         {m_strData, m_dir.File("out/link.txt"), m_dir.File("out/../d.txt"), m_strTemplate}) {
        const std::string strErr = m_dir.File("err.txt");
        const int nStatus = Status(ShellQuote(kCli) + " --template " + ShellQuote(m_strTemplate) +
                                   " --data " + ShellQuote(m_strData) + " -o " +
                                   ShellQuote(strOut) + " 2>" + ShellQuote(strErr));
        EXPECT_EQ(nStatus, 1) << strOut;
        // The message must name the output exactly as it was given on the command line, not the
        // resolved path.
        EXPECT_NE(CTempDir::Read(strErr).find(strOut), std::string::npos) << strOut;
    }
    EXPECT_EQ(CTempDir::Read(m_strData), strBefore);
}

TEST_F(FaultsCliTest, StandardStreamsBehindAnInputAreRefusedAsOutputs)
{
    const std::string strData = CTempDir::Read(m_strData);
    const std::string strTemplate = CTempDir::Read(m_strTemplate);
    const std::string strCli = ShellQuote(kCli);
    const std::string strT = ShellQuote(m_strTemplate);
    const std::string strD = ShellQuote(m_strData);
    const std::string strErr = m_dir.File("err.txt");
    // A command and its status; every refusal names the standard stream.
    const std::pair<std::string, int> cases[] = {
        {strCli + " --template " + strT + " --data - -o " + strD + " <" + strD, 1},
        {strCli + " --template - --data " + strD + " -o " + strT + " <" + strT, 1},
        {strCli + " --template " + strT + " --data " + strD + " >>" + strD, 1},
        {strCli + " --template - --data " + strD + " >>" + strT + " <" + strT, 1},
        {strCli + " --template " + strT + " --data - -o " + ShellQuote(m_dir.File("out/x.txt")) +
             " <" + strD,
         0},
    };
    for (const auto& [strCommand, nStatus] : cases) {
        EXPECT_EQ(Status(strCommand + " 2>" + ShellQuote(strErr)), nStatus) << strCommand;
        if (nStatus != 0) {
            EXPECT_NE(CTempDir::Read(strErr).find("(standard "), std::string::npos)
                << CTempDir::Read(strErr);
        }
        // After every case both inputs must still hold their original bytes, refused or not.
        EXPECT_EQ(CTempDir::Read(m_strData), strData);
        EXPECT_EQ(CTempDir::Read(m_strTemplate), strTemplate);
    }
}

TEST_F(FaultsCliTest, ADataFileCutWhileItIsReadFailsAndKeepsTheOldOutput)
{
    for (const char* pszName : {"x.csv", "x.xlsx"}) {
        const std::string strPath = m_dir.File(std::string("out/") + pszName);
        m_dir.Write(std::string("out/") + pszName, "old");
        // Calls SetUp again to rewrite the data, because the previous pass's shrink hook cut it.
        // create_directory on the existing out/ is then a no-op.
        SetUp(); // the data whole again
        const std::string strErr = m_dir.File("err.txt");
        EXPECT_EQ(
            Status(Command(pszName, "shrink:20000:" + m_strData) + " 2>" + ShellQuote(strErr)), 1);
        EXPECT_EQ(CTempDir::Read(strErr),
                  "korvane-cli: Cannot read \"" + m_strData +
                      "\": the file changed while it was read\n");
        EXPECT_EQ(CTempDir::Read(strPath), "old");
        std::filesystem::remove(strPath);
    }
}

TEST_F(FaultsCliTest, EndlessAndClosedTemplatesEndWithAWord)
{
    const std::string strErr = m_dir.File("err.txt");
    const std::string strRun =
        ShellQuote(kCli) + " --data " + ShellQuote(m_strData) + " --template ";
    // A command, its status, and what standard error says.
    const std::tuple<std::string, int, std::string> cases[] = {
        {strRun + "/dev/zero", 1,
         "korvane-cli: Cannot read \"/dev/zero\": the template is longer than 64 MB\n"},
        {"cat /dev/zero | " + strRun + "-", 1,
         "korvane-cli: Cannot read \"standard input\": the template is longer than 64 MB\n"},
        // A closed stream fails as such, and no file the program opens is
        // read or written in its place.
        {strRun + "- 0<&-", 1,
         "korvane-cli: Cannot read \"standard input\": Bad file descriptor\n"},
        {strRun + ShellQuote(m_strTemplate) + " >&-", 1,
         "korvane-cli: cannot write to standard output\n"},
        {"printf '' | " + strRun + "- --strict", 3,
         "korvane-cli: warning: the template has no placeholder with the start tag \"<$$\" and "
         "the end tag \"$$>\": the template is empty\n"},
    };
    for (const auto& [strCommand, nStatus, strSaid] : cases) {
        // The closed-output case must not get ">/dev/null", which would open standard output
        // again.
        const bool bOutputClosed = strCommand.find(">&-") != std::string::npos;
        EXPECT_EQ(
            Status(strCommand + (bOutputClosed ? "" : " >/dev/null") + " 2>" + ShellQuote(strErr)),
            nStatus)
            << strCommand;
        EXPECT_EQ(CTempDir::Read(strErr), strSaid);
    }
}
