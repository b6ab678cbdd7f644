// The streamed parse of bytes that come through a FIFO, and of a file cut
// while it is read.
#include "StreamedRun.h"

#include <gtest/gtest.h>

namespace {

// The run of a parse that reads the bytes from a FIFO, written by another
// thread as the parse reads them.
CStreamed RunThroughFifo(const CStreamedParse& parse, const CTempDir& dir,
                         const std::string& strBytes, bool bFormatter)
{
    const std::string strFifo = dir.File("fifo");
    std::remove(strFifo.c_str());
    EXPECT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    std::thread writer([&strFifo, &strBytes]() {
        std::ofstream out(strFifo, std::ios::binary);
        out << strBytes;
    });
    CStreamed streamed = RunStreamed(parse, strFifo, bFormatter);
    writer.join();
    return streamed;
}

} // namespace

TEST(StreamedParse, PipesGiveTheRowsAndTheReportOfTheFile)
{
    // Every kind of file the random cases make, through a FIFO: encodings
    // and byte-order marks, line ends, a late Windows-1252 byte that makes
    // the text not UTF-8 after many plain pieces, and piece sizes small
    // enough to cut lines anywhere.
    static const std::uint64_t kPieceSizes[] = {1, 3, 16, 100, 4096};
    std::mt19937 rng(37);
    const CTempDir dir;
    CheckRandomCases(31, 300, [&](int i, const CParseCase& c) {
        std::string strText = c.strData;
        for (int r = 0; r < static_cast<int>(rng() % 8); ++r)
            strText += c.strData;
        const CRandomFile file = WriteRandomFile(dir, c, strText, rng);
        CStreamedParse parse(file.settings, c.strTemplate);
        parse.SetPieceSize(kPieceSizes[rng() % std::size(kPieceSizes)]);
        std::string strExpectedReport;
        const std::string strExpected =
            ParsedList(file.settings, c.strTemplate, file.strPath, &strExpectedReport);
        const CStreamed fromFifo = RunThroughFifo(parse, dir, file.strBytes, i % 2 == 0);
        const std::string strActual = Columns(parse) + fromFifo.strRows;
        if (fromFifo.bDone && strActual == strExpected && fromFifo.strReport == strExpectedReport)
            return true;
        ADD_FAILURE() << "case " << i << ", file variant " << file.nVariant << ": " << Describe(c)
                      << "\nfile:\n"
                      << strExpected << strExpectedReport << "\nfifo:\n"
                      << strActual << fromFifo.strReport << "\n"
                      << fromFifo.strError;
        return false;
    });
}

TEST(StreamedParse, AFileCutWhileItIsReadEndsTheRunWithAMessage)
{
    // The file is cut just before the read that would pass the cut: in a
    // piece of a run in pieces, in a piece as large as the file, and in the
    // file read whole after a first piece with fewer lines than the
    // template.
    const CTempDir dir;
    CString strLong;
    for (int i = 0; i < 40; ++i)
        strLong += "<$$a" + std::to_string(i) + "$$>\r\n";
    struct CCase
    {
        std::uint64_t nPieceSize;
        CString strTemplate;
    } const kCases[] = {{1000, "<$$a$$>"}, {std::uint64_t{1} << 30, "<$$a$$>"}, {100, strLong}};
    for (const CCase& c : kCases) {
        const std::string strPath = NumbersFile(dir, 30000);
        CStreamedParse parse(DefaultParseSettings(), c.strTemplate);
        parse.SetPieceSize(c.nPieceSize);
        testhook::Set(("shrink:50000:" + strPath).c_str());
        const CStreamed streamed = RunStreamed(parse, strPath);
        testhook::Set(nullptr);
        EXPECT_FALSE(streamed.bDone) << c.nPieceSize;
        EXPECT_EQ(streamed.strError,
                  "Cannot read \"" + strPath + "\": the file changed while it was read");
    }
}
