// korvane-cli's temporary files in every format: the mode of the file that
// replaces another, what a killed run leaves (and the next run removes),
// names as long as a folder takes, and the messages of a full temporary
// folder. The .xls and .mdb files come from the program's own stand-ins.
#include "support/Shell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kCli = std::string(KORVANE_BIN_DIR) + "/korvane-cli";
const std::vector<std::string> kFormats = {"txt",    "csv", "xml", "json", "xlsx",
                                           "sqlite", "xls", "mdb", "html"};

class TempFilesCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strTemplate = m_dir.Write("t.txt", "Id: <$$id$$>\r\nName: <$$name$$>");
        UseData(200);
        for (const char* pszFolder : {"out", "tmp", "odbc"})
            std::filesystem::create_directory(m_dir.File(pszFolder));
    }

    // The data file of nRecords records.
    void UseData(int nRecords)
    {
        std::string strData;
        for (int i = 0; i < nRecords; ++i)
            strData += "Id: " + std::to_string(i) + "\r\nName: n" + std::to_string(i) + "\r\n";
        m_strData = m_dir.Write("d.txt", strData);
    }

    // The command line of a run writing to out/NAME, in a temporary folder
    // and an ODBC configuration of the test's own, after strBefore; with
    // bExec the shell becomes the program.
    std::string Command(const std::string& strName, const std::string& strBefore = "",
                        bool bExec = false) const
    {
        return strBefore + " ODBCSYSINI=" + ShellQuote(m_dir.File("odbc")) +
            " TMPDIR=" + ShellQuote(m_dir.File("tmp")) + (bExec ? " exec " : " ") +
            ShellQuote(kCli) + " --template " + ShellQuote(m_strTemplate) + " --data " +
            ShellQuote(m_strData) + " -o " + ShellQuote(m_dir.File("out/" + strName)) + " 2>" +
            ShellQuote(m_dir.File("err.txt"));
    }

    // Runs it; the exit status, or -1 when it did not exit.
    static int Run(const std::string& strCommand)
    {
        const int nRaw = std::system(strCommand.c_str());
        return WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
    }

    // The files of a folder of the test, named and sorted.
    std::vector<std::string> Files(const std::string& strFolder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.File(strFolder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A file at out/NAME that a save replaces: a report is added to, so it
    // must be one already.
    void MakeOld(const std::string& strName) const
    {
        if (strName.substr(strName.size() - 5) == ".html")
            ASSERT_EQ(Run(Command(strName)), 0) << Error();
        else
            m_dir.Write("out/" + strName, "old");
    }

    std::string Error() const { return CTempDir::Read(m_dir.File("err.txt")); }

    CTempDir m_dir;
    std::string m_strTemplate;
    std::string m_strData;
};

mode_t ModeOf(const std::string& strPath)
{
    struct stat st
    {};
    return ::stat(strPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Starts a shell command without waiting for it; its process id.
pid_t Start(const std::string& strCommand)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", strCommand.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

} // namespace

TEST_F(TempFilesCliTest, AReplacedFileKeepsOnlyItsPermissionBitsAndANewOneTheUmasks)
{
    for (const std::string& strFormat : kFormats) {
        for (const mode_t nMode : {06755, 0600, 0444}) {
            const std::string strName = "m" + std::to_string(nMode) + "." + strFormat;
            const std::string strPath = m_dir.File("out/" + strName);
            MakeOld(strName);
            // As root, the file is another user's, as an attack makes it.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(strPath.c_str(), 4321, 4321), 0);
            }
            ASSERT_EQ(::chmod(strPath.c_str(), nMode), 0);
            EXPECT_EQ(Run(Command(strName)), 0) << strName << ": " << Error();
            EXPECT_EQ(ModeOf(strPath), nMode & 0777) << strName;
        }
        const std::string strNew = "new." + strFormat;
        EXPECT_EQ(Run(Command(strNew, "umask 027;")), 0) << strNew << ": " << Error();
        EXPECT_EQ(ModeOf(m_dir.File("out/" + strNew)), 0640) << strNew;
    }
}

TEST_F(TempFilesCliTest, AKilledSaveLeavesTheOldFileAndTheNextRunLeavesNothingElse)
{
    UseData(20000);
    for (const std::string& strFormat : kFormats) {
        const std::string strName = "k." + strFormat;
        MakeOld(strName);
        const std::string strOld = CTempDir::Read(m_dir.File("out/" + strName));
        for (const char* pszAfter : {"1", "150000"}) {
            // Killed, the program or its shell ends by the signal.
            const int nStatus =
                Run(Command(strName, std::string("KORVANE_TEST_HOOK=kill:") + pszAfter));
            EXPECT_TRUE(nStatus == -1 || nStatus == 128 + SIGKILL) << strName << " " << nStatus;
            EXPECT_EQ(CTempDir::Read(m_dir.File("out/" + strName)), strOld) << strName;
        }
        // Another format's run in the same folders takes what was left.
        ASSERT_EQ(Run(Command(strFormat == "xls" ? "next.mdb" : "next.xls")), 0) << Error();
        EXPECT_EQ(Files("out"),
                  (std::vector<std::string>{strName, strFormat == "xls" ? "next.mdb" : "next.xls"}))
            << strName;
        EXPECT_EQ(Files("tmp"), std::vector<std::string>{}) << strName;
        std::filesystem::remove(m_dir.File("out/" + strName));
        std::filesystem::remove(m_dir.File("out/next.mdb"));
        std::filesystem::remove(m_dir.File("out/next.xls"));
    }
}

TEST_F(TempFilesCliTest, AStoppedWritersFilesAreLeftAloneUntilItIsKilled)
{
    // The .xlsx and .xls writers keep named files beside the target and in
    // the temporary folder while they write.
    UseData(20000);
    const pid_t xlsx = Start(Command("s.xlsx", "KORVANE_TEST_HOOK=stop:150000", true));
    const pid_t xls = Start(Command("s.xls", "KORVANE_TEST_HOOK=stop:150000", true));
    int nStatus = 0;
    ASSERT_EQ(::waitpid(xlsx, &nStatus, WUNTRACED), xlsx);
    ASSERT_TRUE(WIFSTOPPED(nStatus));
    ASSERT_EQ(::waitpid(xls, &nStatus, WUNTRACED), xls);
    ASSERT_TRUE(WIFSTOPPED(nStatus));
    const std::vector<std::string> out = Files("out");
    const std::vector<std::string> tmp = Files("tmp");
    EXPECT_EQ(out.size(), 1U);
    EXPECT_EQ(tmp.size(), 2U);

    ASSERT_EQ(Run(Command("o.xlsx") + "; " + Command("o.xls")), 0) << Error();
    std::vector<std::string> outNow = out;
    outNow.insert(outNow.end(), {"o.xls", "o.xlsx"});
    std::sort(outNow.begin(), outNow.end());
    EXPECT_EQ(Files("out"), outNow);
    EXPECT_EQ(Files("tmp"), tmp);

    for (const pid_t p : {xlsx, xls}) {
        ::kill(p, SIGKILL);
        ::waitpid(p, &nStatus, 0);
    }
    ASSERT_EQ(Run(Command("o.xlsx") + "; " + Command("o.xls")), 0) << Error();
    EXPECT_EQ(Files("out"), (std::vector<std::string>{"o.xls", "o.xlsx"}));
    EXPECT_EQ(Files("tmp"), std::vector<std::string>{});
}

TEST_F(TempFilesCliTest, ANameOfTheMostBytesAFolderTakesIsSaved)
{
    for (const std::string& strFormat : kFormats) {
        const std::string strName =
            std::string(NAME_MAX - 1 - strFormat.size(), 'n') + "." + strFormat;
        MakeOld(strName);
        EXPECT_EQ(Run(Command(strName)), 0) << strFormat << ": " << Error();
        EXPECT_EQ(Files("out"), std::vector<std::string>{strName});
        std::filesystem::remove(m_dir.File("out/" + strName));
    }
}

TEST_F(TempFilesCliTest, AFullOrMissingTemporaryFolderIsNamedWithItsReason)
{
    // Without a temporary folder, the file the user chose is named.
    const std::string strTmp = m_dir.File("tmp");
    std::filesystem::remove(strTmp);
    for (const char* pszName : {"x.xls", "x.mdb"}) {
        EXPECT_EQ(Run(Command(pszName)), 1);
        EXPECT_NE(Error().find("\"" + m_dir.File(std::string("out/") + pszName) + "\""),
                  std::string::npos)
            << Error();
        EXPECT_NE(Error().find("No such file or directory"), std::string::npos) << Error();
    }
    std::filesystem::create_directory(strTmp);
    if (::mount("tmpfs", strTmp.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "beyond setup: a small file system needs root to mount";
    // A template from a pipe is copied to the temporary folder; a fill
    // leaves room for part of it, so that a write is cut short.
    m_dir.Write("tmp/fill", std::string(50000, 'f'));
    const std::string strTemplate =
        m_dir.Write("big-t.txt", "Id: <$$id$$>\r\nName: <$$name$$>\r\n" + std::string(30000, 'x'));
    EXPECT_EQ(Run("cat " + ShellQuote(strTemplate) + " | TMPDIR=" + ShellQuote(strTmp) + " " +
                  ShellQuote(kCli) + " --template - --data " + ShellQuote(m_strData) + " -o " +
                  ShellQuote(m_dir.File("out/x.txt")) + " 2>" + ShellQuote(m_dir.File("err.txt"))),
              1);
    EXPECT_EQ(Error(),
              "korvane-cli: Cannot write \"a temporary file for standard input\": No "
              "space left on device\n");
    std::filesystem::remove(m_dir.File("tmp/fill"));
    UseData(20000);
    for (const char* pszName : {"x.xls", "x.mdb"}) {
        EXPECT_EQ(Run(Command(pszName)), 1);
        EXPECT_NE(Error().find("\"" + m_dir.File(std::string("out/") + pszName) + "\""),
                  std::string::npos)
            << Error();
        EXPECT_NE(Error().find("No space left on device"), std::string::npos) << Error();
        EXPECT_EQ(Files("tmp"), std::vector<std::string>{});
    }
    ::umount(strTmp.c_str());
}
