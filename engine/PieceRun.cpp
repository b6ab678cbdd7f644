/*
 * Parses a text's pieces on up to eight worker threads and hands the results on, in piece order,
 * on the calling thread. Each worker takes the next piece number under one mutex, reads the piece
 * from the source, lets the walk parse it, and stores the rows in that piece's slot. Merge waits
 * on each slot in turn, passes the rows to the walk and frees the slot. How far workers may run
 * ahead of the merge is bounded. A piece that fails or stops sets m_nStopAt, and a piece found
 * past the end lowers m_nCount. Start lines travel between neighbouring pieces through WaitStart
 * and PublishStart.
 */
#include "PieceRun.h"

#include "PieceRows.h"
#include "PieceSource.h"
#include "framework/File.h"
#include "framework/TestHook.h"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>
#include <utility>

using std::string_view;

// One slot per piece not yet merged: the template line the piece starts with, once the piece
// before it has published it, and the rows a worker stored. PublishStart can create a slot before
// any worker takes its piece; Work only assigns rows to a slot, so a start published early is
// kept.
struct CPieceRun::CSlot
{
    size_t jStart = 0;
    bool bJKnown = false;
    CPieceRows rows;
};

namespace {

// Pieces a thread may be ahead of the one being passed on.
constexpr size_t kPiecesAheadPerThread = 8;
// Equal to the -1 of an unknown piece count and of the members that start at -1, so comparisons
// with those members read as "not known".
constexpr size_t kUnknown = static_cast<size_t>(-1);

// An exception of the sink's that ends the run as it is.
struct CSinkException
{
    // Wrapping the sink's exception lets Run tell it apart from its own failures, which become an
    // error text. Run rethrows it only after every worker has been joined.
    std::exception_ptr pException;
};

} // namespace

// Without a formatter, each row goes straight to the sink. With one, rows are formatted into a
// buffer that is handed on as one text once it reaches kGathered (64 KiB). Until then Row returns
// true without touching the sink.
bool CRowOutput::Row(const string_view* pCells)
{
    if (m_pFormatter == nullptr)
        return m_sink.AddRow(pCells, -1);
    m_pFormatter->FormatRow(m_strGathered, pCells, -1);
    return m_strGathered.size() < kGathered || Flush();
}

// An empty buffer counts as taken. The buffer is cleared even when the sink refuses, so a refused
// text is never offered again.
bool CRowOutput::Flush()
{
    if (m_strGathered.empty())
        return true;
    const bool bTaken = m_sink.AddFormattedRows(m_strGathered);
    m_strGathered.clear();
    return bTaken;
}

// Utf8Checked reads as UTF-8, as Utf8 does, and also asks for the check; Ansi turns both off. The
// next piece to take, the merge position and the first slot all start at the run's first piece.
CPieceRun::CPieceRun(IPieceWalk& walk, IPieceSource& source, CPieceRunParams params)
    : m_strName(std::move(params.strName)), m_walk(walk), m_source(source),
      m_bUtf8(params.eReading != EPieceReading::Ansi),
      m_bCheckUtf8(params.eReading == EPieceReading::Utf8Checked), m_nFirst(params.start.nPiece),
      m_nCount(source.GetCount()), m_nNext(params.start.nPiece), m_nMerged(params.start.nPiece),
      m_nBase(params.start.nPiece)
{
    // The first piece's start line is given rather than published, so WaitStart returns at once
    // for that piece.
    CSlot& first = Slot(m_nFirst);
    first.jStart = params.start.j;
    first.bJKnown = true;
}

CPieceRun::~CPieceRun() = default;

CString CPieceRun::FailureText(const std::exception& e) const
{
    const CString strWhat = m_strName.empty() ? CString("the data") : "\"" + m_strName + "\"";
    // An out-of-memory failure gets a message of its own in place of the exception's text.
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
        return "out of memory while parsing " + strWhat;
    return "Cannot parse " + strWhat + ": " + e.what();
}

// The slot of piece k; the caller holds the lock.
CPieceRun::CSlot& CPieceRun::Slot(size_t k)
{
    // Slots are kept from m_nBase on, so k must not be before m_nBase. Slots are added up to k as
    // needed: with m_nBase 10 and two slots, Slot(13) adds the slots for 12 and 13.
    while (m_slots.size() <= k - m_nBase)
        m_slots.emplace_back();
    return m_slots[k - m_nBase];
}

