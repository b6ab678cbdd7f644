#pragma once
// What a report says of a data line that did not fit, and of a record
// that broke off.

#include "framework/StringTypes.h"

#include <cstddef>

// Lines and records a report lists by number (its counts go on).
inline constexpr size_t kMaxNotesListed = 10;

// A data line that did not fit its template line, and why.
struct CLineNote
{
    size_t nLine = 0;
    size_t nTemplateLine = 0; // the template line it came nearest (from 1)
    CString strReason;
};

// A record that broke off (record mode).
struct CDropNote
{
    size_t nFirstLine = 0;
    size_t nLastLine = 0;
    size_t nBreakLine = 0;    // the line that did not fit, or 0: the data ended
    size_t nTemplateLine = 0; // the template line the record needed next
    bool bTooLong = false;    // it grew past the bound of a record's lines or bytes

    // What broke it off, in a few words.
    CString Reason() const;
};
