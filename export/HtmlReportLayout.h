#pragma once
// An HTML report that CHtmlLog wrote, read back before rows are added to it,
// and the texts that the writer and the reader share.
//
// Rows are added between the old rows and the closing text, so a file is
// added to only when that keeps every byte of it: it must end with the
// closing text (white space after it, as an editor may add, is dropped),
// and the bytes from the offset line's offset to the closing
// text must be exactly the rows the count line counts. A row starts with
// kRowStart at the start of a line and ends with a line feed; a cell's text
// may hold line feeds, but never "<", which is written as "&lt;", so a line
// that starts with kRowStart always starts a row.

#include "framework/File.h"
#include "framework/StringTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace htmlreport {

// The last bytes of a finished report.
constexpr std::string_view kEndOfFile = "</TABLE>\n</BODY>\n</HTML>";
// How every row starts, the header row included.
constexpr std::string_view kRowStart =
    "<TR  ALIGN=\"LEFT\" style=\"font-family: tahoma,courrier,arial,helvetica,sans-serif\">";
// The fewest digits of the offset and the count line.
constexpr int kMinOffsetDigits = 4;
constexpr int kMinCountDigits = 6;

} // namespace htmlreport

// What an existing file is to a writer that would add rows to it.
enum class EHtmlReport {
    NotReport, // its first two lines are not a report's offset and count lines
    Report,    // rows can be added below its old ones
    Unsafe,    // it has a report's two lines, but adding rows could lose text
};

struct CHtmlReportLayout
{
    // Reads the file from its start; its position is left anywhere. For a
    // file that is not a Report, strReason says why (a clause that starts
    // in lower case). Throws CUserException when the file cannot be read.
    EHtmlReport Read(CFile& file, CString& strReason);
    // After Read found a Report: the texts of the cells of its header row
    // (the last row before its body) as the writer stored them, character
    // references undone. False when the head holds no row of TH cells in
    // the writer's form. Throws CUserException when the file cannot be read.
    bool ReadCaptions(CFile& file, std::vector<CString>& captions) const;

    std::uint64_t m_nOffset = 0;  // where the first body row starts
    std::uint64_t m_nCount = 0;   // the body rows the count line counts
    std::uint64_t m_nBodyEnd = 0; // where the closing text starts
    int m_nOffsetDigits = htmlreport::kMinOffsetDigits;
    int m_nCountDigits = htmlreport::kMinCountDigits;
    CString m_strHead; // the two comment lines as they are stored
};
