// Replays the HTML report fuzz target's seed inputs and every input that
// once made it fail.
#include "support/ExportFuzzCases.h"
#include "support/FuzzReplay.h"

#include <gtest/gtest.h>

TEST(ExportFuzzRegressionTest, HtmlAppendInputs)
{
    ReplayFuzzInputs("fuzz_html_append", exportfuzz::RunHtmlAppendCase);
}
