// The record-mode samples of samples/Records/: each template on its sample
// input gives the table kept beside them, and drops no record.
#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

TEST(RecordSamples, EachTemplateGivesItsTableAndDropsNoRecord)
{
    const std::string strDir = std::string(KORVANE_SOURCE_DIR) + "/samples/Records/";
    for (const char* pszName :
         {"apt_history", "ip_addr", "syslog", "ls_dirs", "dpkg_log", "passwd"}) {
        SCOPED_TRACE(pszName);
        const std::string strBase = strDir + pszName;
        // The values as captured: an ls mode such as -rw-r--r-- would otherwise
        // be written as text for a spreadsheet.
        const CCliRun run =
            RunTool({"--records", "--header", "--strict", "--raw-cells", "--template",
                     strBase + "_template.txt", "--data", strBase + ".txt"});
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(run.strOut, CTempDir::Read(strBase + "_table.txt"));
    }
}
