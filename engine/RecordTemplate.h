#pragma once
// A template read for the record walk. Its lines that are not blank become
// slots: a line as it stands must come once in each record; a line that
// starts with a line marker (with the default tags) is optional (<$$?$$>),
// repeated (<$$*$$>), repeated with a row for each time (<$$+$$>), a header
// whose values carry down onto the rows after it (<$$=$$>), or one more
// alternative to the line above it (<$$|$$>). Its fields give the columns,
// by caption; a field named "_" is matched and thrown away, and the set
// "*" takes any text.

#include "LineFit.h"
#include "framework/StringTypes.h"

#include <cstddef>
#include <vector>

struct CRecordSlot
{
    enum class EKind { Required, Optional, Repeated, OwnRows, Header };
    EKind eKind = EKind::Required;
    std::vector<CFitLine> alternatives;
    std::vector<size_t> templateLines; // of each alternative, from 1
    std::vector<int> columns;          // of all alternatives, ascending
    // For a repeated slot (Repeated, OwnRows): the first slot of the run of
    // repeated slots it stands in. Else the slot itself.
    size_t nGroup = 0;

    bool IsRepeated() const { return eKind == EKind::Repeated || eKind == EKind::OwnRows; }
    bool HasColumn(int nColumn) const;
};

class CRecordTemplate
{
public:
    // Reads the template (cut at CR LF; lines are numbered as the text
    // gives them, from 1). False when the template cannot be used:
    // GetError says why, GetErrorLine names the line.
    bool Build(const CString& strTemplate, const CString& strStartTag, const CString& strEndTag,
               const CString& strAllowedChars);

    const CString& GetError() const { return m_strError; }
    size_t GetErrorLine() const { return m_nErrorLine; }

    size_t GetSlotCount() const { return m_slots.size(); }
    // The template's lines that are not blank.
    size_t GetLineCount() const { return m_nLines; }
    const CRecordSlot& Slot(size_t i) const { return m_slots[i]; }
    const std::vector<CString>& GetCaptions() const { return m_captions; }
    // The placeholder each column was first written as.
    const std::vector<CString>& GetNames() const { return m_names; }
    bool HasHeaders() const { return m_bHeaders; }
    // The first required slot at or after nPos, or the slot count.
    size_t NextRequired(size_t nPos) const { return m_nextRequired[nPos]; }

private:
    bool Fail(size_t nLine, const CString& strError);
    bool AddLine(const CString& strLine, size_t nLine, const CString& strStartTag,
                 const CString& strEndTag, const CString& strAllowedChars);
    int ColumnOf(const CString& strCaption, const CString& strName);

    std::vector<CRecordSlot> m_slots;
    std::vector<CString> m_captions;
    std::vector<CString> m_names;
    std::vector<size_t> m_nextRequired;
    bool m_bHeaders = false;
    size_t m_nLines = 0;
    CString m_strError;
    size_t m_nErrorLine = 0;
};
