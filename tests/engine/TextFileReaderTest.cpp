/*
 * Tests for CTextFileReader. It picks an encoding from a byte-order mark or from whether the bytes
 * are valid UTF-8, and returns the text as UTF-8 with a chosen separator between lines. The tests
 * cover fixed sample files, FIFOs, blocks of 1 MiB, files that change after they are opened, and
 * size and file-kind limits. Many checks hold ReadAll against JoinedLineByLine, so the whole-file
 * read and the ReadLine/IsEOF read must agree byte for byte on any input.
 */
#include "engine/TextFileReader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

std::string DataFile(const std::string& strName)
{
    // The folder comes from the KORVANE_TEST_DATA_DIR macro; every sample file lives under its
    // encodings subfolder.
    return std::string(KORVANE_TEST_DATA_DIR) + "/encodings/" + strName;
}

struct CEncodingCase
{
    const char* pszFile;
    // Compared with GetEncoding; a UTF-8 file without a mark still reports ANSI.
    int nEncoding;
    const char* pszText; // ReadAll with CR LF, as UTF-8
};

// The file read line by line, as the reader's own rules put it, with
// strSep after every line but the last.
CString JoinedLineByLine(const std::string& path, const CString& strSep)
{
    // A fresh reader per call, so this read shares no position with any other reader of the same
    // path.
    CTextFileReader lines(path);
    CString joined;
    CString line;
    while (!lines.IsEOF()) {
        if (lines.ReadLine(line)) {
            joined += line;
            // The separator goes in only while the reader is not at its end after a line. A file
            // with a final line end therefore still gets a trailing separator, as ReadAll gives
            // ("a|b|" further down).
            if (!lines.IsEOF())
                joined += strSep;
        }
    }
    return joined;
}

} // namespace

