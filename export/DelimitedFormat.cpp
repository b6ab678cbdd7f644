#include "DelimitedFormat.h"

#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <utility>

namespace {

bool NeedsCsvQuotes(std::string_view cell)
{
    return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendCsvCell(CString& strOut, std::string_view cell, bool bAsText)
{
    if (!NeedsCsvQuotes(cell)) {
        if (bAsText)
            strOut.push_back('\'');
        strOut.append(cell);
        return;
    }
    strOut.push_back('"');
    if (bAsText)
        strOut.push_back('\'');
    for (const char ch : cell) {
        if (ch == '"')
            strOut.push_back('"');
        strOut.push_back(ch);
    }
    strOut.push_back('"');
}

bool EndsTabCell(char ch) { return ch == '\t' || ch == '\r' || ch == '\n'; }

// A reader of tab text ends a cell at each tab, CR and LF, so every piece
// of the cell between them is checked as a cell of its own.
void AppendTabCellAsText(CString& strOut, std::string_view cell)
{
    if (RunsAsFormula(cell))
        strOut.push_back('\'');
    size_t nPiece = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (!EndsTabCell(cell[i]))
            continue;
        strOut.append(cell.substr(nPiece, i + 1 - nPiece));
        nPiece = i + 1;
        size_t nEnd = nPiece;
        while (nEnd < cell.size() && !EndsTabCell(cell[nEnd]))
            ++nEnd;
        if (RunsAsFormula(cell.substr(nPiece, nEnd - nPiece)))
            strOut.push_back('\'');
    }
    strOut.append(cell.substr(nPiece));
}

// Whether the tab text of a row of nCount cells, from nFrom on, holds more
// tabs than its separators, or a CR or an LF.
bool BreaksInsideCells(const CString& strText, size_t nFrom, int nCount)
{
    const std::string_view row = std::string_view(strText).substr(nFrom);
    const auto nTabs = std::count(row.begin(), row.end(), '\t');
    return nTabs > std::max(nCount - 1, 0) || str::Contains(row, '\r') || str::Contains(row, '\n');
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Whether the text is digits with at most one decimal point among them, at
// least one digit, and an optional exponent.
bool IsUnsignedNumber(std::string_view text)
{
    size_t nPos = 0;
    size_t nDigits = 0;
    bool bPoint = false;
    for (; nPos < text.size(); ++nPos) {
        if (IsDigit(text[nPos]))
            ++nDigits;
        else if (text[nPos] == '.' && !bPoint)
            bPoint = true;
        else
            break;
    }
    if (nDigits == 0)
        return false;
    if (nPos == text.size())
        return true;
    if (text[nPos] != 'e' && text[nPos] != 'E')
        return false;
    ++nPos;
    if (nPos < text.size() && (text[nPos] == '+' || text[nPos] == '-'))
        ++nPos;
    if (nPos == text.size())
        return false;
    for (; nPos < text.size(); ++nPos) {
        if (!IsDigit(text[nPos]))
            return false;
    }
    return true;
}

// Stores every LF of the text from nFrom on as CR LF. Rows are checked
// whole, so that the cells, which hardly ever hold an LF, are not searched
// one by one.
void ToTextMode(CString& strText, size_t nFrom)
{
    const std::string_view tail = std::string_view(strText).substr(nFrom);
    if (str::Contains(tail, '\n'))
        strText.replace(nFrom, CString::npos, str::ToTextMode(tail));
}

} // namespace

bool RunsAsFormula(std::string_view cell)
{
    if (cell.empty())
        return false;
    switch (cell[0]) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        return cell.size() > 1 && !IsUnsignedNumber(cell.substr(1));
    default:
        return false;
    }
}

void CDelimitedFormat::AppendRow(CString& strOut, const std::string_view* pCells, int nCount) const
{
    const size_t nFrom = strOut.size();
    const bool bAsText = m_eFormulas == EFormulas::AsText;
    for (int j = 0; j < nCount; ++j) {
        if (j > 0)
            strOut.push_back(m_chSeparator);
        if (m_chSeparator == ',') {
            AppendCsvCell(strOut, pCells[j], bAsText && RunsAsFormula(pCells[j]));
        } else {
            if (bAsText && RunsAsFormula(pCells[j]))
                strOut.push_back('\'');
            strOut.append(pCells[j]);
        }
    }
    // The row is checked whole for a tab, CR or LF inside a cell, which is
    // rare; only such a row is written again piece by piece.
    if (bAsText && m_chSeparator != ',' && BreaksInsideCells(strOut, nFrom, nCount)) {
        strOut.resize(nFrom);
        for (int j = 0; j < nCount; ++j) {
            if (j > 0)
                strOut.push_back(m_chSeparator);
            AppendTabCellAsText(strOut, pCells[j]);
        }
    }
    if (m_bTextMode) {
        if (m_bCheckCells)
            ToTextMode(strOut, nFrom);
        strOut.append("\r\n", 2);
    } else {
        strOut.push_back('\n');
    }
}

void CDelimitedFormat::AppendHeader(CString& strOut, const std::vector<CTableColumn>& columns) const
{
    std::vector<CString> lines;
    lines.reserve(columns.size());
    for (const CTableColumn& column : columns) {
        CString strCaption = column.strCaption;
        for (char& ch : strCaption) {
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        }
        lines.push_back(std::move(strCaption));
    }
    const std::vector<std::string_view> captions(lines.begin(), lines.end());
    CDelimitedFormat(m_chSeparator, m_bTextMode, ECellLineFeeds::Never, m_eFormulas)
        .AppendRow(strOut, captions.data(), static_cast<int>(captions.size()));
}

bool CDelimitedSink::BeginRows(const std::vector<CTableColumn>& columns)
{
    m_nColumns = static_cast<int>(columns.size());
    if (!m_bHeader)
        return true;
    CString strHeader;
    m_format.AppendHeader(strHeader, columns);
    return Write(strHeader);
}

void CDelimitedSink::FormatRow(CString& strOut, const std::string_view* pCells,
                               int /*nImage*/) const
{
    m_format.AppendRow(strOut, pCells, m_nColumns);
}
