// Takes arbitrary bytes as an existing HTML report and adds two rows to it,
// checking that the file is either left as it was or is the old report with
// the rows added and not a byte of it lost.
#include "FuzzEntry.h"
#include "support/ExportFuzzCases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return RunFuzzCase(exportfuzz::RunHtmlAppendCase, "HTML append", pData, nSize);
}
