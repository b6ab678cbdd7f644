// The replacement file in both its uses, the scratch file, and the same-file
// check.
#include "framework/ReplacementFile.h"
#include "support/TempDir.h"
#include "framework/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using EUse = CReplacementFile::EUse;

// Sorting makes the listing independent of the order in which the folder is read.
std::vector<std::string> FilesIn(const std::string& strFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes bytes as the use does: through the descriptor, or by name as a
// library would.
CFileStatus WriteAndCommit(CReplacementFile& file, EUse eUse, const std::string& strBytes)
{
    // A failed open is returned as it is, and nothing is written.
    CFileStatus status = file.Open(eUse);
    if (!status)
        return status;
    // For a named use, the stream is a temporary, so it is flushed and closed at the end of this
    // statement, before Commit runs.
    if (eUse == EUse::Descriptor)
        status = file.Write(strBytes);
    else
        std::ofstream(file.GetPath(), std::ios::binary) << strBytes;
    // Commit runs only after a successful write, so a write failure returns uncommitted.
    return status ? file.Commit(true) : status;
}

} // namespace

TEST(ReplacementFileTest, ReplacesAFileOrWritesADeviceAndLeavesNothingBeside)
{
    struct CCase
    {
        const char* pszTarget; // "old" exists with mode 0640; "link" names it
        EUse eUse;
    };
    const CCase cases[] = {
        {"old", EUse::Descriptor}, {"old", EUse::Named},  {"new", EUse::Descriptor},
        {"new", EUse::Named},      {"link", EUse::Named}, {"fifo", EUse::Descriptor},
        {"fifo", EUse::Named},
    };
    for (const CCase& c : cases) {
        const std::string strWhat =
            std::string(c.pszTarget) + (c.eUse == EUse::Named ? " named" : "");
        CTempDir dir;
        const std::string strOld = dir.Write("old", "old bytes");
        ::chmod(strOld.c_str(), 0640);
        std::filesystem::create_symlink(strOld, dir.File("link"));
        ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
        ::setenv("TMPDIR", dir.Path().c_str(), 1);
        const std::string strTarget = dir.File(c.pszTarget);
        std::future<std::string> read;
        // Opening a fifo for writing waits for a reader, so a reader is started on its own thread
        // before the write.
        if (std::string(c.pszTarget) == "fifo")
            read = std::async(std::launch::async, [&] { return CTempDir::Read(strTarget); });

        CReplacementFile file(strTarget);
        const CFileStatus status = WriteAndCommit(file, c.eUse, "new bytes");
        ::unsetenv("TMPDIR");
        ASSERT_TRUE(status) << strWhat << ": " << status.GetMessage();
        struct stat st
        {};
        // stat follows links, so the "link" case checks the file it names.
        ASSERT_EQ(::stat(strTarget.c_str(), &st), 0) << strWhat;
        if (read.valid()) {
            EXPECT_EQ(read.get(), "new bytes") << strWhat;
            // Writing to a fifo must leave it a fifo, so the bytes pass through to the reader and
            // no regular file takes its place.
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << strWhat;
        } else {
            EXPECT_EQ(CTempDir::Read(strTarget), "new bytes") << strWhat;
            // A target that did not exist before has no earlier mode to keep.
            if (std::string(c.pszTarget) != "new") {
                EXPECT_EQ(st.st_mode & 0777, 0640u) << strWhat;
            }
        }
        // The only file the write may add is "new" itself; no temporary file is left beside the
        // target.
        const std::vector<std::string> expected = std::string(c.pszTarget) == "new"
            ? std::vector<std::string>{"fifo", "link", "new", "old"}
            : std::vector<std::string>{"fifo", "link", "old"};
        EXPECT_EQ(FilesIn(dir.Path().string()), expected) << strWhat;
        // The link must still be a link, so the new bytes went to the file it names.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link"))) << strWhat;
    }
}

TEST(ReplacementFileTest, AFailureNamesTheTargetAndTheReasonAndKeepsTheOldFile)
{
    CTempDir dir;
    const std::string strOld = dir.Write("old", "old bytes");
    struct CCase
    {
        std::string strTarget;
        EUse eUse;
        bool bReadFails; // the copy into the file reads from a closed descriptor
        const char* pszReason;
    };
    const CCase cases[] = {
        {dir.Path().string(), EUse::Descriptor, false, "Is a directory"},
        {dir.Path().string(), EUse::Named, false, "Is a directory"},
        {dir.File("none/out"), EUse::Descriptor, false, "No such file or directory"},
        {"/dev/full", EUse::Named, false, "No space left on device"},
        {strOld, EUse::Descriptor, true, "Bad file descriptor"},
    };
    for (const CCase& c : cases) {
        CReplacementFile file(c.strTarget);
        // For the read case, only Open runs before the copy, and the copy reads from descriptor
        // -1.
        CFileStatus status = c.bReadFails ? file.Open(c.eUse) : WriteAndCommit(file, c.eUse, "x");
        if (c.bReadFails && status)
            status = file.CopyFrom(-1, "the input");
        ASSERT_FALSE(status) << c.strTarget;
        const std::string strNamed = c.bReadFails ? "the input" : c.strTarget;
        // The message has the form: Cannot read or Cannot write, the name in quotes, a colon, and
        // the system's text for the error.
        EXPECT_EQ(status.GetMessage(),
                  std::string(c.bReadFails ? "Cannot read \"" : "Cannot write \"") + strNamed +
                      "\": " + c.pszReason);
        // Nothing is left to commit.
        EXPECT_EQ(file.Commit(false).GetErrno(), EBADF) << c.strTarget;
        // After a failure, the old file keeps its bytes and the folder holds nothing new.
        EXPECT_EQ(CTempDir::Read(strOld), "old bytes") << c.strTarget;
        EXPECT_EQ(FilesIn(dir.Path().string()), std::vector<std::string>{"old"}) << c.strTarget;
    }
}

TEST(ReplacementFileTest, AScratchFileHasNoNameInTheTemporaryFolder)
{
    CTempDir dir;
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    CString strPath;
    // The scratch file is made while TMPDIR points at the test folder, yet the folder listing
    // stays empty.
    const int fd = CreateAnonymousFile(strPath);
    ::unsetenv("TMPDIR");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(FilesIn(dir.Path().string()).empty());
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    // The returned path still reaches the unnamed file, so bytes written through the descriptor
    // can be read by path.
    EXPECT_EQ(CTempDir::Read(strPath), "abc");
    ::close(fd);
}

TEST(ReplacementFileTest, SameFileSeesThroughLinksAndDots)
{
    CTempDir dir;
    const std::string strFile = dir.Write("a", "x");
    dir.Write("b", "x");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_hard_link(strFile, dir.File("hard"));
    std::filesystem::create_symlink(strFile, dir.File("soft"));
    // A hard link, a symlink and a path through ".." all count as the same file; a different file,
    // or one that does not exist, does not.
    const struct
    {
        const char* pszOther;
        bool bSame;
    } cases[] = {{"a", true},        {"hard", true}, {"soft", true},
                 {"sub/../a", true}, {"b", false},   {"none", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SameFile(strFile, dir.File(c.pszOther)), c.bSame) << c.pszOther;
    // A path that does not exist is not the same file even as itself.
    EXPECT_FALSE(SameFile(dir.File("none"), dir.File("none")));
}
