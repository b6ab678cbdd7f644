#pragma once
// The record walk: each data line is fitted, in order, to the template
// lines that may come next in the record in progress (the lines that are
// not repeated, up to and including the next required one), then to the
// lines a record may begin with, then to the repeated lines. A line that
// fits none of them ends the record in progress and is tried as the first
// line of a new one; when it fits nothing there either, it is skipped. A
// record whose required lines all fit forms a row (or, with lines of their
// own rows, one row per such line); one that breaks off is dropped, and its
// values go into no row. Blank lines are passed over.
//
// The walk goes line by line, never back: the memory it holds is the
// record in progress, which is bounded in lines.

#include "LineFit.h"
#include "framework/StringTypes.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CRecordTemplate;
struct CRecordSlot;

// A record that broke off.
struct CRecordDrop
{
    size_t nFirstLine = 0;
    size_t nLastLine = 0;
    size_t nBreakLine = 0;    // the line that did not fit, or 0 at the end of the data
    size_t nTemplateLine = 0; // the template line the record needed next
    bool bTooLong = false;    // it grew past the bound of a record's lines or bytes
};

// Where the walk's findings go, in the order of the data.
class IRecordEvents
{
public:
    virtual ~IRecordEvents() = default;
    // A row of the template's columns. pCarriedFrom, for a template with
    // header lines: for each cell, the line where its carried value was set
    // (0 when that came before the walk's first line), or kOwnCell.
    virtual void Row(const std::string_view* pCells, const size_t* pCarriedFrom) = 0;
    // A line that fits nothing; D is the line, trimmed.
    virtual void Skipped(size_t nLine, std::string_view D) = 0;
    virtual void Dropped(const CRecordDrop& drop) = 0;
    // A line that fitted, with its values (D is the line, trimmed).
    virtual void Fitted(size_t /*nLine*/, std::string_view /*D*/, const CRecordSlot& /*slot*/,
                        const std::vector<CFitCapture>& /*captures*/, size_t /*nAlternative*/)
    {}

    static constexpr size_t kOwnCell = static_cast<size_t>(-1);
};

// The walk's state between two lines: the template line it is at, the
// record in progress with its values, and the values header lines carry.
struct CRecordState
{
    struct CValue
    {
        int nColumn = 0;
        size_t nOffset = 0; // in strValues
        size_t nLength = 0;
    };
    struct CPlusFit
    {
        size_t nSlot = 0;
        size_t nFirstValue = 0; // in plusValues
        size_t nValues = 0;
        size_t nOwnValues = 0; // own values at the time
    };

    size_t nPos = 0;
    bool bRecord = false;
    size_t nFirstLine = 0;
    size_t nLastLine = 0;
    size_t nLines = 0;
    bool bHeaderOnly = true;
    CString strValues;
    std::vector<CValue> own;
    std::vector<CValue> plusValues;
    std::vector<CPlusFit> plusFits;
    bool bOwnRowFirst = false;
    size_t nOwnRowValues = 0;
    // By column: the carried value, whether it is known and where it was set
    // (0: before the first line walked).
    std::vector<CString> carried;
    std::vector<char> carriedKnown;
    std::vector<size_t> carriedFrom;

    // Empties the record in progress.
    void ClearRecord();
    // Moves every line number of the state on by nBy.
    void ShiftLines(size_t nBy);
};

class CRecordWalk
{
public:
    // A walk from the start of a text: no record in progress, nothing
    // carried. bCarryKnown false: what header lines carried before is not
    // known (a walk that starts inside a text).
    CRecordWalk(const CRecordTemplate& tpl, const CString& strJoin, IRecordEvents& events,
                bool bCarryKnown = true);

    // Walks a data line (cut at CR LF, not trimmed) with its number.
    void Line(std::string_view line, size_t nLine);
    // Ends the record in progress at the end of the data.
    void End();

    const CRecordState& GetState() const { return m_state; }
    void SetState(CRecordState state) { m_state = std::move(state); }
    void SetEvents(IRecordEvents& events) { m_pEvents = &events; }
    // Records of more lines than this are dropped (for tests; the default
    // keeps memory bounded far above any real record).
    void SetMaxRecordLines(size_t nLines) { m_nMaxRecordLines = nLines; }

    static constexpr size_t kMaxRecordLines = 100000;
    // And records whose values would pass this many bytes.
    static constexpr size_t kMaxRecordBytes = size_t{64} << 20;

private:
    // The first slot of those from nPos on that fits D: bRepeated chooses
    // between the slots that are not repeated (up to and including the
    // next required one) and the repeated ones before it. The slot count
    // when none fits.
    size_t TrySlots(size_t nPos, bool bRepeated, std::string_view D);
    void Start(size_t nLine);
    void Apply(size_t nSlot, size_t nLine, std::string_view D);
    void Complete();
    void EndRecord(size_t nBreakLine);
    void Drop(size_t nBreakLine, size_t nTemplateLine, bool bTooLong);
    // Forms a row: the own values among the first nOwn, else the carried
    // ones; the columns of pPlus's slot hold that fit's values only.
    void FormRow(size_t nOwn, const CRecordState::CPlusFit* pPlus);

    const CRecordTemplate& m_tpl;
    CString m_strJoin;
    IRecordEvents* m_pEvents;
    CRecordState m_state;
    size_t m_nMaxRecordLines = kMaxRecordLines;
    // Scratch of one line and one row.
    std::vector<CFitCapture> m_captures;
    size_t m_nAlternative = 0;
    std::vector<std::string_view> m_cells;
    std::vector<size_t> m_cellFrom;
    std::vector<size_t> m_counts;
    std::vector<char> m_plusColumn;
    std::vector<CString> m_joined;
};
