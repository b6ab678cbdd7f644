#pragma once
// Record mode written out as plainly as possible: the data and template cut
// into lines, every data line tried against the template lines of each step
// of the walk from scratch, the rows formed from the record's values when it
// completes. The engine's record walk stays there to be fast; this version
// stays here to check it, and shares no code with it: its own line split,
// placeholder search, trim, character sets and line matching.

#include "framework/StringTypes.h"

#include <cstddef>
#include <vector>

// A record that broke before its last required template line fitted.
struct CReferenceDrop
{
    size_t nFirst = 0;        // data line the record began on
    size_t nLast = 0;         // data line of its last fit
    size_t nBreakLine = 0;    // data line that broke it; 0 at the end of the data
    size_t nTemplateLine = 0; // the required template line it still needed
};

struct CReferenceRecordRun
{
    size_t nErrorLine = 0;        // a template error: the template line it names (else 0)
    std::vector<CString> columns; // captions
    std::vector<std::vector<CString>> rows;
    std::vector<size_t> skipped; // data line numbers
    std::vector<CReferenceDrop> dropped;
};

// Data lines and template lines are numbered from 1, blank lines counted.
// With a template error only nErrorLine is filled.
CReferenceRecordRun ReferenceRecordWalk(const CString& strData, const CString& strTemplate,
                                        const CString& strStartTag, const CString& strEndTag,
                                        const CString& strAllowedChars, const CString& strJoin);
