#pragma once
// The body of the HTML report fuzz target, shared with the test that
// replays its seed inputs and the inputs that once made it fail.

#include <cstddef>
#include <cstdint>
#include <string>

namespace exportfuzz {

// Takes the bytes as an existing report and adds two rows to it as a save
// does. The file must then be either as it was, when the bytes are not a
// report that rows can be added to without losing any of them, or a report
// that holds every old byte before the old closing tags, then the two rows
// and the closing tags. A missing file (no bytes) must become a new report.
// Whether rows were added is checked against a reading of the bytes of its
// own. Empty when all holds, else what broke.
std::string RunHtmlAppendCase(const uint8_t* pData, size_t nSize);

} // namespace exportfuzz
