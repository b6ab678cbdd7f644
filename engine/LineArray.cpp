/*
 * CLineArray cuts text at a separator into items, joins them back with a separator after each,
 * gathers placeholders, removes duplicates, and loads files. Files are read with
 * CTextFileReader::ReadAll, which puts CR LF between lines. LoadJoined makes the same text as
 * LoadFromFile followed by Join, by dropping the leading separator bytes and appending one
 * separator.
 */
#include "LineArray.h"

#include "EditableString.h"
#include "TextFileReader.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

int CLineArray::Split(const CString& strText, const CString& lpszSep)
{
    if (lpszSep.empty()) {
        Add(strText);
        return 1;
    }
    // Bytes are dropped if they are any byte of the separator, not only whole separators: with
    // "\r\n", a leading "\n\r" also goes.
    const size_t nSkip = strText.find_first_not_of(lpszSep);
    const std::string_view w =
        nSkip == CString::npos ? std::string_view() : std::string_view(strText).substr(nSkip);
    // The text is cut as if one separator were appended to it. That
    // separator is not copied in: the text after the last separator is one
    // more piece, unless the text's last bytes and the added separator
    // together begin an earlier one (a separator such as "$$" after a text
    // ending in "$"), which then ends the last piece before those bytes.
    int nCount = 0;
    size_t nStart = 0;
    for (;;) {
        const size_t nPos = w.find(lpszSep, nStart);
        if (nPos == std::string_view::npos) {
            // With separator "$$" and w = "a$": nTail = 1, strTail = "$$$" and find gives 0, so
            // the piece is "a". With w = "ab", strTail = "b$$", find gives 1 and the piece is
            // "ab". An empty w gives one empty piece.
            const size_t nTail =
                std::max(nStart, w.size() - std::min(w.size(), lpszSep.size() - 1));
            const CString strTail = CString(w.substr(nTail)) + lpszSep;
            Add(CString(w.substr(nStart, nTail - nStart + strTail.find(lpszSep))));
            ++nCount;
            break;
        }
        Add(CString(w.substr(nStart, nPos - nStart)));
        ++nCount;
        nStart = nPos + lpszSep.size();
    }
    return nCount;
}

int CLineArray::CollectPlaceholders(CStringArray& arrOut, const CString& strStart,
                                    const CString& strEnd, const CString& strMarker) const
{
    const int nBefore = arrOut.GetSize();
    for (const CString& line : *this) {
        CEditableString item(line);
        item.ExtractAll(arrOut, strStart, strEnd, strMarker);
    }
    return arrOut.GetSize() - nBefore;
}

void CLineArray::RemoveDuplicates()
{
    // The views point into this array's strings, which live until the assignment at the end.
    std::unordered_set<std::string_view> seen;
    CLineArray kept;
    kept.Reserve(GetSize());
    for (const CString& item : *this) {
        if (seen.insert(item).second)
            kept.Add(item);
    }
    *this = std::move(kept);
}

CString CLineArray::Join(const CString& lpszSep) const
{
    // Reserves exactly the joined length.
    size_t nTotal = 0;
    for (const CString& item : *this)
        nTotal += item.size() + lpszSep.size();
    CString result;
    result.reserve(nTotal);
    for (const CString& item : *this) {
        result.append(item);
        result.append(lpszSep);
    }
    return result;
}

bool CLineArray::LoadFromFile(const CString& strPath, const CString& lpszSep, CString* pError)
{
    CTextFileReader reader(strPath);
    CString text;
    const bool bRead = reader.ReadAll(text, "\r\n");
    if (bRead)
        Split(text, lpszSep);
    else if (pError != nullptr)
        *pError = reader.GetError();
    reader.Close();
    return bRead;
}

bool CLineArray::LoadJoined(const CString& strPath, const CString& lpszSep, CString& strText,
                            CString* pError)
{
    return LoadJoined(strPath, lpszSep, strText, pError, CReadLimits());
}

bool CLineArray::LoadJoined(const CString& strPath, const CString& lpszSep, CString& strText,
                            CString* pError, const CReadLimits& limits)
{
    CTextFileReader reader(strPath, limits);
    CString text;
    if (!reader.ReadAll(text, "\r\n")) {
        if (pError != nullptr)
            *pError = reader.GetError();
        return false;
    }
    reader.Close();
    // An empty separator leaves the text as read, with nothing appended.
    if (!lpszSep.empty()) {
        const size_t nSkip = text.find_first_not_of(lpszSep);
        // A text made only of separator bytes becomes empty and then one separator, which matches
        // Split's single empty piece after Join.
        text.erase(0, nSkip == CString::npos ? text.size() : nSkip);
        text.append(lpszSep);
    }
    strText.swap(text);
    return true;
}