TEST(TextFileReader, EncodingMatrix)
{
    // Each text is what ReadAll gives with CR LF; the Windows-1252 case shows its bytes converted
    // to UTF-8.
    const CEncodingCase cases[] = {
        {"ansi_cp1252.txt", CTextFileReader::ANSI,
         "caf\xC3\xA9\r\nna\xC3\xAFve \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\r\n"},
        {"utf8_nobom.txt", CTextFileReader::ANSI,
         "caf\xC3\xA9\r\n\xE2\x82\xAC \xF0\x9F\x98\x80\r\n"},
        {"utf8_bom.txt", CTextFileReader::UTF8, "x\r\ny \xF0\x9F\x98\x80 \xC3\xA9"},
        {"utf16le.txt", CTextFileReader::UTF16_LE, "x\r\ny \xF0\x9F\x98\x80 \xC3\xA9"},
        {"utf16be.txt", CTextFileReader::UTF16_BE, "x\r\ny \xF0\x9F\x98\x80 \xC3\xA9"},
        // A malformed sequence gives U+FFFD and does not swallow the byte
        // after it; a sequence cut off by the end of the file is dropped.
        {"utf8_bom_malformed.txt", CTextFileReader::UTF8,
         "a\xEF\xBF\xBD(b\r\n\xEF\xBF\xBD"
         "c"},
        {"utf16le_lone_surrogate.txt", CTextFileReader::UTF16_LE,
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c"},
        {"empty.txt", CTextFileReader::ANSI, ""},
        {"bom_only_utf8.txt", CTextFileReader::UTF8, ""},
        {"bom_only_utf16le.txt", CTextFileReader::UTF16_LE, ""},
        {"one_byte.txt", CTextFileReader::ANSI, "x"},
        {"ef_bb_not_bom.txt", CTextFileReader::ANSI, "\xC3\xAF\xC2\xBBz"},
    };
    for (const CEncodingCase& c : cases) {
        CTextFileReader reader(DataFile(c.pszFile));
        ASSERT_TRUE(reader.IsOpen()) << c.pszFile;
        EXPECT_EQ(reader.GetEncoding(), c.nEncoding) << c.pszFile;
        // Starting from "old" shows that ReadAll replaces the output rather than appending to it.
        CString text = "old";
        EXPECT_TRUE(reader.ReadAll(text, "\r\n")) << c.pszFile;
        EXPECT_EQ(text, c.pszText) << c.pszFile;
    }
}

TEST(TextFileReader, ATextWithAMarkReadsFromAPipe)
{
    // The mark is read without reading the text again from its start.
    CTempDir dir;
    // A FIFO cannot be rewound, so once the mark is detected the reader must go on from the bytes
    // after it.
    const std::string strFifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    for (const char* pszFile :
         {"utf8_bom.txt", "utf16le.txt", "utf16be.txt", "bom_only_utf16le.txt"}) {
        CString strExpected;
        // The expected text comes from the same file read as a regular file.
        CTextFileReader(DataFile(pszFile)).ReadAll(strExpected, "\r\n");
        // Opening a FIFO blocks until both ends are open, so the writer runs on its own thread.
        // The ofstream closes at the end of its statement, which gives the reader its end of file.
        std::thread writer([&]() {
            std::ifstream in(DataFile(pszFile), std::ios::binary);
            std::ofstream(strFifo, std::ios::binary) << in.rdbuf();
        });
        CTextFileReader reader(strFifo);
        CString text;
        EXPECT_TRUE(reader.ReadAll(text, "\r\n")) << pszFile << ": " << reader.GetError();
        writer.join();
        EXPECT_EQ(text, strExpected) << pszFile;
    }
}

TEST(TextFileReader, LineEnds)
{
    // A file and its text.
    const std::pair<const char*, const char*> cases[] = {
        {"first_line_empty.txt", "a\r\nb"},
        {"two_first_lines_empty.txt", "\r\na"},
        {"line_ends_mixed.txt", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
    };
    for (const auto& [pszFile, pszText] : cases) {
        CTextFileReader reader(DataFile(pszFile));
        CString text;
        ASSERT_TRUE(reader.ReadAll(text, "\r\n"));
        EXPECT_EQ(text, pszText) << pszFile;
    }
}

TEST(TextFileReader, ReadLineOneAtATime)
{
    CTempDir dir;
    // The final "\n" yields no empty third line: the third ReadLine fails and the reader is at its
    // end.
    CTextFileReader reader(dir.Write("lines.txt", "one\r\ntwo\n"));
    CString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.IsEOF());
}

TEST(TextFileReader, LongLinesAndBufferBoundaries)
{
    CTempDir dir;
    // Lines that straddle the read-ahead buffer, CR LF split across it too.
    std::string content;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 1 (i = 0) to 1249 (i = 96, 96 * 13 + 1), so some lines span the
        // read-ahead buffer.
        const std::string line(static_cast<size_t>(i % 97) * 13 + 1,
                               static_cast<char>('a' + i % 26));
        // The three kinds of line end take turns, and every one of them must come back as CR LF.
        content += line + (i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\n" : "\r"));
        expected += line + "\r\n";
    }
    // A last line of 200000 bytes with no line end is kept without a separator after it.
    const std::string huge(200000, 'z');
    content += huge;
    expected += huge;
    CTextFileReader reader(dir.Write("big.txt", content));
    CString text;
    ASSERT_TRUE(reader.ReadAll(text, "\r\n"));
    EXPECT_EQ(text, expected);

    // The same through UTF-16, which takes the per-character road.
    std::string utf16 = "\xFF\xFE";
    // Each byte followed by a zero is valid UTF-16 LE only because this content is ASCII.
    for (const char ch : content.substr(0, 50000)) {
        utf16.push_back(ch);
        utf16.push_back('\0');
    }
    CTextFileReader wide(dir.Write("big16.txt", utf16));
    CString wideText;
    ASSERT_TRUE(wide.ReadAll(wideText, "\r\n"));
    // The same 50000 bytes as plain text, so a line end cut at that point is seen the same way by
    // both reads.
    CTextFileReader narrow(dir.Write("small.txt", content.substr(0, 50000)));
    CString narrowText;
    ASSERT_TRUE(narrow.ReadAll(narrowText, "\r\n"));
    EXPECT_EQ(wideText, narrowText);
}

TEST(TextFileReader, Cp1252DecisionIsForTheWholeFile)
{
    CTempDir dir;
    // Valid UTF-8 for a long stretch, then one stray byte at the very end:
    // the whole file is read as Windows-1252.
    std::string content(100000, 'a');
    // The single E9 at the end is not valid UTF-8, so the whole file is read as Windows-1252.
    content += "\xC3\xA9\r\n\xE9";
    CTextFileReader reader(dir.Write("late.txt", content));
    CString text;
    ASSERT_TRUE(reader.ReadAll(text, "\r\n"));
    // The earlier two-byte UTF-8 pair is converted byte by byte, so it becomes two characters.
    EXPECT_EQ(text, std::string(100000, 'a') + "\xC3\x83\xC2\xA9\r\n\xC3\xA9");
}

TEST(TextFileReader, MissingFileAndOtherSeparators)
{
    CTextFileReader missing("/nonexistent/file.txt");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.IsEOF());
    CString text = "kept";
    // A failed ReadAll returns false and leaves the output as it was.
    EXPECT_FALSE(missing.ReadAll(text, "\r\n"));
    EXPECT_EQ(text, "kept");
    // The error carries the system's message for a missing file.
    EXPECT_NE(missing.GetError().find("No such file"), CString::npos);

    CTempDir dir;
    CTextFileReader reader(dir.Write("sep.txt", "a\r\nb\r\n"));
    // The same text variable, still "kept", is replaced; the final line end becomes a trailing
    // "|".
    ASSERT_TRUE(reader.ReadAll(text, "|"));
    EXPECT_EQ(text, "a|b|");

    // A directory opens as no file at all.
    CTextFileReader folder(dir.Path().string());
    EXPECT_FALSE(folder.IsOpen());
}

