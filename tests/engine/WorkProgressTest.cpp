// A read of a text file and a parse watched by long work: progress, and a
// cancel that ends them as a failure without a message.
#include "framework/WorkProgress.h"
#include "support/TempDir.h"
#include "engine/LineArray.h"
#include "engine/ParseCommand.h"
#include "engine/TextFileReader.h"
#include "framework/ListCtrl.h"

#include <gtest/gtest.h>

#include <string>

TEST(WorkProgress, AWatchedReadCountsTheBytesAndStopsWhenCancelled)
{
    CTempDir dir;
    std::string strText;
    // 200000 numbered lines make the plain text far larger than the six-byte UTF-16 file.
    for (int i = 0; i < 200000; ++i)
        strText += "line " + std::to_string(i) + "\n";
    // Plain bytes and UTF-16 take different roads through the reader.
    const std::string strUtf16 = std::string("\xFF\xFE", 2) + std::string("a\0\n\0", 4);
    for (const std::string& strBytes : {strText, strUtf16}) {
        const std::string strPath = dir.Write("data.txt", strBytes);
        // Each file is read twice: once with a live progress, and once with a progress cancelled
        // before the read starts.
        for (const bool bCancel : {false, true}) {
            SCOPED_TRACE(std::to_string(strBytes.size()) + (bCancel ? " cancelled" : ""));
            CWorkProgress progress;
            if (bCancel)
                progress.Cancel();
            CReadLimits limits;
            limits.pProgress = &progress;
            // These non-empty starting values show what a cancel does. The output must be left
            // untouched, and the error must be emptied, not filled.
            CString strOut = "kept";
            CString strError = "none";
            EXPECT_EQ(CLineArray::LoadJoined(strPath, "\r\n", strOut, &strError, limits), !bCancel);
            if (bCancel) {
                EXPECT_EQ(strOut, "kept");
                EXPECT_EQ(strError, "");
            } else {
                // The total is the file's size in bytes. For the UTF-16 file that is 6, with its
                // two byte-order-mark bytes included.
                EXPECT_EQ(progress.GetTotal(), strBytes.size());
                EXPECT_GT(progress.GetDone(), 0u);
            }
        }
    }
}

TEST(WorkProgress, ACancelledParseEndsWithoutAnException)
{
    std::string strData;
    // The data holds three times kRowsPerCheck rows. Because the cancel is made before the call,
    // the list must end up with fewer rows than that.
    for (int i = 0; i < 3 * CWorkProgress::kRowsPerCheck; ++i)
        strData += "v" + std::to_string(i) + "\r\n";
    CListCtrl list;
    CString strLast;
    CWorkProgress progress;
    progress.Cancel();
    EXPECT_FALSE(
        RunParse(list, DefaultParseSettings(), "<$$a$$>", strData, strLast, nullptr, &progress));
    EXPECT_LT(list.GetItemCount(), 3 * CWorkProgress::kRowsPerCheck);

    // A fresh progress on the same list and data lets the parse succeed, so the failure above
    // comes from the cancel alone.
    CWorkProgress live;
    EXPECT_TRUE(
        RunParse(list, DefaultParseSettings(), "<$$a$$>", strData, strLast, nullptr, &live));
}
