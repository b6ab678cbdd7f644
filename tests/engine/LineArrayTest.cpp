/*
 * These tests cover CLineArray, which cuts text into items at a separator and joins items back.
 * Split appends its pieces to the items already held. RemoveDuplicates, CollectPlaceholders and
 * Join are checked on small arrays. LoadFromFile and LoadJoined read files from a temporary
 * directory, and for every content and separator tried, LoadJoined must give the same text as
 * loading and then joining.
 */
#include "engine/LineArray.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
// Splitting into a fresh array means each expectation sees the pieces of one Split only.
CLineArray SplitOf(const CString& text, const CString& sep)
{
    CLineArray lines;
    lines.Split(text, sep);
    return lines;
}
} // namespace

TEST(LineArray, SplitAtCrLf)
{
    EXPECT_EQ(SplitOf("a\r\n\r\nb", "\r\n"), (CLineArray{"a", "", "b"}));
    // The leading separator is dropped rather than giving an empty first item, but empty text
    // still gives one empty item.
    EXPECT_EQ(SplitOf("\r\na", "\r\n"), (CLineArray{"a"}));
    EXPECT_EQ(SplitOf("", "\r\n"), (CLineArray{""}));
    EXPECT_EQ(SplitOf("a\r\n", "\r\n"), (CLineArray{"a", ""}));
    // Leading bytes that occur anywhere in the separator go, in any order.
    EXPECT_EQ(SplitOf("\n\r\n\rx\r\ny", "\r\n"), (CLineArray{"x", "y"}));
    // A lone LF is not a separator.
    EXPECT_EQ(SplitOf("a\nb", "\r\n"), (CLineArray{"a\nb"}));
}

TEST(LineArray, SplitAppendsAndCountsPieces)
{
    CLineArray lines{"keep"};
    // The count is the pieces this call added ("x", "y" and the empty one after the last ";"), not
    // the array's size of 4.
    EXPECT_EQ(lines.Split("x;y;", ";"), 3);
    EXPECT_EQ(lines, (CLineArray{"keep", "x", "y", ""}));
}

TEST(LineArray, SplitFindsASeparatorThatTheAddedOneCompletes)
{
    // The text is cut as if the separator were appended: "[$" + "$$" holds
    // "$$" at 1 already.
    EXPECT_EQ(SplitOf("[$", "$$"), (CLineArray{"["}));
    EXPECT_EQ(SplitOf("a$$b$", "$$"), (CLineArray{"a", "b"}));
    // "xbc" + "bcb" is "xbcbcb", which holds "bcb" at 1, so the only piece is "x".
    EXPECT_EQ(SplitOf("xbc", "bcb"), (CLineArray{"x"}));
}

TEST(LineArray, SplitWithAnEmptySeparatorGivesTheWholeText)
{
    // With nothing to cut at, the text stays one item, line ends and all.
    EXPECT_EQ(SplitOf("a\r\nb", ""), (CLineArray{"a\r\nb"}));
}

TEST(LineArray, RemoveDuplicatesKeepsFirstOccurrences)
{
    CLineArray items{"x", "y", "x", "x", "z", "y"};
    // Order of first occurrence is kept, so "z" stays after "y".
    items.RemoveDuplicates();
    EXPECT_EQ(items, (CLineArray{"x", "y", "z"}));
}

TEST(LineArray, CollectPlaceholdersWalksLinesInOrder)
{
    const CLineArray lines{"<$$b$$> and <$$a$$>", "none", "<$$b$$>"};
    CStringArray out;
    // Duplicates are kept and the line "none" adds nothing; the count matches the three strings
    // collected.
    EXPECT_EQ(lines.CollectPlaceholders(out, "<$$", "$$>", "\r\n"), 3);
    EXPECT_EQ(out, (CStringArray{"<$$b$$>", "<$$a$$>", "<$$b$$>"}));
}

TEST(LineArray, JoinFollowsEveryItemWithTheSeparator)
{
    // Because every item gets a separator, an empty last item yields a doubled one, and an empty
    // array yields empty text.
    EXPECT_EQ((CLineArray{"a", "b", ""}).Join("\r\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(CLineArray().Join("\r\n"), "");
}

TEST(LineArray, LoadFromFileThenJoinAsTheWindowDoes)
{
    CTempDir dir;
    CLineArray lines;
    // The file's closing CR LF leaves an empty last item, so the join ends with two CR LFs.
    ASSERT_TRUE(lines.LoadFromFile(dir.Write("crlf.txt", "a\r\nb\r\n"), "\r\n"));
    EXPECT_EQ(lines, (CLineArray{"a", "b", ""}));
    EXPECT_EQ(lines.Join("\r\n"), "a\r\nb\r\n\r\n");

    CLineArray lf;
    // Unlike Split, loading also cuts at a lone LF: "a\nb" becomes "a" and "b", each followed by
    // CR LF on joining.
    ASSERT_TRUE(lf.LoadFromFile(dir.Write("lf.txt", "a\nb"), "\r\n"));
    EXPECT_EQ(lf.Join("\r\n"), "a\r\nb\r\n");
}

TEST(LineArray, LoadFromMissingFileLeavesArrayAndNamesTheReason)
{
    CLineArray lines{"old"};
    CString strError;
    // A failed load changes nothing and puts both the path and the system's reason into the error
    // text.
    EXPECT_FALSE(lines.LoadFromFile("/nonexistent/korvane.txt", "\r\n", &strError));
    EXPECT_EQ(lines, (CLineArray{"old"}));
    EXPECT_NE(strError.find("/nonexistent/korvane.txt"), CString::npos);
    EXPECT_NE(strError.find("No such file"), CString::npos);
}

TEST(LineArray, LoadJoinedEqualsLoadFromFileThenJoin)
{
    CTempDir dir;
    // The contents cover an empty file, mixed and leading line ends, a lone CR and a trailing
    // separator.
    const char* contents[] = {"", "a", "\r\n\r\na\nb\r", "\n\n", "x;y;\r\n;z", "\r", "a\r\n"};
    int n = 0;
    for (const char* pszContent : contents) {
        const std::string path = dir.Write("f" + std::to_string(n++) + ".txt", pszContent);
        for (const char* pszSep : {"\r\n", ";", "\n", ""}) {
            CLineArray lines;
            ASSERT_TRUE(lines.LoadFromFile(path, pszSep));
            // Starting from "old" shows that LoadJoined replaces its output instead of appending
            // to it.
            CString joined = "old";
            ASSERT_TRUE(CLineArray::LoadJoined(path, pszSep, joined));
            EXPECT_EQ(joined, lines.Join(pszSep)) << pszContent << " / " << pszSep;
        }
    }
    CString kept = "kept";
    CString strError;
    // A missing file leaves the output as it was.
    EXPECT_FALSE(CLineArray::LoadJoined(dir.File("missing.txt"), "\r\n", kept, &strError));
    EXPECT_EQ(kept, "kept");
    EXPECT_NE(strError.find("missing.txt"), CString::npos);
}
