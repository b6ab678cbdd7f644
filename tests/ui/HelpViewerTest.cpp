/*
 * Tests the help viewer, which turns a help-file path into a folder of HTML pages and shows them
 * in a window of its own that does not block. The HelpViewerTest fixture makes a real CHelpViewer
 * the platform's help viewer for each test and puts the fake one back in TearDown, while the fake
 * platform records message boxes and the addresses given to the browser. The helpers read the
 * links out of the QTextBrowser's document and click them with the mouse at their place on screen,
 * so a page change goes the way a user's click does. The guide built beside the binaries is
 * checked page by page for titles, links and anchors, and on a light and a dark palette for
 * readable text.
 */
#include "ui/HelpViewer.h"

#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "res/Resource.h"
#include "ui/HelpWindow.h"
#include "ui/MainApp.h"
#include "ui/MainDlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// KORVANE_BIN_DIR must come from the build; korvane-help in that folder is what GuidePathFor gives
// for korvane.chm there.
const std::string kBin = KORVANE_BIN_DIR;
// The trailing slash lets a page name be added straight on, as in kGuide + "index.html".
const std::string kGuide = kBin + "/korvane-help/";

// Every link of the page shown: its text and its address.
std::vector<std::pair<QString, QString>> Links(const QTextBrowser& browser)
{
    // A link whose text has more than one format gives one entry per fragment, so one link can be
    // listed more than once.
    std::vector<std::pair<QString, QString>> links;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Named targets such as <a name="end"> are anchors too, but with no href, so the
            // empty-href test keeps them out.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links.emplace_back(fragment.text(), format.anchorHref());
        }
    }
    return links;
}

// Clicks the first link whose text is strText, as a user does.
bool ClickLink(QTextBrowser& browser, const QString& strText)
{
    // The fragment's whole text must equal strText, so a link whose text is split over several
    // formats is never found.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() || fragment.text() != strText)
                continue;
            QTextCursor cursor(browser.document());
            // The middle of the fragment rather than its edge, so the cursor rectangle is not
            // taken from the text next to the link.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            // The page is scrolled so the cursor is in view, because cursorRect gives viewport
            // coordinates and a click outside the viewport would hit nothing.
            browser.ensureCursorVisible();
            browser.setTextCursor(cursor);
            browser.ensureCursorVisible();
            const QPoint point = browser.cursorRect(cursor).center();
            // True means only that a click was sent; the callers check the current page to see
            // where it led.
            QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, point);
            return true;
        }
    }
    // No anchor on the shown page has that text.
    return false;
}

// Only the last path component is compared, so the checks do not depend on where the build folder
// lies.
QString FileName(const CString& strPath)
{
    return QFileInfo(QString::fromStdString(strPath)).fileName();
}

class HelpViewerTest : public ::testing::Test
{
protected:
    // Every help request from the code under test reaches m_viewer while the test runs.
    void SetUp() override { platform::SetHelpViewer(&m_viewer); }
    void TearDown() override
    {
        // The fake's recorder is put back before m_viewer is destroyed, and the events still
        // queued by the test are handled first.
        platform::SetHelpViewer(&m_fake.help);
        QApplication::processEvents();
    }

    // Declared before m_viewer, so it is destroyed after it.
    CFakePlatform m_fake;
    CHelpViewer m_viewer;
};

} // namespace

TEST(HelpViewer, GuidePathIsTheHelpPathsBaseNameWithHelp)
{
    // Only the last extension is dropped (b.c.chm gives b.c), a name with none is kept whole, and
    // a relative path stays relative; "-help/index.html" is then added.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/korvane/bin/korvane.chm", "/opt/korvane/bin/korvane-help/index.html"},
        {"/opt/k.d/korvane", "/opt/k.d/korvane-help/index.html"},
        {"korvane.chm", "korvane-help/index.html"},
        {"/a/b.c.chm", "/a/b.c-help/index.html"},
    };
    for (const auto& [pszHelp, pszGuide] : cases)
        EXPECT_EQ(CHelpViewer::GuidePathFor(pszHelp), pszGuide) << pszHelp;
}

// A guide that does not exist: ShowHelp returns false, one exclamation box names the index.html it
// looked for, and no window is made.
TEST_F(HelpViewerTest, AMissingGuideSaysWhereItWasLookedFor)
{
    CTempDir dir;
    EXPECT_FALSE(m_viewer.ShowHelp(dir.File("nothing.chm")));
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_shown[0].strText,
              "The user guide was not found. It was looked for at " +
                  dir.File("nothing-help/index.html") + ".");
    EXPECT_EQ(m_fake.messageBox.m_shown[0].icon, EMessageIcon::Exclamation);
    EXPECT_EQ(m_viewer.Window(), nullptr);
}

