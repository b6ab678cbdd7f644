/*
 * Reads a template text into slots. Build cuts the text at CR LF and hands each trimmed, non-blank
 * line to AddLine. AddLine strips a leading line marker and splits the rest into literals and
 * placeholder fields. It then opens a new slot, or, for the alternative marker, adds one more
 * alternative to the last slot. ColumnOf gives each caption a single column, so fields that share
 * a caption fill the same cell. Once every line is read, Build sorts each slot's columns and fills
 * NextRequired and nGroup, and HasColumn relies on that pass.
 */
#include "RecordTemplate.h"

#include "PatternScan.h"
#include "PlaceholderSyntax.h"

#include <algorithm>
#include <string_view>

using std::string_view;

namespace {

constexpr const char kMarkerNames[] = "?*+|=";

// The marker of the kind, with the tags.
CString MarkerText(char chName, const CString& strStartTag, const CString& strEndTag)
{
    return strStartTag + chName + strEndTag;
}

// The placeholder that starts at or after nPos: its start and its end
// (just past its end tag), or false.
bool FindPlaceholder(string_view line, size_t nPos, const CString& strStartTag,
                     const CString& strEndTag, size_t& nStart, size_t& nEnd)
{
    // With either tag empty no placeholder is found, so the whole line is literal text.
    if (strStartTag.empty() || strEndTag.empty())
        return false;
    nStart = line.find(strStartTag, nPos);
    if (nStart == string_view::npos)
        return false;
    // The end tag is sought only past the whole start tag. A start tag with no end tag after it
    // ends the search, and the rest of the line stays literal.
    const size_t nEndTag = line.find(strEndTag, nStart + strStartTag.size());
    if (nEndTag == string_view::npos)
        return false;
    nEnd = nEndTag + strEndTag.size();
    return true;
}

CFitField MakeField(const CString& strPlaceholder, const CString& strStartTag,
                    const CString& strEndTag, const CString& strAllowedChars)
{
    CFitField field;
    field.strCaption = placeholder::ColumnTitle(strPlaceholder, strStartTag, strEndTag);
    CString strSet;
    // When GetCustomCharset returns false, the placeholder names no set of its own and the
    // template-wide allowed characters are used.
    field.bAllowedChars = !placeholder::GetCustomCharset(strSet, strPlaceholder);
    if (field.bAllowedChars)
        strSet = strAllowedChars;
    field.strSetText = strSet;
    // Only a placeholder's own set written as "*" takes any text. The same text given as the
    // template-wide allowed characters is parsed as a set.
    if (!field.bAllowedChars && strSet == "*") {
        field.eSet = CFitField::ESet::AnyText;
        return field;
    }
    size_t nEnd = 0;
    // A set that fails to parse is still kept as a field, marked Unclosed; it does not fail the
    // template.
    if (!field.set.Parse("%[" + strSet + "]", 2, nEnd))
        field.eSet = CFitField::ESet::Unclosed;
    return field;
}

} // namespace

bool CRecordSlot::HasColumn(int nColumn) const
{
    // Needs the sorted, deduplicated columns that Build leaves. Before that pass the vector is in
    // line order.
    return std::binary_search(columns.begin(), columns.end(), nColumn);
}

bool CRecordTemplate::Fail(size_t nLine, const CString& strError)
{
    m_nErrorLine = nLine;
    m_strError = strError;
    return false;
}

int CRecordTemplate::ColumnOf(const CString& strCaption, const CString& strName)
{
    // A "_" field gets no column (-1), and callers skip negative columns.
    if (strCaption == "_")
        return -1;
    const auto it = std::find(m_captions.begin(), m_captions.end(), strCaption);
    // A caption seen before reuses its column. m_names keeps only the placeholder that first made
    // the column.
    if (it != m_captions.end())
        return static_cast<int>(it - m_captions.begin());
    m_captions.push_back(strCaption);
    m_names.push_back(strName);
    return static_cast<int>(m_captions.size()) - 1;
}