TEST(TextFileReader, WholeFileReadAgreesWithLineByLine)
{
    CTempDir dir;
    std::mt19937 rng(7);
    // CR and LF alone and in pairs, 0x80 and 0xFF that break UTF-8, and a NUL byte, in files of 0
    // to 60 bytes.
    const std::string alphabet =
        std::string("\r\n\r\nab \t") + "\xC3\xA9\x80\xFF" + std::string(1, '\0');
    for (int round = 0; round < 300; ++round) {
        std::string content;
        const int nLength = std::uniform_int_distribution<int>(0, 60)(rng);
        for (int i = 0; i < nLength; ++i)
            content.push_back(
                alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)]);
        const std::string path = dir.Write("r" + std::to_string(round) + ".txt", content);
        // The empty separator joins lines with nothing between them.
        for (const char* pszSep : {"\r\n", "|", ""}) {
            CTextFileReader whole(path);
            CString text;
            ASSERT_TRUE(whole.ReadAll(text, pszSep));

            EXPECT_EQ(text, JoinedLineByLine(path, pszSep)) << "round " << round;
        }
    }
}

TEST(TextFileReader, WholeFileReadAcrossLargeBlocks)
{
    // Line ends that straddle the reader's 1 MiB blocks, a line end as the
    // very first byte, and a stray byte far past the first block that turns
    // the whole file into Windows-1252.
    CTempDir dir;
    const size_t nBlock = size_t{1} << 20;
    for (const char* pszTail : {"\r\nb\r", "\rb\n", "\nb\r\n"}) {
        for (bool bStray : {false, true}) {
            std::string content = "\r\n";
            // The 2 bytes at the start and nBlock - 3 of 'a' put the first byte of the tail at
            // offset nBlock - 1, so its line end starts on the last byte of one block and ends on
            // the first byte of the next.
            content += std::string(nBlock - 3, 'a');
            content += pszTail;
            // The stray byte, when there is one, comes more than a full block later than that.
            content += std::string(nBlock, 'c') + "\xC3\xA9";
            if (bStray)
                content += "\xE9";
            content += "\n";
            const std::string path = dir.Write("big.txt", content);
            CTextFileReader whole(path);
            CString text;
            ASSERT_TRUE(whole.ReadAll(text, "\r\n"));
            const CString expected = JoinedLineByLine(path, "\r\n");
            // Sizes first, then a plain comparison, so that a failure does not print strings of
            // several MiB.
            EXPECT_EQ(text.size(), expected.size()) << pszTail << bStray;
            EXPECT_TRUE(text == expected) << pszTail << bStray;
            // The byte-by-byte converted form of the pair appears only when the stray byte makes
            // the file Windows-1252.
            EXPECT_EQ(text.find("\xC3\x83\xC2\xA9") != CString::npos, bStray);
        }
    }
}

