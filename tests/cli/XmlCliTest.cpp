// korvane-cli writing the XML document: in process with a pinned clock for
// the bytes, and as the real program for its exit codes.
#include "cli/KorvaneCli.h"

#include "support/PinnedClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The document both in-process runs expect for the two records: CR LF line ends, the created time
// of the pinned clock, the caption "Some Col" written as the attribute Some_Col, and the slash in
// b/2 kept as it is.
const std::string kExpected =
    "<?xml version=\"1.0\"?>\r\n"
    "<dataroot version=\"2.5.0.0\" vendor=\"Brenlow LLC.\" "
    "url=\"https://brenlow.example?utm_source=Korvane_APP&amp;utm_medium=Korvane_APP&amp;"
    "utm_campaign=Korvane_APP\" mail=\"support@brenlow.example\" "
    "created=\"03/07/2011 14:05:09\" comments=\"Vessock Database File\">\r\n"
    "<ListData>\r\n"
    "<Row image=\"-1\" Name=\"a1\" Some_Col=\"b1\"/>\r\n"
    "<Row image=\"-1\" Name=\"a2\" Some_Col=\"b/2\"/>\r\n"
    "</ListData>\r\n"
    "</dataroot>\r\n";

// Each test gets a fresh folder holding a two-record template and data file; Run calls RunCli in
// process, while RunProgram starts the built binary through the shell.
class XmlCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so the array must be writable, and the filled-in
        // name is what m_dir keeps.
        char szTemplate[] = "/tmp/korvane-cli-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_dir = szTemplate;
        Write(m_dir / "template.txt", "Name: <$$Name$$>\r\nSome: <$$Some Col$$>\r\n");
        Write(m_dir / "data.txt", "Name: a1\r\nSome: b1\r\nName: a2\r\nSome: b/2\r\n");
    }
    // remove_all takes the folder and every file a test wrote into it.
    void TearDown() override { fs::remove_all(m_dir); }

    static void Write(const fs::path& path, const std::string& strBytes)
    {
        // Binary mode keeps the CR LF of the template and data bytes unchanged.
        std::ofstream(path, std::ios::binary) << strBytes;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int Run(std::vector<std::string> args)
    {
        // Template and data go first, so a test passes only its output options.
        args.insert(args.begin(),
                    {"--template", (m_dir / "template.txt").string(), "--data",
                     (m_dir / "data.txt").string()});
        // Both streams are emptied so that a second Run in the same test reads only its own
        // output.
        m_out.str({});
        m_err.str({});
        return RunCli(args, m_out, m_err);
    }

    // Runs the installed program through the shell; its exit status.
    int RunProgram(const std::string& strArgs) const
    {
        // Standard output and error go to files in the test folder, read back with Read once the
        // run ends.
        const std::string strCommand = std::string(KORVANE_BIN_DIR) + "/korvane-cli --template '" +
            (m_dir / "template.txt").string() + "' --data '" + (m_dir / "data.txt").string() +
            "' " + strArgs + " >'" + (m_dir / "stdout").string() + "' 2>'" +
            (m_dir / "stderr").string() + "'";
        const int nStatus = std::system(strCommand.c_str());
        // A run ended by a signal has no exit status and gives -1.
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    fs::path m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(XmlCliTest, OutputFileByItsExtension)
{
    const CPinnedClock clock;
    // The upper-case extension still chooses XML.
    const fs::path path = m_dir / "list.XML";
    EXPECT_EQ(Run({"-o", path.string()}), 0) << m_err.str();
    EXPECT_EQ(Read(path), kExpected);
    // With -o, nothing goes to standard output.
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(XmlCliTest, FormatKeyToStandardOutputAndToAFile)
{
    const CPinnedClock clock;
    EXPECT_EQ(Run({"--format", "xml"}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), kExpected);

    // The key wins over the extension.
    const fs::path path = m_dir / "list.txt";
    EXPECT_EQ(Run({"--format", "XML", "-o", path.string()}), 0) << m_err.str();
    EXPECT_EQ(Read(path), kExpected);
}

TEST_F(XmlCliTest, FailedWriteLeavesNothing)
{
    // The folder "missing" is never made, so the write fails, Run returns 1 and no file may
    // appear.
    const fs::path path = m_dir / "missing" / "list.xml";
    EXPECT_EQ(Run({"-o", path.string()}), 1);
    EXPECT_NE(m_err.str().find(path.string()), std::string::npos) << m_err.str();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(XmlCliTest, CaptionsThatCleanToOneNameKeepEveryValue)
{
    // "a b" and "a_b" both clean to a_b, "x" and the x with allowed characters both clean to x,
    // and "image" meets the row's own image attribute; the later name of each pair takes _2.
    Write(m_dir / "template.txt", "<$$a b$$> <$$a_b$$> <$$x$$> <$$x{$$0-9$$}$$> <$$image$$>\r\n");
    Write(m_dir / "data.txt", "1 2 3 4 5\r\n");
    EXPECT_EQ(Run({"--format", "xml"}), 0) << m_err.str();
    EXPECT_NE(m_out.str().find(
                  "<Row image=\"-1\" a_b=\"1\" a_b_2=\"2\" x=\"3\" x_2=\"4\" image_2=\"5\"/>\r\n"),
              std::string::npos)
        << m_out.str();
}

TEST_F(XmlCliTest, ProgramExitCodes)
{
    const fs::path path = m_dir / "out.xml";
    EXPECT_EQ(RunProgram("-o '" + path.string() + "'"), 0) << Read(m_dir / "stderr");
    // The clock is not pinned here, so only the shape of the created value, dd/dd/dddd dd:dd:dd,
    // is checked.
    const std::regex created("created=\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\"");
    const std::string strFile = Read(path);
    EXPECT_TRUE(std::regex_search(strFile, created)) << strFile;
    EXPECT_NE(strFile.find("<Row image=\"-1\" Name=\"a2\" Some_Col=\"b/2\"/>\r\n"),
              std::string::npos);

    EXPECT_EQ(RunProgram("--format XML"), 0);
    // The first 23 bytes are the XML declaration with its CR LF.
    EXPECT_EQ(Read(m_dir / "stdout").substr(0, 23), "<?xml version=\"1.0\"?>\r\n");

    EXPECT_EQ(RunProgram("-o '" + (m_dir / "missing" / "x.xml").string() + "'"), 1);
    // --header with XML and an unknown format key both give status 2, apart from the 1 of a write
    // that fails.
    EXPECT_EQ(RunProgram("--format XML --header"), 2);
    EXPECT_EQ(RunProgram("--format XMLX"), 2);
}

} // namespace