ERunResult CPieceRun::Run(CString& strError)
{
    // hardware_concurrency gives 0 when it cannot tell, and the clamp turns that into 1; no more
    // than 8 threads are used.
    const size_t nThreads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    // With 4 threads, for example, workers may take pieces up to 32 past the first piece not yet
    // merged.
    m_nAhead = kPiecesAheadPerThread * nThreads;
    std::vector<std::thread> workers;
    ERunResult result = ERunResult::Failed;
    std::exception_ptr pSinkException;
    try {
        // With an unknown count, every thread is started. Otherwise no more threads start than
        // there are pieces left: 2 threads for 2 pieces, and none when the run starts at the end.
        const size_t nLeft = m_nCount == kUnknown ? nThreads : m_nCount - m_nFirst;
        for (size_t i = 0; i < std::min(nThreads, nLeft); ++i)
            workers.emplace_back([this]() { Work(); });
        result = Merge(strError);
    } catch (const CSinkException& e) {
        pSinkException = e.pException;
    } catch (const std::exception& e) {
        // Out of memory or threads: the workers are stopped below.
        strError = FailureText(e);
    }
    {
        // Cancelling under the lock and then waking every wait has to come before the joins.
        // Otherwise a worker blocked waiting for a piece or for a start line would never return.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bCancel = true;
    }
    m_cvWork.notify_all();
    m_cvStart.notify_all();
    m_cvMerge.notify_all();
    // A worker that waits for bytes of a stream that may never come (the
    // writer of a pipe that stays open) gives up.
    m_source.GiveUpWaits(true);
    for (std::thread& worker : workers)
        worker.join();
    // This is turned off after the joins, so later reads from the source wait again.
    m_source.GiveUpWaits(false);
    if (pSinkException)
        std::rethrow_exception(pSinkException);
    return result;
}

// Takes pieces in order, parses them and publishes, as early as it can,
// the template line the next piece starts with.
void CPieceRun::Work()
{
    // These buffers are reused for every piece this worker takes.
    CPieceText piece;
    CPieceBuffers buffers;
    const std::unique_ptr<IPieceWalk::CScratch> pScratch = m_walk.NewScratch();
    for (;;) {
        size_t k = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A worker sleeps while taking a piece would put it too far ahead of the merge. It
            // also wakes on cancel or when no pieces are left, and then leaves.
            m_cvWork.wait(lock, [&]() {
                return m_bCancel || m_nNext >= m_nCount || m_nNext < m_nMerged + m_nAhead;
            });
            // Pieces after m_nStopAt are not needed, because the merge stops at or before that
            // piece.
            if (m_bCancel || m_nNext >= m_nCount || m_nNext > m_nStopAt)
                return;
            k = m_nNext++;
            // The slot is created under the lock so that the merge and the start waits find it.
            Slot(k);
        }
        CPieceRows rows;
        try {
            // False means the run ends before piece k. The merge never waits on piece k's slot, so
            // the worker leaves without storing rows.
            if (!ParsePiece(k, piece, buffers, *pScratch, rows))
                return;
        } catch (const std::exception& e) {
            // A failure while parsing becomes this piece's state. The merge reports the text only
            // if it reaches the piece.
            rows = CPieceRows();
            rows.eState = EPieceState::Failed;
            rows.strError = FailureText(e);
        }
        if (rows.eState == EPieceState::Pending)
            rows.eState = EPieceState::Parsed;
        // Any state but Parsed or TooFewLines ends the run at k: later pieces are not taken, and
        // start waits for pieces past k give up.
        const bool bEnds =
            rows.eState != EPieceState::Parsed && rows.eState != EPieceState::TooFewLines;
        const bool bPastEnd = rows.eState == EPieceState::PastEnd;
        bool bMergeWaits = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (bEnds)
                m_nStopAt = std::min(m_nStopAt, k);
            // The text has only k pieces, so both the workers and the merge stop at k.
            if (bPastEnd)
                m_nCount = std::min(m_nCount, k);
            Slot(k).rows = std::move(rows);
            // The merge is woken when it waits for piece k. It is also woken when a piece past the
            // end has lowered the count, because its wait also ends once its piece is at or past
            // m_nCount.
            bMergeWaits = m_nMergeWaits == k || (bPastEnd && m_nMergeWaits != kUnknown);
        }
        // Each thread is woken only by what it waits for.
        if (bMergeWaits)
            m_cvMerge.notify_one();
        if (bEnds)
            m_cvStart.notify_all();
        if (bPastEnd)
            m_cvWork.notify_all();
    }
}

