#include "ListOrder.h"

#include "RowCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

struct CSortKey
{
    std::string_view text;
    // Numbers: a close value. Texts: the eight bytes after the prefix all
    // texts share, big-endian, so that most comparisons need not read the
    // texts themselves.
    double dValue;
    std::uint64_t nHead;
    std::uint32_t nSeq;
    std::uint32_t nIndex;
};

std::uint64_t HeadOf(std::string_view text, size_t nSkip)
{
    std::uint64_t nHead = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t nAt = nSkip + i;
        nHead = (nHead << 8) | (nAt < text.size() ? static_cast<unsigned char>(text[nAt]) : 0u);
    }
    return nHead;
}

int CompareKeys(const CSortKey& a, const CSortKey& b, bool bNumeric)
{
    if (!bNumeric) {
        if (a.nHead != b.nHead)
            return a.nHead < b.nHead ? -1 : 1;
        return Sign(a.text.compare(b.text));
    }
    // An empty cell comes before every number.
    if (a.text.empty() || b.text.empty())
        return static_cast<int>(!a.text.empty()) - static_cast<int>(!b.text.empty());
    if (a.dValue != b.dValue)
        return a.dValue < b.dValue ? -1 : 1;
    // Up to 15 digits a double holds a number exactly: equal values.
    if (a.text.size() <= 15 && b.text.size() <= 15)
        return 0;
    return listorder::CompareNumbers(a.text, b.text);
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

void SortByColumn(CRowVector& rows, int nColumn, bool bDescending, bool bNumeric,
                  const listorder::CBytesOf& bytesOf)
{
    std::vector<CSortKey> keys;
    keys.reserve(rows.size());
    size_t nCommon = std::string_view::npos;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string_view text = rowcells::CellAt(bytesOf(rows[i]), nColumn);
        const double dValue = bNumeric && !text.empty() ? ApproximateValue(text) : 0.0;
        keys.push_back({text, dValue, 0, rows[i].nSeq, static_cast<std::uint32_t>(i)});
        if (!keys.empty() && !bNumeric) {
            const std::string_view first = keys.front().text;
            nCommon = std::min({nCommon, first.size(), text.size()});
            nCommon = static_cast<size_t>(
                std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(nCommon),
                              text.begin())
                    .first -
                first.begin());
        }
    }
    if (!bNumeric) {
        for (CSortKey& key : keys)
            key.nHead = HeadOf(key.text, nCommon);
    }
    // Ties are broken by the order of adding, so the unstable sort gives
    // what a stable one would.
    std::sort(keys.begin(), keys.end(), [&](const CSortKey& a, const CSortKey& b) {
        const int nOrder = CompareKeys(a, b, bNumeric);
        if (nOrder != 0)
            return bDescending ? nOrder > 0 : nOrder < 0;
        return a.nSeq < b.nSeq;
    });
    CRowVector sorted;
    sorted.reserve(rows.size());
    for (const CSortKey& key : keys)
        sorted.push_back(rows[key.nIndex]);
    rows.swap(sorted);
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

} // namespace

namespace listorder {

void Arrange(CRowVector& shown, CRowVector& hidden, const CRowArrangement& arrangement,
             const CBytesOf& bytesOf)
{
    const auto bySeq = [](const CListRow& a, const CListRow& b) { return a.nSeq < b.nSeq; };
    if (!hidden.empty()) {
        shown.insert(shown.end(), hidden.begin(), hidden.end());
        hidden.clear();
    }
    // A sort by a column breaks ties by the order of adding anyway.
    if (arrangement.nSortColumn < 0 && !std::is_sorted(shown.begin(), shown.end(), bySeq))
        std::sort(shown.begin(), shown.end(), bySeq);
    if (!arrangement.strFilter.empty()) {
        CString strNeedle = arrangement.strFilter;
        std::transform(strNeedle.begin(), strNeedle.end(), strNeedle.begin(), LowerAscii);
        size_t nKept = 0;
        for (const CListRow& row : shown) {
            if (RowMatches(bytesOf(row), arrangement.nFilterColumn, strNeedle)) {
                shown[nKept++] = row;
            } else {
                hidden.push_back(row);
                hidden.back().bSelected = 0;
            }
        }
        shown.resize(nKept);
    }
    if (arrangement.nSortColumn >= 0) {
        const bool bNumeric = IsNumericColumn(shown, hidden, arrangement.nSortColumn, bytesOf);
        SortByColumn(shown, arrangement.nSortColumn, arrangement.bDescending, bNumeric, bytesOf);
    }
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