// The window is a top-level, non-modal window on the contents, titled "Korvane Help" while it
// shows the contents.
TEST_F(HelpViewerTest, OpensTheContentsInOneWindowThatDoesNotBlock)
{
    ASSERT_TRUE(m_viewer.ShowHelp(kBin + "/korvane.chm"));
    CHelpWindow* pWindow = m_viewer.Window();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_TRUE(pWindow->isWindow());
    EXPECT_EQ(pWindow->windowModality(), Qt::NonModal);
    EXPECT_EQ(pWindow->CurrentPage(), kGuide + "index.html");
    EXPECT_EQ(pWindow->windowTitle(), "Korvane Help");
    EXPECT_TRUE(pWindow->Browser()->toPlainText().contains("Korvane turns text"));

    // Away from the contents, then asked again: the same window, back on
    // the contents, with the page before in its history.
    ASSERT_TRUE(ClickLink(*pWindow->Browser(), "Character sets"));
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "charsets.html");
    // A second request reuses the same window and goes to the contents as a new history step, so
    // Back is offered.
    ASSERT_TRUE(m_viewer.ShowHelp(kBin + "/korvane.chm"));
    EXPECT_EQ(m_viewer.Window(), pWindow);
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "index.html");
    EXPECT_TRUE(pWindow->Browser()->isBackwardAvailable());
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());
}

// On the first page neither Back nor Forward is enabled; a later page gives the title "<page
// title> - Korvane Help".
TEST_F(HelpViewerTest, BackForwardAndContentsButtons)
{
    ASSERT_TRUE(m_viewer.ShowHelp(kBin + "/korvane.chm"));
    CHelpWindow* pWindow = m_viewer.Window();
    auto* pBack = pWindow->findChild<QToolButton*>("helpBack");
    auto* pForward = pWindow->findChild<QToolButton*>("helpForward");
    auto* pContents = pWindow->findChild<QToolButton*>("helpContents");
    ASSERT_NE(pBack, nullptr);
    ASSERT_NE(pForward, nullptr);
    ASSERT_NE(pContents, nullptr);
    EXPECT_FALSE(pBack->isEnabled());
    EXPECT_FALSE(pForward->isEnabled());

    ASSERT_TRUE(ClickLink(*pWindow->Browser(), "The settings"));
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "settings.html");
    EXPECT_EQ(pWindow->windowTitle(), "The settings - Korvane Help");
    EXPECT_TRUE(pBack->isEnabled());
    QTest::mouseClick(pBack, Qt::LeftButton);
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "index.html");
    EXPECT_TRUE(pForward->isEnabled());
    QTest::mouseClick(pForward, Qt::LeftButton);
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "settings.html");
    // The pages lead back to the contents.
    ASSERT_TRUE(ClickLink(*pWindow->Browser(), "Character sets"));
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "charsets.html");
    QTest::mouseClick(pContents, Qt::LeftButton);
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "index.html");
}

// Loads every .html file of the guide, checks that each has a title and at least one link, and
// that every link resolves to a local file that exists.
TEST_F(HelpViewerTest, EveryLinkOfTheGuideLeadsToAPageOrAPlaceOnOne)
{
    ASSERT_TRUE(m_viewer.ShowHelp(kBin + "/korvane.chm"));
    QTextBrowser* pBrowser = m_viewer.Window()->Browser();
    int nPages = 0;
    std::set<QString> linkedTo;
    // Only top-level entries count; the extension test skips anything that is not a page.
    for (const auto& entry : std::filesystem::directory_iterator(kGuide)) {
        if (entry.path().extension() != ".html")
            continue;
        ++nPages;
        const QUrl page = QUrl::fromLocalFile(QString::fromStdString(entry.path().string()));
        pBrowser->setSource(page);
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_FALSE(pBrowser->documentTitle().isEmpty());
        const auto links = Links(*pBrowser);
        EXPECT_FALSE(links.empty());
        for (const auto& [strText, strHref] : links) {
            const QUrl target = page.resolved(QUrl(strHref));
            ASSERT_TRUE(target.isLocalFile()) << strHref.toStdString();
            EXPECT_TRUE(QFileInfo::exists(target.toLocalFile())) << strHref.toStdString();
            if (target.hasFragment()) {
                QTextBrowser probe;
                // A separate browser reads the target page, so pBrowser's page and history stay as
                // the loop set them.
                probe.setSource(target.adjusted(QUrl::RemoveFragment));
                EXPECT_TRUE(probe.toHtml().contains("name=\"" + target.fragment() + "\""))
                    << strHref.toStdString();
            }
            // The fragment is dropped, so links to places on one page count that page once.
            linkedTo.insert(target.adjusted(QUrl::RemoveFragment).fileName());
        }
    }
    // The guide has nine pages; a page added or removed must change this number.
    EXPECT_EQ(nPages, 9);
    // Every page is reachable from some page.
    EXPECT_EQ(static_cast<int>(linkedTo.size()), nPages);
}

