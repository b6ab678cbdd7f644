// The streamed parse of a data file against RunParse on the text the
// window loads from the same file: the same rows for every template,
// setting, encoding, line-end style and size of the pieces the file is
// read in.
#include "StreamedRun.h"

#include <gtest/gtest.h>

TEST(StreamedParse, AgreesWithTheListOnRandomFilesAndPieceSizes)
{
    static const std::uint64_t kPieceSizes[] = {1, 2, 5, 16, 40, 100, 4096};
    std::mt19937 rng(11);
    const CTempDir dir;
    CheckRandomCases(7, 2000, [&](int i, const CParseCase& c) {
        std::string strText = c.strData;
        if (i % 4 == 0) {
            // Many records, for many pieces of a larger size.
            for (int r = 0; r < 5; ++r)
                strText += c.strData;
        }
        const CRandomFile file = WriteRandomFile(dir, c, strText, rng);

        std::string strExpectedReport;
        const std::string strExpected =
            ParsedList(file.settings, c.strTemplate, file.strPath, &strExpectedReport);
        CStreamedParse parse(file.settings, c.strTemplate);
        const std::uint64_t nPieceSize = kPieceSizes[rng() % std::size(kPieceSizes)];
        parse.SetPieceSize(nPieceSize);
        const CStreamed streamed = RunStreamed(parse, file.strPath, i % 2 == 0);
        const std::string strActual = Columns(parse) + streamed.strRows;
        const std::string strWindowReport =
            WindowReport(file.settings, c.strTemplate, file.strPath, nPieceSize);
        if (streamed.bDone && strActual == strExpected && streamed.strReport == strExpectedReport &&
            strWindowReport == strExpectedReport)
            return true;
        ADD_FAILURE() << "case " << i << ", file variant " << file.nVariant << ": " << Describe(c)
                      << "\nexpected:\n"
                      << strExpected << strExpectedReport << "\nstreamed:\n"
                      << strActual << streamed.strReport << "\nwindow: " << strWindowReport << "\n"
                      << streamed.strError;
        return false;
    });
}

TEST(StreamedParse, LargeFilesWithStopsBlankLinesAndLateNonUtf8Bytes)
{
    // A template with a blank line, so that the template line each piece
    // starts with is found by walking its lines, and one without, where it
    // is found by counting them. A separator that does not match stops the
    // run in some piece; a Windows-1252 byte near the end makes the whole
    // file Windows-1252 after many pieces have been read as UTF-8.
    const CString templates[] = {
        "Host: <$$host$$>\r\n\r\nUser: <$$user{$$^ $$}$$> id <$$id$$>\r\n-----",
        "Host: <$$host$$>\r\nUser: <$$user{$$^ $$}$$> id <$$id$$>\r\n-----",
    };
    const CTempDir dir;
    for (const CString& strTemplate : templates) {
        for (int nBreakAt : {-1, 700, 2900}) {
            for (bool bCp1252 : {false, true}) {
                std::mt19937 rng(static_cast<unsigned>(nBreakAt + 5));
                std::string strData = "\r\n  \r\n";
                for (int i = 0; i < 3000; ++i)
                    strData += HostRecord(rng, i, nBreakAt, bCp1252 && i == 2990 ? "\xE9" : "");
                const std::string strPath = dir.Write("large.txt", strData);
                const CParseSettings settings = DefaultParseSettings();
                const std::string strExpected = ParsedList(settings, strTemplate, strPath);
                CStreamedParse parse(settings, strTemplate);
                parse.SetPieceSize(2000);
                const CStreamed streamed = RunStreamed(parse, strPath);
                EXPECT_TRUE(streamed.bDone);
                EXPECT_EQ(Columns(parse) + streamed.strRows, strExpected)
                    << strTemplate << " stop at " << nBreakAt << (bCp1252 ? ", Windows-1252" : "");
            }
        }
    }
}

