#include "ListOrder.h"

#include "RowCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

char LowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

// A number as its sign, its integer digits without leading zeros and its
// fraction's digits without trailing zeros; zero has no sign.
struct CDecimal
{
    bool bNegative = false;
    std::string_view strInt;
    std::string_view strFrac;
};

CDecimal SplitNumber(std::string_view text)
{
    CDecimal number;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        number.bNegative = text[0] == '-';
        text.remove_prefix(1);
    }
    const size_t nDot = text.find('.');
    number.strInt = text.substr(0, nDot);
    number.strFrac = nDot == std::string_view::npos ? std::string_view() : text.substr(nDot + 1);
    while (!number.strInt.empty() && number.strInt.front() == '0')
        number.strInt.remove_prefix(1);
    while (!number.strFrac.empty() && number.strFrac.back() == '0')
        number.strFrac.remove_suffix(1);
    if (number.strInt.empty() && number.strFrac.empty())
        number.bNegative = false;
    return number;
}

int Sign(int n) { return (n > 0) - (n < 0); }

// A close value, for the quick comparison; equal values of it are compared
// exactly.
double ApproximateValue(std::string_view text)
{
    const bool bNegative = !text.empty() && text[0] == '-';
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    double dValue = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), dValue, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        return bNegative ? -HUGE_VAL : HUGE_VAL;
    return dValue;
}

// One row's place in a sort: an order-keeping number made from the cell
// (a number's close value, or eight bytes of a text, big-endian), so that
// most comparisons need not read the cells themselves.
struct CSortKey
{
    std::uint64_t nHead;
    const char* pText;
    std::uint32_t nSize;
    // The row's place in the rows sorted, which are in the order of adding.
    std::uint32_t nIndex;

    std::string_view Text() const { return {pText, nSize}; }
};

using CKeyIter = std::vector<CSortKey>::iterator;

std::uint64_t HeadOf(std::string_view text, size_t nSkip)
{
    std::uint64_t nHead = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t nAt = nSkip + i;
        nHead = (nHead << 8) | (nAt < text.size() ? static_cast<unsigned char>(text[nAt]) : 0u);
    }
    return nHead;
}

// A close value as a number that sorts as it does; 0, below every number,
// is an empty cell's.
std::uint64_t NumberHead(std::string_view text)
{
    if (text.empty())
        return 0;
    double dValue = ApproximateValue(text);
    if (dValue == 0)
        dValue = 0; // -0 is 0
    std::uint64_t nBits = 0;
    static_assert(sizeof nBits == sizeof dValue);
    std::memcpy(&nBits, &dValue, sizeof nBits);
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    return (nBits & kSignBit) != 0 ? ~nBits : nBits | kSignBit;
}

int CompareNumberKeys(const CSortKey& a, const CSortKey& b)
{
    if (a.nHead != b.nHead)
        return a.nHead < b.nHead ? -1 : 1;
    // Up to 15 digits a double holds a number exactly: equal values.
    if (a.nSize == 0 || b.nSize == 0 || (a.nSize <= 15 && b.nSize <= 15))
        return 0;
    return listorder::CompareNumbers(a.Text(), b.Text());
}

bool IsNumericColumn(const CRowVector& shown, const CRowVector& hidden, int nColumn,
                     const listorder::CBytesOf& bytesOf)
{
    bool bAnyNumber = false;
    for (const CRowVector* pRows : {&shown, &hidden}) {
        for (const CListRow& row : *pRows) {
            const std::string_view text = rowcells::CellAt(bytesOf(row), nColumn);
            if (text.empty())
                continue;
            if (!listorder::IsNumber(text))
                return false;
            bAnyNumber = true;
        }
    }
    return bAnyNumber;
}

