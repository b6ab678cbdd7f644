#pragma once
// The parse behind the live preview: a copy of the first lines of the data
// box parsed by the template box through the same engine as Parse Data,
// and where in those lines each captured value lies; in record mode also
// the lines skipped and the records dropped. It runs on a worker thread
// (CPreviewWorker) and touches nothing but its input.

#include "engine/ParseCommand.h"
#include "framework/StringTypes.h"

#include <string_view>
#include <vector>

// What a preview parses, copied from the window's boxes.
struct CPreviewInput
{
    // Lines and bytes taken from the start of the data: enough to see the
    // template at work on a few records, small enough for every key stroke.
    static constexpr size_t kMaxLines = 500;
    static constexpr size_t kMaxBytes = size_t{256} << 10;

    CParseSettings settings;
    CString strTemplate;
    CString strData;                // the lines taken, each followed by CR LF
    std::vector<size_t> lineStarts; // where each line starts in strData
    // The data goes on past the lines taken: a record that the end of
    // strData breaks off is not taken for one the data breaks off.
    bool bCut = false;

    // Appends a line (without its line end); false, with nothing appended
    // and bCut set, once the line would pass kMaxLines or kMaxBytes.
    bool AddLine(std::string_view line);
};

// A captured value: its place in a line of the data, counted in UTF-16
// code units as the data box counts them.
struct CPreviewSpan
{
    int nLine = 0;   // from 0
    int nStart = 0;  // in the line
    int nLength = 0; // at least 1
    int nField = 0;  // the field's column, from 0
};

// Record mode: a line that fitted no template line.
struct CPreviewSkip
{
    int nLine = 0; // from 0
    CString strReason;
};

// Record mode: a record that broke off, its lines from 0.
struct CPreviewDrop
{
    int nFirstLine = 0;
    int nLastLine = 0;
    int nBreakLine = -1; // the line that did not fit, or -1: the data ended
    CString strReason;   // what broke it off (CDropNote::Reason)
};

struct CPreviewMarks
{
    std::vector<CPreviewSpan> spans; // in the order of the data
    std::vector<CString> captions;   // of the fields, in column order
    int nStopLine = -1;              // the line where the walk stopped, from 0, or -1
    CString strSentence;             // the report of the preview parse in one sentence
    bool bRecords = false;           // read by records
    std::vector<CPreviewSkip> skipped;
    std::vector<CPreviewDrop> drops;
    int nTemplateErrorLine = -1; // the template line record mode cannot read, from 0, or -1
};

// Parses the input as Parse Data does (CStreamedParse) and finds the places
// of its values; no marks for an empty template. The values of a record
// that was dropped are not marked: they go into no row.
CPreviewMarks PreviewParse(const CPreviewInput& input);

// The number of UTF-16 code units of a UTF-8 text.
int Utf16Length(std::string_view text);