TEST(StreamedParse, AMissingFileIsNamedAndAFailedWriteStopsTheRun)
{
    const CTempDir dir;
    const CStreamedParse parse(DefaultParseSettings(), "<$$a$$>");
    const std::string strMissing = dir.File("missing.txt");
    const CStreamed missing = RunStreamed(parse, strMissing);
    EXPECT_FALSE(missing.bDone);
    EXPECT_NE(missing.strError.find(strMissing), CString::npos) << missing.strError;
    EXPECT_TRUE(missing.strRows.empty());

    const std::string strPath = NumbersFile(dir, 5000);
    CStreamedParse small(DefaultParseSettings(), "<$$a$$>");
    small.SetPieceSize(100);
    int nWrites = 0;
    CString strError;
    const bool bDone = RunAsText(
        small, strPath,
        [](CString& strOut, const std::string_view* pCells) { strOut.append(pCells[0]); },
        [&nWrites](std::string_view) { return ++nWrites < 3; }, strError);
    EXPECT_FALSE(bDone);
    EXPECT_TRUE(strError.empty()) << strError;
    EXPECT_EQ(nWrites, 3);

    // A pipe whose writer stays: the run ends without waiting for more,
    // also where the pieces after the one that failed are not all there.
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    const std::string strNumbers = CTempDir::Read(strPath).substr(0, 600);
    ASSERT_EQ(::write(fds[1], strNumbers.data(), strNumbers.size()),
              static_cast<ssize_t>(strNumbers.size()));
    nWrites = 0;
    EXPECT_FALSE(RunAsText(
        small, "/proc/self/fd/" + std::to_string(fds[0]),
        [](CString& strOut, const std::string_view* pCells) { strOut.append(pCells[0]); },
        [&nWrites](std::string_view) { return ++nWrites < 3; }, strError));
    EXPECT_EQ(nWrites, 3);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(StreamedParse, LinesLongerThanManyPiecesAndFilesWithoutASize)
{
    // Pieces whose nominal starts fall inside one long line all begin after
    // it; with each kind of line end.
    const CTempDir dir;
    const CString strTemplate = "Name: <$$n{$$^ $$}$$>";
    for (const char* pszEnd : {"\r\n", "\n", "\r"}) {
        std::string strData = std::string("Name: a") + pszEnd;
        strData += "Name: " + std::string(100000, 'x') + pszEnd + "Name: b" + pszEnd;
        strData += "Name: " + std::string(50000, 'y') + "\rz" + pszEnd + "Name: c";
        const std::string strPath = dir.Write("long.txt", strData);
        const std::string strExpected = ParsedList(DefaultParseSettings(), strTemplate, strPath);
        for (std::uint64_t nPiece : {std::uint64_t{7}, std::uint64_t{1000}, std::uint64_t{60000}}) {
            CStreamedParse parse(DefaultParseSettings(), strTemplate);
            parse.SetPieceSize(nPiece);
            const CStreamed streamed = RunStreamed(parse, strPath);
            EXPECT_TRUE(streamed.bDone) << streamed.strError;
            EXPECT_TRUE(Columns(parse) + streamed.strRows == strExpected) << nPiece;
        }
    }

    // A file whose size reads as 0 but has text is read to its end.
    const CStreamedParse status(DefaultParseSettings(), "Name: <$$name$$>");
    const CStreamed streamed = RunStreamed(status, "/proc/self/status");
    EXPECT_TRUE(streamed.bDone) << streamed.strError;
    EXPECT_EQ(streamed.strRows, std::string(program_invocation_short_name) + "\n");
}

TEST(StreamedParse, FailuresEndTheRunWithAMessageThatNamesTheFile)
{
    const CTempDir dir;
    // An exception while rows are formed, on a worker thread, or while
    // they are written, on the calling thread.
    const std::string strPath = NumbersFile(dir, 3000);
    CStreamedParse small(DefaultParseSettings(), "<$$a$$>");
    small.SetPieceSize(100);
    for (const bool bInWrite : {false, true}) {
        CString strError;
        const bool bDone = RunAsText(
            small, strPath,
            [bInWrite](CString& strOut, const std::string_view* pCells) {
                if (!bInWrite && pCells[0] == "2500")
                    throw std::runtime_error("no room");
                strOut.append(pCells[0]);
            },
            [bInWrite](std::string_view text) {
                if (bInWrite && text.find("2500") != std::string_view::npos)
                    throw std::runtime_error("no room");
                return true;
            },
            strError);
        EXPECT_FALSE(bDone);
        EXPECT_EQ(strError, "Cannot parse \"" + strPath + "\": no room") << bInWrite;
    }
}
