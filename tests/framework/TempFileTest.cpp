// What a run removes of the temporary files killed runs left: its own names
// only, regular files of its user only, and never a file a writer holds.
#include "framework/TempFile.h"
#include "support/TempDir.h"
#include "framework/TempLeftovers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

TEST(TempFileTest, LeftoversAreTheProgramsOwnUnlockedFilesOnly)
{
    CTempDir dir;
    struct CCase
    {
        std::string strName;
        bool bRemoved;
    };
    const std::vector<CCase> cases = {
        {".korvane-Ab12Cd", true},   {"MyEAb12Cd.tmp", true},
        {"MyEAb12Cd.xls", true}, // the driver's file of that name
        {"MyEAb12Cd.ldb", true},     {".korvane-Ab12C", false},
        {".korvane-Ab12Cde", false}, {".korvane-Ab_2Cd", false},
        {"x.korvane-Ab12Cd", false}, {".x.txt.Ab12Cd", false},
        {"MyEZz99Zz.xls", false}, // no reserved name beside it
        {"MyEAb12Cd.tmp.x", false},  {".korvane-Locked", false},
        {".korvane-Linked", false},  {".korvane-Folder", false},
        {".korvane-Others", false},
    };
    for (const CCase& c : cases) {
        if (c.strName == ".korvane-Linked")
            std::filesystem::create_symlink(dir.File("MyEZz99Zz.xls"), dir.File(c.strName));
        else if (c.strName == ".korvane-Folder")
            std::filesystem::create_directory(dir.File(c.strName));
        else
            dir.Write(c.strName, "x");
    }
    const int fdLocked = ::open(dir.File(".korvane-Locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fdLocked, LOCK_EX), 0);
    const bool bOthers =
        ::geteuid() == 0 && ::chown(dir.File(".korvane-Others").c_str(), 4321, 4321) == 0;

    RemoveLeftovers(dir.Path().string() + "/");
    for (const CCase& c : cases) {
        const bool bKept = std::filesystem::symlink_status(dir.File(c.strName)).type() !=
            std::filesystem::file_type::not_found;
        if (c.strName != ".korvane-Others" || bOthers) {
            EXPECT_EQ(bKept, !c.bRemoved) << c.strName;
        }
    }
    ::close(fdLocked);
}

TEST(TempFileTest, AFileBesideItsTargetStaysLockedUntilLetGoOf)
{
    // A writer that opens the file by name closes the descriptor at once.
    CTempDir dir;
    CString strTemp;
    const int fd = CreateTempBeside(dir.File("t.txt"), strTemp);
    ASSERT_GE(fd, 0);
    const int fdOther = ::open(strTemp.c_str(), O_RDONLY | O_CLOEXEC);
    ::close(fd);
    EXPECT_NE(::flock(fdOther, LOCK_EX | LOCK_NB), 0);
    ::unlink(strTemp.c_str());
    LetGoOnSignal(strTemp);
    EXPECT_EQ(::flock(fdOther, LOCK_EX | LOCK_NB), 0);
    ::close(fdOther);
}