// Sorts texts that agree in their first nSkip bytes by the next eight, then
// each run that agrees in those too by the eight after them, and so on, so
// that every comparison reads the keys alone. Ties keep the order of adding.
bool SortTexts(CKeyIter first, CKeyIter last, size_t nSkip, bool bDescending,
               const CWorkProgress* pProgress)
{
    struct CRun
    {
        CKeyIter first;
        CKeyIter last;
        size_t nSkip;
    };
    std::vector<CRun> runs{{first, last, nSkip}};
    const auto isBefore = [bDescending](std::uint64_t a, std::uint64_t b) {
        return bDescending ? a > b : a < b;
    };
    while (!runs.empty()) {
        if (pProgress != nullptr && pProgress->IsCancelled())
            return false;
        const CRun run = runs.back();
        runs.pop_back();
        for (CKeyIter it = run.first; it != run.last; ++it)
            it->nHead = HeadOf(it->Text(), run.nSkip);
        std::sort(run.first, run.last, [&](const CSortKey& a, const CSortKey& b) {
            return a.nHead != b.nHead ? isBefore(a.nHead, b.nHead) : a.nIndex < b.nIndex;
        });
        for (CKeyIter tie = run.first; tie != run.last;) {
            CKeyIter tieEnd = tie + 1;
            bool bLonger = tie->nSize > run.nSkip + 8;
            for (; tieEnd != run.last && tieEnd->nHead == tie->nHead; ++tieEnd)
                bLonger = bLonger || tieEnd->nSize > run.nSkip + 8;
            if (tieEnd - tie > 1 && bLonger) {
                runs.push_back({tie, tieEnd, run.nSkip + 8});
            } else if (tieEnd - tie > 1) {
                // Texts that end within these bytes: the shorter comes first.
                std::sort(tie, tieEnd, [&](const CSortKey& a, const CSortKey& b) {
                    return a.nSize != b.nSize ? isBefore(a.nSize, b.nSize) : a.nIndex < b.nIndex;
                });
            }
            tie = tieEnd;
        }
    }
    return true;
}

// Sorts rows, which are in the order of adding, by the column; false when
// cancelled (rows are then as they were).
bool SortByColumn(CRowVector& rows, int nColumn, bool bDescending, bool bNumeric,
                  const listorder::CBytesOf& bytesOf, CWorkProgress* pProgress)
{
    std::vector<CSortKey> keys(rows.size());
    size_t nCommon = std::string_view::npos;
    std::string_view firstText;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (pProgress != nullptr && i % CWorkProgress::kRowsPerCheck == 0) {
            if (pProgress->IsCancelled())
                return false;
            pProgress->SetDone(pProgress->GetDone() + CWorkProgress::kRowsPerCheck);
        }
        const std::string_view text = rowcells::CellAt(bytesOf(rows[i]), nColumn);
        keys[i] = {bNumeric ? NumberHead(text) : 0, text.data(),
                   static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(i)};
        if (i == 0)
            firstText = text;
        if (!bNumeric && nCommon != 0) {
            nCommon = std::min({nCommon, firstText.size(), text.size()});
            nCommon = static_cast<size_t>(
                std::mismatch(firstText.begin(),
                              firstText.begin() + static_cast<std::ptrdiff_t>(nCommon),
                              text.begin())
                    .first -
                firstText.begin());
        }
    }
    if (bNumeric) {
        std::sort(keys.begin(), keys.end(), [&](const CSortKey& a, const CSortKey& b) {
            const int nOrder = CompareNumberKeys(a, b);
            if (nOrder != 0)
                return bDescending ? nOrder > 0 : nOrder < 0;
            return a.nIndex < b.nIndex;
        });
    } else if (!SortTexts(keys.begin(), keys.end(), rows.empty() ? 0 : nCommon, bDescending,
                          pProgress)) {
        return false;
    }
    // The rows are put in place cycle by cycle, without a second list; a
    // key whose row is in place points at itself.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].nIndex == i)
            continue;
        const CListRow first = rows[i];
        size_t j = i;
        while (keys[j].nIndex != i) {
            const size_t nFrom = keys[j].nIndex;
            rows[j] = rows[nFrom];
            keys[j].nIndex = static_cast<std::uint32_t>(j);
            j = nFrom;
        }
        rows[j] = first;
        keys[j].nIndex = static_cast<std::uint32_t>(j);
    }
    return true;
}

