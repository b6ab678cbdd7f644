// Builds the XML document of a list of 100,000 and of 1,000,000 rows with
// three columns and prints both times and their ratio. Building is meant to
// take time about linear in the length of the document, so the ratio should
// stay near 10.
#include "export/SaveFormat.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Sink.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

void FillList(CListCtrl& list, int nRows)
{
    list.InsertColumn(0, "Site");
    list.InsertColumn(1, "Login");
    list.InsertColumn(2, "Last Used");
    list.ReserveItems(static_cast<size_t>(nRows));
    for (int i = 0; i < nRows; ++i) {
        const std::string strRow = std::to_string(i);
        list.InsertItem(i, "https://host" + strRow + ".example/login");
        list.SetItemText(i, 1, "user" + strRow + "@example.com");
        list.SetItemText(i, 2, "2024-03-11T08:42:17");
    }
}

// Seconds to build the document; the best of nRuns, so that a busy
// machine disturbs the figure less.
double TimeXml(int nRows, int nRuns, size_t& nBytes)
{
    CListCtrl list;
    FillList(list, nRows);
    double dBest = 0;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        const auto tStart = std::chrono::steady_clock::now();
        CStringSink sink;
        CExportTarget target;
        target.pStream = &sink;
        SendListRows(list, *MakeFormatSink(ESaveFormat::Xml, target));
        const CString strText = sink.GetText();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - tStart;
        nBytes = strText.size();
        if (nRun == 0 || elapsed.count() < dBest)
            dBest = elapsed.count();
    }
    return dBest;
}

} // namespace

int main()
{
    size_t nSmallBytes = 0;
    size_t nLargeBytes = 0;
    const double dSmall = TimeXml(100000, 5, nSmallBytes);
    const double dLarge = TimeXml(1000000, 3, nLargeBytes);
    std::printf("XML document of   100,000 rows: %8.3f s (%zu bytes)\n", dSmall, nSmallBytes);
    std::printf("XML document of 1,000,000 rows: %8.3f s (%zu bytes)\n", dLarge, nLargeBytes);
    std::printf("ratio 1,000,000 / 100,000 rows: %8.2f\n", dSmall > 0 ? dLarge / dSmall : 0.0);
    return 0;
}
