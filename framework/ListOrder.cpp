#include "ListOrder.h"

#include "RowCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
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
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double (no digit but 0 before the point) is
        // close to 0; too large is beyond every double.
        const std::string_view digits = text.substr(bNegative ? 1 : 0);
        const size_t nPoint = digits.find('.');
        const std::string_view strInt = digits.substr(0, nPoint);
        if (strInt.find_first_not_of('0') == std::string_view::npos)
            return 0.0;
        return bNegative ? -HUGE_VAL : HUGE_VAL;
    }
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
    // The row's place in the rows sorted.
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

// The row of a key, whose place in the order of adding breaks ties.
using FSeqOf = std::function<std::uint32_t(const CSortKey&)>;

// Sorts texts that agree in their first nSkip bytes by the next eight, then
// each run that agrees in those too by the eight after them, and so on, so
// that most comparisons read the keys alone. Ties keep the order of adding.
bool SortTexts(CKeyIter first, CKeyIter last, size_t nSkip, bool bDescending, const FSeqOf& seqOf,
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
        std::sort(run.first, run.last,
                  [&](const CSortKey& a, const CSortKey& b) { return isBefore(a.nHead, b.nHead); });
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
                    return a.nSize != b.nSize ? isBefore(a.nSize, b.nSize) : seqOf(a) < seqOf(b);
                });
            }
            tie = tieEnd;
        }
    }
    return true;
}

// Writes rows sorted by the column to sorted; false when cancelled.
bool SortByColumn(const CRowVector& rows, int nColumn, bool bDescending, bool bNumeric,
                  const listorder::CBytesOf& bytesOf, CRowVector& sorted, CWorkProgress* pProgress)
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
            return rows[a.nIndex].nSeq < rows[b.nIndex].nSeq;
        });
    } else if (!SortTexts(
                   keys.begin(), keys.end(), rows.empty() ? 0 : nCommon, bDescending,
                   [&rows](const CSortKey& key) { return rows[key.nIndex].nSeq; }, pProgress)) {
        return false;
    }
    // The keys go before the sorted rows come.
    std::vector<std::uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].nIndex;
    std::vector<CSortKey>().swap(keys);
    sorted.clear();
    sorted.reserve(rows.size());
    for (const std::uint32_t nIndex : order)
        sorted.push_back(rows[nIndex]);
    return true;
}

// Where strLowerNeedle (not empty) first occurs in text from nFrom on,
// ASCII letters of either case alike.
size_t FindNoCase(std::string_view text, size_t nFrom, std::string_view strLowerNeedle)
{
    const size_t nNeedle = strLowerNeedle.size();
    if (text.size() < nNeedle)
        return std::string_view::npos;
    const size_t nLast = text.size() - nNeedle; // the last place a match may start
    const char chFirst = strLowerNeedle[0];
    const char chUpper =
        chFirst >= 'a' && chFirst <= 'z' ? static_cast<char>(chFirst - 32) : chFirst;
    // The next place of each case of the first byte.
    const auto next = [&](char ch, size_t nAt) {
        if (nAt > nLast)
            return std::string_view::npos;
        const void* pFound = std::memchr(text.data() + nAt, ch, nLast + 1 - nAt);
        return pFound == nullptr
            ? std::string_view::npos
            : static_cast<size_t>(static_cast<const char*>(pFound) - text.data());
    };
    size_t nLowerAt = next(chFirst, nFrom);
    size_t nUpperAt = chUpper != chFirst ? next(chUpper, nFrom) : std::string_view::npos;
    while (nLowerAt != std::string_view::npos || nUpperAt != std::string_view::npos) {
        const size_t i = std::min(nLowerAt, nUpperAt);
        size_t j = 1;
        while (j < nNeedle && LowerAscii(text[i + j]) == strLowerNeedle[j])
            ++j;
        if (j == nNeedle)
            return i;
        if (i == nLowerAt)
            nLowerAt = next(chFirst, i + 1);
        else
            nUpperAt = next(chUpper, i + 1);
    }
    return std::string_view::npos;
}