// False when the run no longer needs the piece.
bool CPieceRun::ParsePiece(size_t k, CPieceText& piece, CPieceBuffers& buffers,
                           IPieceWalk::CScratch& scratch, CPieceRows& rows)
{
    testhook::Reached("parse");
    // A failed read leaves strError as the source set it. The run ends at this piece once the
    // merge reaches it.
    if (!m_source.Read(k, m_bUtf8, piece, buffers, rows.strError)) {
        rows.eState = EPieceState::Failed;
        return true;
    }
    if (piece.bPastEnd) {
        rows.eState = EPieceState::PastEnd;
        return true;
    }
    rows.bAscii = piece.bAscii;
    rows.text = piece.text;
    // Moving strOwned may move its bytes, so the view is rebuilt from its offset. For example, a
    // view at offset 3 with length 10 becomes bytes 3 to 13 of the kept copy.
    if (m_walk.KeepsText() && !piece.strOwned.empty()) {
        // What the piece gives refers to its text, which must live until
        // the piece is passed on.
        const auto nStart = static_cast<size_t>(rows.text.data() - piece.strOwned.data());
        rows.pText = std::make_unique<CString>(std::move(piece.strOwned));
        rows.text = string_view(*rows.pText).substr(nStart, rows.text.size());
    }
    // Holding the shared bytes keeps a stream's or a file's data alive for as long as the rows
    // refer to it.
    rows.pShared = piece.pShared;
    if (piece.bLast) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // For example, if piece 6 is the last, m_nCount becomes 7. No worker then takes piece 7,
        // and the merge ends after piece 6.
        m_nCount = std::min(m_nCount, k + 1);
    }
    return m_walk.Parse(*this, k, piece.bLast, scratch, rows);
}

bool CPieceRun::WaitStart(size_t k, size_t& j)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // For example, piece 5 waits while piece 3 stops the run: m_nStopAt becomes 3, and since 5 >
    // 3, WaitStart returns false. A start that was already published is still returned after a
    // cancel.
    m_cvStart.wait(lock, [&]() { return m_bCancel || k > m_nStopAt || Slot(k).bJKnown; });
    if (!Slot(k).bJKnown)
        return false;
    j = Slot(k).jStart;
    return true;
}

void CPieceRun::PublishStart(size_t k, size_t j)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // This may create piece k + 1's slot before any worker has taken that piece.
        CSlot& next = Slot(k + 1);
        next.jStart = j;
        next.bJKnown = true;
    }
    // Every waiter is woken, because which worker waits for piece k + 1 is not known.
    m_cvStart.notify_all();
}

// Puts the pieces' rows in order and hands them on.
ERunResult CPieceRun::Merge(CString& strError)
{
    // Only a CUserException or bad_alloc thrown by the walk's Pass or Finish reaches Run's caller.
    // Any other exception becomes an error text in Run.
    const auto pass = [&](const auto& step) {
        try {
            testhook::Reached("write");
            return step();
        } catch (const CUserException&) {
            throw CSinkException{std::current_exception()};
        } catch (const std::bad_alloc&) {
            throw CSinkException{std::current_exception()};
        }
    };
    for (size_t k = m_nFirst;; ++k) {
        CPieceRows rows;
        size_t jStart = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Workers compare against this value, so they wake the merge only once the piece it
            // waits for is stored.
            m_nMergeWaits = k;
            m_cvMerge.wait(lock, [&]() {
                return k >= m_nCount || Slot(k).rows.eState != EPieceState::Pending;
            });
            m_nMergeWaits = kUnknown;
            if (k >= m_nCount)
                break;
            rows = std::move(Slot(k).rows);
            jStart = Slot(k).jStart;
        }
        // Pieces that read the same either way need no check. The first piece that does not asks
        // the source about the whole text, and this happens only once.
        if (!rows.bAscii && m_bCheckUtf8) {
            CString strCheckError;
            const bool bUtf8 = m_source.IsUtf8Text(strCheckError);
            if (!strCheckError.empty()) {
                strError = strCheckError;
                return ERunResult::Failed;
            }
            if (!bUtf8) {
                // The pieces before k were plain ASCII and are already passed on, so a run as
                // Windows-1252 can resume at piece k with piece k's start line.
                m_stop = CRunStart{k, jStart};
                return ERunResult::NotUtf8;
            }
            m_bCheckUtf8 = false;
        }
        if (rows.eState == EPieceState::Failed) {
            strError = rows.strError;
            return ERunResult::Failed;
        }
        if (rows.eState == EPieceState::FewLines)
            return ERunResult::FewLines;
        if (!pass([&]() { return m_walk.Pass(rows); })) {
            strError = m_walk.GetError();
            return ERunResult::Failed;
        }
        // A stopped piece is still passed on, and then the run finishes as it does after the last
        // piece.
        if (rows.eState == EPieceState::Stopped)
            break;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_nMerged = k + 1;
            // The slot is done with; the deque keeps the others in place.
            m_slots.pop_front();
            ++m_nBase;
        }
        m_source.Release(k);
        // Merging a piece moves the window ahead by one, which lets one more piece be taken.
        m_cvWork.notify_one();
    }
    if (!pass([&]() { return m_walk.Finish(); })) {
        strError = m_walk.GetError();
        return ERunResult::Failed;
    }
    return ERunResult::Done;
}