bool RowMatches(std::string_view bytes, int nColumn, std::string_view strLowerNeedle)
{
    if (nColumn >= 0)
        return listorder::ContainsNoCase(rowcells::CellAt(bytes, nColumn), strLowerNeedle);
    // Cell by cell: a match may not span the length of the next cell.
    size_t nPos = 0;
    while (nPos < bytes.size()) {
        const size_t nLen = rowcells::ReadLength(bytes, nPos);
        if (listorder::ContainsNoCase(bytes.substr(nPos, nLen), strLowerNeedle))
            return true;
        nPos += nLen;
    }
    return false;
}

CString LowerCopy(const CString& strText)
{
    CString strLower = strText;
    std::transform(strLower.begin(), strLower.end(), strLower.begin(), LowerAscii);
    return strLower;
}

// Whether every row arrangement shows, previous shows too, in the same
// order: the same sort, and a filter that asks for more.
bool Narrows(const CRowArrangement& arrangement, const CRowArrangement& previous)
{
    if (arrangement.nSortColumn != previous.nSortColumn ||
        arrangement.bDescending != previous.bDescending || arrangement.strFilter.empty())
        return false;
    if (previous.strFilter.empty())
        return true;
    const bool bColumn =
        previous.nFilterColumn < 0 || previous.nFilterColumn == arrangement.nFilterColumn;
    return bColumn &&
        LowerCopy(arrangement.strFilter).find(LowerCopy(previous.strFilter)) != CString::npos;
}

// Moves the rows of rows the filter does not match to the end of hidden,
// none selected, keeping the order of both.
bool FilterRows(CRowVector& rows, CRowVector& hidden, const CRowArrangement& arrangement,
                const listorder::CBytesOf& bytesOf, CWorkProgress* pProgress)
{
    const CString strNeedle = LowerCopy(arrangement.strFilter);
    size_t nKept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (pProgress != nullptr && i % CWorkProgress::kRowsPerCheck == 0) {
            if (pProgress->IsCancelled())
                return false;
            pProgress->SetDone(pProgress->GetDone() + CWorkProgress::kRowsPerCheck);
        }
        if (RowMatches(bytesOf(rows[i]), arrangement.nFilterColumn, strNeedle)) {
            rows[nKept++] = rows[i];
        } else {
            hidden.push_back(rows[i]);
            hidden.back().bSelected = 0;
        }
    }
    rows.resize(nKept);
    return true;
}

} // namespace

