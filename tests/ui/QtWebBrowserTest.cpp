/*
 * Checks that CQtWebBrowser gives an address to the opener program it is built with, and that when
 * the opener ends with status 3 a message holding the address is shown. Each opener is a shell
 * script in a temporary folder, and the fake platform records the message boxes.
 */
#include "framework/qt/QtPlatform.h"

#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A stand-in for the desktop's opener: a shell script.
std::string WriteOpener(const CTempDir& dir, const std::string& strName, const std::string& strBody)
{
    std::string strPath = dir.Write(strName, "#!/bin/sh\n" + strBody + "\n");
    // Only the owner may read, write and run the script, which is enough for the browser to start
    // it.
    std::filesystem::permissions(strPath, std::filesystem::perms::owner_all);
    return strPath;
}

} // namespace

TEST(QtWebBrowser, AnAddressThatNoBrowserTakesIsShownToCopy)
{
    CFakePlatform fake;
    CTempDir dir;
    const CString strUrl = "https://korvane.example/text-to-table?utm_medium=Korvane_APP_LINK";

    // The opener takes the address: no message.
    const std::string strOpened = dir.File("opened");
    CQtWebBrowser working(
        QString::fromStdString(WriteOpener(dir, "opener", "echo \"$1\" > '" + strOpened + "'")));
    EXPECT_TRUE(working.OpenUrl(strUrl));
    // OpenUrl returns before the opener has ended, so the test waits for the count of running
    // openers to drop to zero before it reads the file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return working.RunningOpeners() == 0; }));
    EXPECT_EQ(CTempDir::Read(strOpened), strUrl + "\n");
    EXPECT_TRUE(fake.messageBox.m_shown.empty());

    // The opener finds no browser (xdg-open's status 3): once it has ended,
    // the address is shown.
    CQtWebBrowser failing(QString::fromStdString(WriteOpener(dir, "no-browser", "exit 3")));
    EXPECT_TRUE(failing.OpenUrl(strUrl));
    // The message appears only after the failing opener has ended, even though OpenUrl already
    // returned true, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fake.messageBox.m_shown.empty(); }));
    ASSERT_EQ(fake.messageBox.m_shown.size(), 1u);
    EXPECT_NE(fake.messageBox.m_shown[0].strText.find("No web browser could be started"),
              CString::npos);
    // The address is on a line of its own after the text, so that it can be copied whole.
    EXPECT_NE(fake.messageBox.m_shown[0].strText.find("\n" + strUrl), CString::npos);
    EXPECT_EQ(failing.RunningOpeners(), 0);
}