bool CRecordTemplate::Build(const CString& strTemplate, const CString& strStartTag,
                            const CString& strEndTag, const CString& strAllowedChars)
{
    *this = CRecordTemplate();
    size_t nLine = 1;
    for (size_t nPos = 0;; ++nLine) {
        const size_t nBreak = strTemplate.find("\r\n", nPos);
        const string_view line =
            TrimView(string_view(strTemplate)
                         .substr(nPos, nBreak == CString::npos ? CString::npos : nBreak - nPos));
        if (!line.empty() &&
            !AddLine(CString(line), nLine, strStartTag, strEndTag, strAllowedChars))
            return false;
        if (nBreak == CString::npos)
            break;
        nPos = nBreak + 2;
    }
    const size_t n = m_slots.size();
    // Filled backward, so each entry holds the nearest required slot at or after it, and entry n
    // holds n. Example: kinds Optional, Required, Repeated give 1, 1, 3, 3.
    m_nextRequired.assign(n + 1, n);
    for (size_t i = n; i-- > 0;) {
        m_nextRequired[i] =
            m_slots[i].eKind == CRecordSlot::EKind::Required ? i : m_nextRequired[i + 1];
        CRecordSlot& slot = m_slots[i];
        // AddLine appends the columns of alternatives unsorted; the binary search in HasColumn
        // needs them sorted and unique.
        std::sort(slot.columns.begin(), slot.columns.end());
        slot.columns.erase(std::unique(slot.columns.begin(), slot.columns.end()),
                           slot.columns.end());
    }
    for (size_t i = 0; i < n; ++i) {
        // Adjacent repeated slots take the first one's index as their group. Example: Repeated,
        // OwnRows, Required, Repeated give groups 0, 0, 2, 3.
        const bool bJoins = i > 0 && m_slots[i].IsRepeated() && m_slots[i - 1].IsRepeated();
        m_slots[i].nGroup = bJoins ? m_slots[i - 1].nGroup : i;
    }
    return true;
}

bool CRecordTemplate::AddLine(const CString& strLine, size_t nLine, const CString& strStartTag,
                              const CString& strEndTag, const CString& strAllowedChars)
{
    // The line marker, when the line starts with one.
    char chMarker = 0;
    string_view content = strLine;
    const bool bTags = !strStartTag.empty() && !strEndTag.empty();
    // Markers are tried in kMarkerNames order. The first that opens the line wins and is cut off
    // together with the space after it.
    for (const char* p = kMarkerNames; bTags && *p != 0; ++p) {
        const CString strMarker = MarkerText(*p, strStartTag, strEndTag);
        if (content.substr(0, strMarker.size()) == strMarker) {
            chMarker = *p;
            content = TrimView(content.substr(strMarker.size()));
            if (content.empty())
                return Fail(nLine,
                            "the line marker " + strMarker +
                                " stands alone; the text of the line it marks must follow it");
            break;
        }
    }
    // Anywhere but at the very start of the line, also where it shares bytes
    // with the marker there.
    for (const char* p = kMarkerNames; bTags && *p != 0; ++p) {
        const CString strMarker = MarkerText(*p, strStartTag, strEndTag);
        // The search runs over the untrimmed line from index 1, so it also finds a marker that
        // overlaps the bytes of the marker at the start.
        if (strLine.find(strMarker, 1) != CString::npos)
            return Fail(
                nLine,
                "the line marker " + strMarker +
                    " stands inside the line; a line marker belongs at its start, one a line");
    }

    CFitLine fit;
    std::vector<int> columns;
    size_t nPos = 0;
    size_t nStart = 0;
    size_t nEnd = 0;
    bool bAnyTextBefore = false;
    while (FindPlaceholder(content, nPos, strStartTag, strEndTag, nStart, nEnd)) {
        // nStart == nPos means no literal separates an any-text field from the next field, so
        // nothing would end the any-text run.
        if (bAnyTextBefore && nStart == nPos)
            return Fail(nLine,
                        "a field of any text ({$$*$$}) ends where the literal text after it "
                        "begins, and another field follows it directly");
        fit.AddLiteral(content.substr(nPos, nStart - nPos));
        const CString strPlaceholder(content.substr(nStart, nEnd - nStart));
        CFitField field = MakeField(strPlaceholder, strStartTag, strEndTag, strAllowedChars);
        bAnyTextBefore = field.eSet == CFitField::ESet::AnyText;
        field.nColumn = ColumnOf(field.strCaption, strPlaceholder);
        if (field.nColumn >= 0)
            columns.push_back(field.nColumn);
        fit.AddField(std::move(field));
        nPos = nEnd;
    }
    fit.AddLiteral(content.substr(nPos));

    // An alternative adds no slot: its fit, its line number and its columns join the last slot.
    if (chMarker == '|') {
        if (m_slots.empty())
            return Fail(nLine,
                        "the first line cannot be an alternative (" +
                            MarkerText('|', strStartTag, strEndTag) + "): no line stands above it");
    } else {
        CRecordSlot slot;
        switch (chMarker) {
        case '?':
            slot.eKind = CRecordSlot::EKind::Optional;
            break;
        case '*':
            slot.eKind = CRecordSlot::EKind::Repeated;
            break;
        case '+':
            slot.eKind = CRecordSlot::EKind::OwnRows;
            break;
        case '=':
            slot.eKind = CRecordSlot::EKind::Header;
            m_bHeaders = true;
            break;
        default:
            break;
        }
        m_slots.push_back(std::move(slot));
    }
    // Alternatives are counted too, so this count can exceed the slot count.
    ++m_nLines;
    CRecordSlot& slot = m_slots.back();
    slot.alternatives.push_back(std::move(fit));
    slot.templateLines.push_back(nLine);
    slot.columns.insert(slot.columns.end(), columns.begin(), columns.end());
    return true;
}
