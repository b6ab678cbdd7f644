#pragma once
// The piece engine: the pieces of a text are parsed on several threads,
// each into what its lines give, and put in order and handed on on the
// calling thread. What a piece gives and how it is handed on is the walk's
// (IPieceWalk): the line walk's rows, or the record walk's.

#include "framework/RowSink.h"
#include "framework/StringTypes.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class IPieceSource;
struct CDropNote;
struct CPieceBuffers;
struct CPieceRows;
struct CPieceText;

// Where the rows go, in order: the sink, as rows or as formatted text.
// Rows formatted one by one are gathered and handed on together.
class CRowOutput
{
public:
    CRowOutput(IRowSink& sink, int nColumns)
        : m_sink(sink), m_pFormatter(sink.GetFormatter()), m_nColumns(nColumns)
    {}

    const IRowFormatter* GetFormatter() const { return m_pFormatter; }
    int GetColumnCount() const { return m_nColumns; }
    bool Row(const std::string_view* pCells);
    bool Text(std::string_view text)
    {
        return Flush() && (text.empty() || m_sink.AddFormattedRows(text));
    }
    // Hands on the rows gathered; after the last row.
    bool Flush();
    CString GetError() const { return m_sink.GetError(); }

private:
    static constexpr size_t kGathered = size_t{64} << 10;

    IRowSink& m_sink;
    const IRowFormatter* m_pFormatter;
    int m_nColumns;
    CString m_strGathered;
};

// What a parse found where, for a view of the data that shows it (the live
// preview). Used with a text parsed as one piece.
class IParseTrace
{
public:
    virtual ~IParseTrace() = default;
    // A captured value of a column: a view into the parsed text.
    virtual void Value(std::string_view value, int nColumn) = 0;
    // Record mode: a line that fitted nothing, and a record dropped.
    virtual void Skipped(size_t /*nLine*/, const CString& /*strReason*/) {}
    virtual void Dropped(const CDropNote& /*note*/) {}
};

// Where a run starts: at a piece, with the template line that piece starts
// with (for a walk that needs it).
struct CRunStart
{
    size_t nPiece = 0;
    size_t j = 0;
};

enum class ERunResult {
    Done,     // every piece passed on
    Failed,   // a piece could not be read, or the sink refused (strError)
    FewLines, // the text's first piece cannot tell whether it has enough lines
    NotUtf8,  // the text is not UTF-8: a run as Windows-1252 goes on from GetStop
};

class CPieceRun;

// What a run does with the pieces: parse each on a worker thread, and hand
// each on, in order, on the calling thread. The walk keeps what the pieces
// passed on leave open for the next, so that a second run of the same text
// goes on where the first stopped.
class IPieceWalk
{
public:
    // A worker's buffers, kept from piece to piece.
    struct CScratch
    {
        virtual ~CScratch() = default;
    };

    virtual ~IPieceWalk() = default;
    virtual std::unique_ptr<CScratch> NewScratch() const = 0;
    // Whether what a piece gives refers to its text, which must then stay
    // until the piece is handed on.
    virtual bool KeepsText() const = 0;
    // Parses piece k, whose text rows.text is (on a worker thread, for
    // several pieces at once). False when the run no longer needs it.
    virtual bool Parse(CPieceRun& run, size_t k, bool bLast, CScratch& scratch,
                       CPieceRows& rows) const = 0;
    // Hands piece k on (in order, on the calling thread); false when the
    // output refused.
    virtual bool Pass(CPieceRows& rows) = 0;
    // Hands on what the last piece left open.
    virtual bool Finish() = 0;
    virtual CString GetError() const = 0;
};

// How a run reads its pieces.
enum class EPieceReading {
    Utf8,        // as UTF-8
    Utf8Checked, // as UTF-8 before the text has been checked: pieces of plain
                 // ASCII read the same either way, and at the first other
                 // piece the source is asked before that piece is passed on
    Ansi,        // as Windows-1252
};

// What a run is given besides its walk and its source.
struct CPieceRunParams
{
    CString strName; // the text in messages (empty: the data)
    EPieceReading eReading = EPieceReading::Utf8;
    CRunStart start;
};

class CPieceRun
{
public:
    CPieceRun(IPieceWalk& walk, IPieceSource& source, CPieceRunParams params);
    ~CPieceRun();
    CPieceRun(const CPieceRun&) = delete;
    CPieceRun& operator=(const CPieceRun&) = delete;

    // A sink that throws a CUserException ends the run with that exception.
    ERunResult Run(CString& strError);
    // After NotUtf8: where the run stopped.
    const CRunStart& GetStop() const { return m_stop; }

    // For a walk whose pieces start at a template line that the piece before
    // tells: waits until piece k's is known (false when the run ends first),
    // and tells piece k + 1's.
    bool WaitStart(size_t k, size_t& j);
    void PublishStart(size_t k, size_t j);

private:
    struct CSlot;

    CString FailureText(const std::exception& e) const;
    CSlot& Slot(size_t k);
    void Work();
    bool ParsePiece(size_t k, CPieceText& piece, CPieceBuffers& buffers,
                    IPieceWalk::CScratch& scratch, CPieceRows& rows);
    ERunResult Merge(CString& strError);

    const CString m_strName;
    IPieceWalk& m_walk;
    IPieceSource& m_source;
    const bool m_bUtf8;
    bool m_bCheckUtf8;
    const size_t m_nFirst;
    size_t m_nAhead = 2;

    std::mutex m_mutex;
    std::condition_variable m_cvWork;               // workers wait for a piece to take
    std::condition_variable m_cvStart;              // workers wait for a piece's start
    std::condition_variable m_cvMerge;              // the merge waits for its piece
    size_t m_nMergeWaits = static_cast<size_t>(-1); // the piece the merge waits for
    size_t m_nCount;                                // the pieces of the text, once known
    size_t m_nNext;                                 // the next piece a worker takes
    size_t m_nMerged;                               // the pieces before this one are passed on
    size_t m_nStopAt = static_cast<size_t>(-1);     // the piece where the run ends, once known
    bool m_bCancel = false;                         // the merge takes no more pieces
    std::deque<CSlot> m_slots;                      // from m_nBase on
    size_t m_nBase;                                 // the piece of the first slot

    CRunStart m_stop;
};