TEST(TextFileReader, AFileCutWhileReadFailsOneThatGrowsIsReadWhole)
{
    // The file changes between the open and the read: plain bytes (read in
    // large blocks) and UTF-16 (read through the small buffer); cut in the
    // middle, or grown by a line as a log being written is.
    CTempDir dir;
    std::string strLines;
    for (int i = 0; i < 5000; ++i)
        strLines += "line " + std::to_string(i) + "\n";
    std::string strUtf16 = "\xFF\xFE";
    for (const char ch : strLines)
        strUtf16 += std::string{ch, '\0'};
    for (const std::string* pContent : {&strLines, &strUtf16}) {
        for (const bool bCut : {true, false}) {
            const std::string path = dir.Write("log.txt", *pContent);
            CTextFileReader reader(path);
            ASSERT_TRUE(reader.IsOpen());
            if (bCut) {
                // Cutting the file to half its size after the open must fail the read with the
                // message below.
                ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(pContent->size() / 2)), 0);
            } else {
                // Rewritten with one more line for the plain file, and unchanged for UTF-16; both
                // must read without error.
                dir.Write("log.txt", *pContent + (pContent == &strLines ? "more\n" : ""));
            }
            CString text;
            EXPECT_EQ(reader.ReadAll(text, "\n"), !bCut) << pContent->size() << bCut;
            EXPECT_EQ(reader.GetError(),
                      bCut ? "Cannot read \"" + path + "\": the file changed while it was read"
                           : CString());
            if (!bCut && pContent == &strLines) {
                EXPECT_TRUE(text == strLines + "more\n");
            }
        }
    }
}

TEST(TextFileReader, LimitsRefuseLongAndEndlessFilesAndWhatIsNotAFile)
{
    CTempDir dir;
    const std::string strSparse = dir.Write("sparse.txt", "");
    // One byte over 64 MiB, with no data written, so the limit is hit without a large write.
    ASSERT_EQ(::truncate(strSparse.c_str(), (off_t{64} << 20) + 1), 0);
    const std::string strFifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    const std::string strSmall = dir.Write("t.txt", "A: <$$a$$>\n");
    // Unlike kTemplateLimits, this sample limit refuses FIFOs and /dev/zero as not regular files
    // before reading any bytes. kTemplateLimits instead reads /dev/zero until the length limit.
    const CReadLimits kSample{std::uint64_t{64} << 20, "the sample", true};
    struct CCase
    {
        std::string strPath;
        CReadLimits limits;
        const char* pszError; // after the path; empty when the read succeeds
    } const kCases[] = {
        {strSparse, kTemplateLimits, ": the template is longer than 64 MB"},
        {"/dev/zero", kTemplateLimits, ": the template is longer than 64 MB"},
        {strSmall, kTemplateLimits, ""},
        // Neither waits for a writer nor reads a device.
        {strFifo, kSample, ": not a regular file"},
        {"/dev/zero", kSample, ": not a regular file"},
        {strSparse, kSample, ": the sample is longer than 64 MB"},
        {strSmall, kSample, ""},
    };
    for (const CCase& c : kCases) {
        CTextFileReader reader(c.strPath, c.limits);
        CString text;
        // An empty pszError marks a case whose read must succeed.
        EXPECT_EQ(reader.ReadAll(text, "\n"), *c.pszError == '\0') << c.strPath;
        if (*c.pszError != '\0') {
            // The message is checked as the quoted path followed by its reason.
            EXPECT_NE(reader.GetError().find("\"" + c.strPath + "\"" + c.pszError), CString::npos)
                << reader.GetError();
        }
    }
}