namespace listorder {

bool ArrangeInto(const CRowVector& shown, const CRowVector& hidden,
                 const CRowArrangement& arrangement, const CRowArrangement* pPrevious,
                 const CBytesOf& bytesOf, CArrangedRows& arranged, CWorkProgress* pProgress)
{
    arranged = CArrangedRows();
    const bool bNarrowing = pPrevious != nullptr && Narrows(arrangement, *pPrevious);
    if (pProgress != nullptr) {
        const size_t nRows = shown.size() + (bNarrowing ? 0 : hidden.size());
        const bool bSorts = !bNarrowing && arrangement.nSortColumn >= 0;
        pProgress->SetTotal(nRows * (1 + (bSorts ? 1 : 0)));
    }
    CRowVector& rows = arranged.shown;
    rows.reserve(shown.size() + (bNarrowing ? 0 : hidden.size()));
    rows.insert(rows.end(), shown.begin(), shown.end());
    if (bNarrowing) {
        // The rows hidden stay so, and those shown keep their order.
        arranged.hidden.reserve(hidden.size());
        arranged.hidden.insert(arranged.hidden.end(), hidden.begin(), hidden.end());
    } else {
        rows.insert(rows.end(), hidden.begin(), hidden.end());
        // A sort by a column breaks ties by the order of adding, which it
        // starts from.
        const auto bySeq = [](const CListRow& a, const CListRow& b) { return a.nSeq < b.nSeq; };
        if (!std::is_sorted(rows.begin(), rows.end(), bySeq))
            std::sort(rows.begin(), rows.end(), bySeq);
    }
    if (!arrangement.strFilter.empty() &&
        !FilterRows(rows, arranged.hidden, arrangement, bytesOf, pProgress))
        return false;
    if (arrangement.nSortColumn < 0 || bNarrowing)
        return true;
    const bool bNumeric = IsNumericColumn(rows, arranged.hidden, arrangement.nSortColumn, bytesOf);
    return SortByColumn(rows, arrangement.nSortColumn, arrangement.bDescending, bNumeric, bytesOf,
                        pProgress);
}

void Arrange(CRowVector& shown, CRowVector& hidden, const CRowArrangement& arrangement,
             const CBytesOf& bytesOf)
{
    CArrangedRows arranged;
    ArrangeInto(shown, hidden, arrangement, nullptr, bytesOf, arranged, nullptr);
    shown.swap(arranged.shown);
    hidden.swap(arranged.hidden);
}

bool IsNumber(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t nDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++nDigits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++nDigits;
    }
    return i == text.size() && nDigits > 0;
}

int CompareNumbers(std::string_view a, std::string_view b)
{
    const CDecimal x = SplitNumber(a);
    const CDecimal y = SplitNumber(b);
    if (x.bNegative != y.bNegative)
        return x.bNegative ? -1 : 1;
    int nOrder = Sign(static_cast<int>(x.strInt.size() > y.strInt.size()) -
                      static_cast<int>(x.strInt.size() < y.strInt.size()));
    if (nOrder == 0)
        nOrder = Sign(x.strInt.compare(y.strInt));
    if (nOrder == 0)
        nOrder = Sign(x.strFrac.compare(y.strFrac));
    return x.bNegative ? -nOrder : nOrder;
}

bool ContainsNoCase(std::string_view text, std::string_view strLowerNeedle)
{
    const size_t nNeedle = strLowerNeedle.size();
    if (nNeedle == 0)
        return true;
    if (text.size() < nNeedle)
        return false;
    const char chFirst = strLowerNeedle[0];
    const char chFirstUpper =
        chFirst >= 'a' && chFirst <= 'z' ? static_cast<char>(chFirst - 32) : chFirst;
    for (size_t i = 0; i + nNeedle <= text.size(); ++i) {
        if (text[i] != chFirst && text[i] != chFirstUpper)
            continue;
        size_t j = 1;
        while (j < nNeedle && LowerAscii(text[i + j]) == strLowerNeedle[j])
            ++j;
        if (j == nNeedle)
            return true;
    }
    return false;
}

} // namespace listorder

namespace {

template <class TPredicate>
CRowVector TakeIf(CRowVector& rows, TPredicate isTaken)
{
    CRowVector taken;
    size_t nKept = 0;
    for (const CListRow& row : rows) {
        if (isTaken(row))
            taken.push_back(row);
        else
            rows[nKept++] = row;
    }
    rows.resize(nKept);
    return taken;
}

} // namespace

CRowVector listorder::TakeSelected(CRowVector& rows)
{
    return TakeIf(rows, [](const CListRow& row) { return row.bSelected != 0; });
}

CRowVector listorder::TakeBySeq(CRowVector& rows, const std::vector<std::uint32_t>& sortedSeqs)
{
    return TakeIf(rows, [&](const CListRow& row) {
        return std::binary_search(sortedSeqs.begin(), sortedSeqs.end(),
                                  static_cast<std::uint32_t>(row.nSeq));
    });
}
