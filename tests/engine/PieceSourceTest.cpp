// Each source of pieces against the text read whole: the pieces, read in
// order, are the joined text, and every piece but the last ends with CR LF.
#include "support/TempDir.h"
#include "engine/FilePieceSource.h"
#include "engine/MemoryPieceSource.h"
#include "engine/StreamPieceSource.h"
#include "engine/StreamPieces.h"
#include "engine/TextFileReader.h"
#include "engine/WholeTextSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The pieces of the source read in order and joined; "!" and the error
// where a read fails.
std::string ReadPieces(IPieceSource& source, bool bUtf8, bool bCloseTwice = false)
{
    std::string strText;
    CPieceText piece;
    CPieceBuffers buffers;
    for (size_t k = 0;; ++k) {
        CString strError;
        if (!source.Read(k, bUtf8, piece, buffers, strError))
            return strText + "!" + strError;
        if (piece.bPastEnd)
            return strText;
        // Where the text's last line has no line end, the closing CR LF
        // also goes to a piece before the last that reaches the end of the
        // file: the last piece then holds only it.
        if (!(bCloseTwice && piece.bLast && k > 0 && piece.text == "\r\n"))
            strText.append(piece.text);
        const bool bCrLf =
            piece.text.size() >= 2 && piece.text.substr(piece.text.size() - 2) == "\r\n";
        EXPECT_TRUE(bCrLf || piece.text.empty() || piece.bLast) << k;
        if (piece.bLast)
            return strText;
    }
}

} // namespace

TEST(PieceSource, EachSourceGivesTheJoinedTextInPieces)
{
    // Line ends of every kind, leading line ends, a last line without one,
    // a CR just before a cut, lines longer than a piece and than the bytes
    // read past a piece's end, and Windows-1252.
    const std::string strLong(70000, 'x');
    const std::vector<std::uint64_t> kSmall = {1, 3, 7, std::uint64_t{1} << 20};
    const std::vector<std::uint64_t> kLarge = {4096, 70003, std::uint64_t{1} << 20};
    const struct
    {
        std::string strBytes;
        std::vector<std::uint64_t> pieceSizes;
    } kCases[] = {
        {"a\r\nb\r\nc\r\n", kSmall},
        {"\r\n\n\ra\rb\nc\r\nd", kSmall},
        {"one\r\n" + strLong + "\r\ntwo\r\n" + strLong + "\nthree", kLarge},
        {"caf\xE9\r\nna\xEFve\n", kSmall},
    };
    const CTempDir dir;
    for (const auto& [strBytes, pieceSizes] : kCases) {
        const std::string strPath = dir.Write("data.txt", strBytes);
        CString strWhole;
        ASSERT_TRUE(CTextFileReader(strPath).ReadAll(strWhole, "\r\n"));
        strWhole += "\r\n";
        CWholeTextSource whole(strWhole);
        const std::string strExpected = ReadPieces(whole, true);
        CTextFileReader reader(strPath);
        ASSERT_EQ(reader.GetEncoding(), CTextFileReader::ANSI);
        const bool bUtf8 = reader.IsUtf8Text();
        const bool bOpenEnd =
            !strBytes.empty() && strBytes.back() != '\n' && strBytes.back() != '\r';
        for (const std::uint64_t nSize : pieceSizes) {
            CFilePieceSource file(reader, nSize);
            EXPECT_EQ(ReadPieces(file, bUtf8, bOpenEnd), strExpected)
                << nSize << " " << strBytes.size();

            const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
            CStreamPieces stream(fd, nSize, "data");
            CString strError;
            ASSERT_TRUE(stream.Start(strError)) << strError;
            CStreamPieceSource streamed(stream);
            EXPECT_EQ(ReadPieces(streamed, bUtf8), strExpected) << nSize;
            ::close(fd);

            CMemoryPieceSource memory(strExpected, nSize);
            EXPECT_EQ(ReadPieces(memory, true), strExpected) << nSize;
        }
    }
}
