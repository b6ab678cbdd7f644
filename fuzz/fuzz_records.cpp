// Record mode's walk against the plain reference, in pieces of a size the
// input chooses against the walk of the whole text, and of a data file
// against the text the window loads from it.
#include "FuzzEntry.h"
#include "support/EngineFuzzCases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return RunFuzzCase(enginefuzz::RunRecordCase, "record walk", pData, nSize);
}
