// Sorts of texts that agree in long stretches, and a filter narrowed while
// the list stays sorted: the rows and their order are those a list sorted
// and filtered once from the start shows.
#include "framework/ListCtrl.h"

#include "support/ListDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// One column of the texts and one of each row's place in the order of adding.
void Fill(CListCtrl& list, const std::vector<std::string>& texts)
{
    list.InsertColumn(0, "Text");
    list.InsertColumn(1, "Id");
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string strId = std::to_string(i);
        const std::string_view cells[] = {texts[i], strId};
        list.AppendItem(cells, 2);
    }
}

} // namespace

TEST(ListArrange, TextsSortInByteOrderWhateverTheyShareTiesInTheOrderOfAdding)
{
    const std::string strLong(40, 'x');
    std::vector<std::string> texts;
    const std::string tails[] = {"b", "a", "", "a", std::string(1, '\0'), "ab"};
    for (const std::string& strTail : tails) {
        for (const std::string& strHead : {std::string("user."), "user." + strLong, strLong})
            texts.push_back(strHead + strTail);
    }
    texts.push_back(std::string("user.") + strLong + std::string(1, '\0') + "z");
    texts.push_back("\xff");
    texts.push_back("");
    for (const bool bDescending : {false, true}) {
        std::vector<size_t> expected(texts.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
            return bDescending ? texts[b] < texts[a] : texts[a] < texts[b];
        });
        CListCtrl list;
        Fill(list, texts);
        list.SortItems(0, bDescending);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(list.GetItemText(static_cast<int>(i), 1), std::to_string(expected[i]))
                << "row " << i << (bDescending ? " descending" : "");
    }
}

TEST(ListArrange, AFilterChangedOnASortedListShowsWhatAFreshListShows)
{
    const std::vector<std::string> texts = {"Cab", "abc", "10", "ABD", "cAbX", "b", "2", "ab"};
    struct CStep
    {
        int nSortColumn;
        bool bDescending;
        const char* pszFilter;
        int nFilterColumn;
    };
    // Each step from the one before it: narrowed, widened, another column,
    // another sort.
    const CStep steps[] = {
        {0, false, "", -1}, {0, false, "a", -1}, {0, false, "ab", -1},  {0, false, "AB", 0},
        {0, false, "b", 0}, {0, true, "b", 0},   {0, true, "cab", -1},  {1, false, "cab", -1},
        {1, false, "", -1}, {-1, false, "1", 1}, {-1, false, "10", -1}, {-1, false, "", -1},
    };
    CListCtrl stepped;
    Fill(stepped, texts);
    stepped.SetSelectedItem(3);
    for (const CStep& step : steps) {
        stepped.SortItems(step.nSortColumn, step.bDescending);
        stepped.SetFilter(step.pszFilter, step.nFilterColumn);
        CListCtrl fresh;
        Fill(fresh, texts);
        fresh.SetFilter(step.pszFilter, step.nFilterColumn);
        fresh.SortItems(step.nSortColumn, step.bDescending);
        EXPECT_EQ(DumpList(stepped), DumpList(fresh))
            << step.nSortColumn << step.bDescending << " '" << step.pszFilter << "'";
        EXPECT_EQ(stepped.GetTotalItemCount(), static_cast<int>(texts.size()));
    }
}