// A made-up guide with a web link, a link to a page that is not there, and a link to a place on
// the same page.
TEST_F(HelpViewerTest, WebLinksGoToTheBrowserAndAMissingPageIsReported)
{
    CTempDir dir;
    // guide-help is the folder GuidePathFor gives for guide.chm in the same directory.
    std::filesystem::create_directory(dir.Path() / "guide-help");
    dir.Write("guide-help/index.html",
              "<html><head><title>Guide</title></head><body>"
              "<p><a href=\"https://korvane.example/more\">More</a> "
              "<a href=\"gone.html\">Gone</a> <a href=\"#end\">End</a></p>"
              "<p><a name=\"end\"></a>the end</p></body></html>");
    ASSERT_TRUE(m_viewer.ShowHelp(dir.File("guide.chm")));
    CHelpWindow* pWindow = m_viewer.Window();
    EXPECT_EQ(pWindow->windowTitle(), "Guide - Korvane Help");

    // The web address goes to the platform's browser, and the help window stays on its page.
    ASSERT_TRUE(ClickLink(*pWindow->Browser(), "More"));
    ASSERT_EQ(m_fake.browser.m_opened.size(), 1u);
    EXPECT_EQ(m_fake.browser.m_opened[0], "https://korvane.example/more");
    EXPECT_EQ(pWindow->CurrentPage(), dir.File("guide-help/index.html"));

    // A missing page gives one message naming the full path, and the window does not move.
    ASSERT_TRUE(ClickLink(*pWindow->Browser(), "Gone"));
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_shown[0].strText,
              "The help page " + dir.File("guide-help/gone.html") + " was not found.");
    EXPECT_EQ(pWindow->CurrentPage(), dir.File("guide-help/index.html"));

    // A link to a place on the page keeps the page and only sets the source's fragment.
    ASSERT_TRUE(ClickLink(*pWindow->Browser(), "End"));
    EXPECT_EQ(pWindow->CurrentPage(), dir.File("guide-help/index.html"));
    EXPECT_EQ(pWindow->Browser()->source().fragment(), "end");
}

// F1 and Help Topics in the main window go through the viewer the fixture installed.
TEST_F(HelpViewerTest, F1AndHelpTopicsOpenTheGuideOfTheProgram)
{
    CMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    QTest::keyClick(&dlg, Qt::Key_F1);
    CHelpWindow* pWindow = m_viewer.Window();
    ASSERT_NE(pWindow, nullptr);
    // The help path is the test program's own, so is its guide.
    const CString strHelp = CMainApp::HelpPathFor(platform::GetModuleFileName());
    EXPECT_EQ(pWindow->CurrentPage(), CHelpViewer::GuidePathFor(strHelp));
    EXPECT_EQ(FileName(pWindow->CurrentPage()), "index.html");
    EXPECT_TRUE(pWindow->isVisible());
    // The main window still takes input.
    EXPECT_TRUE(dlg.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Closing only hides the window: Help Topics shows the same object again, with no message.
    pWindow->close();
    EXPECT_FALSE(pWindow->isVisible());
    dlg.SendCommand(ID_HELP_HELPTOPICS);
    EXPECT_EQ(m_viewer.Window(), pWindow);
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());
    dlg.close();
}

TEST(HelpWindow, ThePagesStayReadableOnALightAndADarkPalette)
{
    // The colour of the guide's ordinary text, and of the page behind it.
    auto TextAndPage = [](const CHelpWindow& window) {
        const QTextDocument* pDocument = window.Browser()->document();
        for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next()) {
            if (block.text().startsWith("Korvane turns text"))
                return std::make_pair(block.begin().fragment().charFormat().foreground().color(),
                                      window.Browser()->palette().color(QPalette::Base));
        }
        return std::make_pair(QColor(), QColor());
    };
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1f, 0x22));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x31));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));

    CHelpWindow window;
    window.OpenContents(kGuide + "index.html");
    auto [text, page] = TextAndPage(window);
    ASSERT_TRUE(text.isValid());
    // QColor lightness runs from 0 to 255: dark text under 60, and the page at least 150 lighter
    // than it.
    EXPECT_LT(text.lightness(), 60);
    EXPECT_GT(page.lightness() - text.lightness(), 150);

    // A dark palette, while the page is shown: light text on a dark page.
    window.setPalette(dark);
    std::tie(text, page) = TextAndPage(window);
    ASSERT_TRUE(text.isValid());
    // On the dark palette the text must be over 200 and at least 150 lighter than the page.
    EXPECT_GT(text.lightness(), 200);
    EXPECT_GT(text.lightness() - page.lightness(), 150);

    // And back.
    window.setPalette(QPalette());
    std::tie(text, page) = TextAndPage(window);
    EXPECT_LT(text.lightness(), 60);
}
