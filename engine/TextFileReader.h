#pragma once
// Reads one text file into lines, once, from its start to its end.
//
// The byte-order mark decides the encoding: FF FE is UTF-16 little-endian,
// FE FF UTF-16 big-endian, EF BB BF UTF-8. A file without a mark is taken
// byte for byte when it is well-formed UTF-8 and read as Windows-1252
// otherwise. Lines end at CR, LF or CR LF and come back as UTF-8.

#include "ReadBlocks.h"
#include "framework/File.h"
#include "framework/StringTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CWorkProgress;

class CTextReaderBase
{
public:
    virtual ~CTextReaderBase() = default;
    virtual void Close() = 0;
};

// What a reader refuses: more than nMaxBytes bytes (0: no cap), named in
// the message as pszWhat is ("the template"); with bRegularOnly anything
// but a regular file, without waiting for it (a FIFO) or reading it (a
// device). pProgress, when given, hears of the bytes read of the file's
// size (none for a pipe) and may stop the read: it then fails with an empty
// error.
struct CReadLimits
{
    std::uint64_t nMaxBytes = 0;
    const char* pszWhat = "the file";
    bool bRegularOnly = false;
    CWorkProgress* pProgress = nullptr;
};

// A template: at most 64 MB, from any kind of file.
constexpr CReadLimits kTemplateLimits{std::uint64_t{64} << 20, "the template", false};

// A file that is shorter, where a read reaches its end, than it was when it
// was opened (or than a piece asked for) changed while it was read: the read
// fails with a message saying so, rather than give part of the text. A file
// that grows is read as before.
class CTextFileReader : public CTextReaderBase
{
public:
    enum EEncoding { ANSI = 0, UTF16_BE = 1, UTF16_LE = 2, UTF8 = 3 };

    // strName names the file in messages (empty: its path).
    explicit CTextFileReader(const CString& strPath, const CReadLimits& limits = CReadLimits(),
                             const CString& strName = CString());
    ~CTextFileReader() override;
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    bool IsOpen() const { return m_file.IsOpen(); }
    bool IsEOF() const { return m_bEOF; }
    int GetEncoding() const { return m_nEncoding; }
    // The file's length in bytes, halved for UTF-16.
    std::uint64_t GetLength() const;
    // Why the file could not be opened or read; empty when all went well.
    const CString& GetError() const { return m_strError; }
    // Whether other is open on the same file (device and inode) as this.
    bool IsSameFile(const CTextFileReader& other) const;
    // The encoding a text's first bytes mark (ANSI for none).
    static EEncoding EncodingOfMark(std::string_view head);
    // The message for a file that changed while it was read.
    static CString ChangedText(const CString& strPath);
    // The message for a file longer than the limits' cap.
    static CString TooLongText(const CString& strPath, const CReadLimits& limits);

    // The next byte; false (and 0) at the end of the file.
    bool ReadByte(unsigned char& by);
    // The next character of a UTF-16 or UTF-8 file; malformed input gives
    // U+FFFD.
    bool ReadChar(char32_t& ch);
    // The next line without its line end; false when there is none. The line
    // end that stopped the previous line is consumed first, so an empty
    // first line of the file is lost.
    bool ReadLine(CString& strLine);
    // Every remaining line, each followed by lpszSep unless the file ended
    // inside it. False, with strText unchanged, when the file is not open or
    // a read fails.
    bool ReadAll(CString& strText, const CString& lpszSep);

    // Reading a file without a byte-order mark in pieces, on several
    // threads at once: FindPieceStart and ReadRange may be called from
    // any thread, also while one thread asks IsUtf8Text, and they leave the
    // reader's position alone.
    //
    // Whether the bytes are taken as UTF-8 (else as Windows-1252).
    bool IsUtf8Text() { return AnsiIsUtf8(); }
    // Where the piece that starts at or after nNominal begins: just after
    // the first line end (CR LF, CR or LF) at or after nNominal, or at the
    // end of the file. 0 for 0.
    std::uint64_t FindPieceStart(std::uint64_t nNominal, std::vector<char>& block,
                                 CString& strError);
    // The offset of the first byte that is not a CR or an LF: where the
    // text that CLineArray::LoadJoined gives begins.
    std::uint64_t FindTextStart(std::vector<char>& block, CString& strError);
    // The bytes from nStart to nEnd (within the file's length), which
    // pOwner keeps, read into a block that serves piece after piece.
    // False, with strError set, when they cannot be read or the file is no
    // longer as long.
    bool ReadRange(std::uint64_t nStart, std::uint64_t nEnd, std::string_view& bytes,
                   std::shared_ptr<const void>& pOwner, CString& strError);

    void Close() override;

private:
    // Larger than the classic 1024 bytes so that big files cost few reads;
    // the results do not depend on it.
    static constexpr int kBufferSize = 64 * 1024;

    void DetectEncoding();
    // The message of a failed read, naming the file as m_strName.
    CString ErrorText(const CFileException& e) const;
    // Whether a read that found the end of the file at nEnd found it early.
    bool EndsEarly(std::uint64_t nEnd) const { return nEnd < m_nOpenSize; }
    // Tells the limits' watcher of nRead bytes read; true, with the read
    // failed and no error, when it asks for the read to stop.
    bool StopsAt(std::uint64_t nRead);
    // Sets the error of a read that went past the cap, or found the end
    // early; true when it did either.
    bool RefusesRead(std::uint64_t nRead, std::uint64_t nEnd, bool bAtEnd);
    // At the end of the buffered reads: whether it came early (the error is
    // then set).
    bool EndedEarly();
    // Whether a file without a mark is well-formed UTF-8; decided on first
    // need, from the whole file.
    bool AnsiIsUtf8();
    bool ReadAllAnsi(CString& strText, const CString& lpszSep);
    void Rewind();
    bool FillBuffer();
    char32_t NextChar();           // ReadByte or ReadChar, by encoding
    bool ReadUnit(char16_t& unit); // one UTF-16 code unit
    void AppendChar(CString& strLine, char32_t ch);
    void PushBack(char32_t ch);

    CFile m_file;
    // The blocks ReadRange reads into.
    std::shared_ptr<CReadBlocks> m_pBlocks = std::make_shared<CReadBlocks>();
    CString m_strPath;
    CString m_strName; // in messages
    CReadLimits m_limits;
    std::uint64_t m_nOpenSize = 0; // the size of a regular file when opened
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::uint64_t m_nFilled = 0; // bytes FillBuffer has read
    CString m_strError;
    int m_nEncoding = ANSI;
    int m_nAnsiIsUtf8 = -1;   // -1 not yet known, else 0 or 1
    bool m_bConsumed = false; // a byte of the text has been read
    bool m_bEOF = false;
    bool m_bReadFailed = false;
    std::vector<unsigned char> m_byBuffer;
    int m_nBufPos = -1;  // index of the byte returned last; -1 when empty
    int m_nBufCount = 0; // valid bytes in the buffer
    bool m_bPushedBack = false;
    char32_t m_chPushedBack = 0;
    // A byte or code unit that ended a malformed sequence and starts the next.
    bool m_bPendingByte = false;
    unsigned char m_byPending = 0;
    bool m_bPendingUnit = false;
    char16_t m_unitPending = 0;
};