bool RowMatches(std::string_view bytes, int nColumn, std::string_view strLowerNeedle)
{
    if (nColumn >= 0)
        return listorder::ContainsNoCase(rowcells::CellAt(bytes, nColumn), strLowerNeedle);
    // The whole row at once; a match counts where it lies within one cell
    // (not across the length of the next, nor within a length).
    for (size_t nAt = FindNoCase(bytes, 0, strLowerNeedle); nAt != std::string_view::npos;
         nAt = FindNoCase(bytes, nAt + 1, strLowerNeedle)) {
        size_t nPos = 0;
        while (nPos <= nAt) {
            const size_t nLen = rowcells::ReadLength(bytes, nPos);
            if (nAt >= nPos && nAt < nPos + nLen) {
                if (nAt + strLowerNeedle.size() <= nPos + nLen)
                    return true;
                break;
            }
            nPos += nLen;
        }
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

// Puts the rows of rows the filter matches in arranged.shown, in their
// order, and hiddenBefore and then the others in arranged.hidden, none
// selected.
bool FilterRows(const CRowVector& rows, const CRowVector& hiddenBefore,
                const CRowArrangement& arrangement, const listorder::CBytesOf& bytesOf,
                listorder::CArrangedRows& arranged, CWorkProgress* pProgress)
{
    const CString strNeedle = LowerCopy(arrangement.strFilter);
    // First which rows match, so that each list is made at its size.
    std::vector<bool> matches(rows.size());
    size_t nMatches = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (pProgress != nullptr && i % CWorkProgress::kRowsPerCheck == 0) {
            if (pProgress->IsCancelled())
                return false;
            pProgress->SetDone(pProgress->GetDone() + CWorkProgress::kRowsPerCheck);
        }
        matches[i] = RowMatches(bytesOf(rows[i]), arrangement.nFilterColumn, strNeedle);
        nMatches += matches[i] ? 1 : 0;
    }
    arranged.shown.reserve(nMatches);
    arranged.hidden.reserve(hiddenBefore.size() + rows.size() - nMatches);
    arranged.hidden.insert(arranged.hidden.end(), hiddenBefore.begin(), hiddenBefore.end());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (matches[i]) {
            arranged.shown.push_back(rows[i]);
        } else {
            arranged.hidden.push_back(rows[i]);
            arranged.hidden.back().bSelected = 0;
        }
    }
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
    const bool bSorts = !bNarrowing && arrangement.nSortColumn >= 0;
    const size_t nRows = shown.size() + (bNarrowing ? 0 : hidden.size());
    if (pProgress != nullptr)
        pProgress->SetTotal(nRows * (1 + (bSorts ? 1 : 0)));
    // Every row shown and sorted: straight from the rows as they are.
    if (bSorts && hidden.empty() && arrangement.strFilter.empty()) {
        const bool bNumeric = IsNumericColumn(shown, hidden, arrangement.nSortColumn, bytesOf);
        return SortByColumn(shown, arrangement.nSortColumn, arrangement.bDescending, bNumeric,
                            bytesOf, arranged.shown, pProgress);
    }
    // The rows hidden stay so, and those shown keep their order.
    if (bNarrowing)
        return FilterRows(shown, hidden, arrangement, bytesOf, arranged, pProgress);
    CRowVector rows;
    rows.reserve(nRows);
    rows.insert(rows.end(), shown.begin(), shown.end());
    rows.insert(rows.end(), hidden.begin(), hidden.end());
    // A sort by a column breaks ties by the order of adding itself.
    const auto bySeq = [](const CListRow& a, const CListRow& b) { return a.nSeq < b.nSeq; };
    if (!bSorts && !std::is_sorted(rows.begin(), rows.end(), bySeq))
        std::sort(rows.begin(), rows.end(), bySeq);
    if (!arrangement.strFilter.empty()) {
        if (!FilterRows(rows, CRowVector(), arrangement, bytesOf, arranged, pProgress))
            return false;
        CRowVector().swap(rows);
        rows.swap(arranged.shown);
    }
    if (!bSorts) {
        arranged.shown.swap(rows);
        return true;
    }
    const bool bNumeric = IsNumericColumn(rows, arranged.hidden, arrangement.nSortColumn, bytesOf);
    return SortByColumn(rows, arrangement.nSortColumn, arrangement.bDescending, bNumeric, bytesOf,
                        arranged.shown, pProgress);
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
    return strLowerNeedle.empty() || FindNoCase(text, 0, strLowerNeedle) != std::string_view::npos;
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
