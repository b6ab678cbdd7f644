// The result list's rows as shown: sorted by a column, filtered, selected
// in any number, deleted and brought back.
#include "framework/ListCtrl.h"

#include "support/ListDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list of two columns, "Key" and "Id", one row per key with its place
// in the order of adding as the id.
void Fill(CListCtrl& list, const std::vector<std::string>& keys)
{
    list.DeleteAllItems();
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(0);
    list.InsertColumn(0, "Key");
    list.InsertColumn(1, "Id");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string strId = std::to_string(i);
        const std::string_view cells[] = {keys[i], strId};
        list.AppendItem(cells, 2);
    }
}

// The ids of the shown rows, in the shown order.
std::string Ids(const CListCtrl& list)
{
    std::string out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out += (i > 0 ? "," : "") + list.GetItemText(i, 1);
    return out;
}

} // namespace

TEST(ListOrder, SortsByTextOrByValueStablyAndBackToTheOrderOfAdding)
{
    struct CCase
    {
        std::vector<std::string> keys;
        int nColumn;
        bool bDescending;
        const char* pszIds;
    };
    const CCase cases[] = {
        // Byte order: upper case before lower case; ties keep their order.
        {{"b", "a", "B", "a"}, 0, false, "2,1,3,0"},
        {{"b", "a", "B", "a"}, 0, true, "0,1,3,2"},
        // Every non-empty cell a number: by value, empty cells first.
        {{"10", "9", "-2", "", "1.5", "+3", "-10.25", "0009"}, 0, false, "3,6,2,4,5,1,7,0"},
        {{"10", "9", "-2", "", "1.5", "+3", "-10.25", "0009"}, 0, true, "0,1,7,5,4,2,6,3"},
        // Equal values tie; values a double cannot tell apart are ordered.
        {{"1.50", "1.5", "12345678901234567891", "12345678901234567890"}, 0, false, "0,1,3,2"},
        // Too small for a double: just above (or below) 0.
        {{"0.001", "0." + std::string(400, '0') + "1", "0", "-0." + std::string(400, '0') + "1"},
         0,
         false,
         "3,2,1,0"},
        // One text among numbers: all by text.
        {{"10", "9", "x", "-2"}, 0, false, "3,0,1,2"},
        // The id column holds numbers: 10 after 9.
        {{"a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"},
         1,
         true,
         "10,9,8,7,6,5,4,3,2,1,0"},
        {{"b", "a", "c"}, -1, false, "0,1,2"},
    };
    for (const CCase& c : cases) {
        CListCtrl list;
        Fill(list, c.keys);
        list.SortItems(c.nColumn, c.bDescending);
        EXPECT_EQ(Ids(list), c.pszIds) << c.keys[0] << " by " << c.nColumn << c.bDescending;
        list.SortItems(-1, false);
        EXPECT_EQ(Ids(list).substr(0, 3), c.keys.size() > 1 ? "0,1" : "0");
    }
}

TEST(ListOrder, FilterHidesRowsAndBringsThemBackInOrder)
{
    CListCtrl list;
    // A 97-byte cell is stored behind its length, the byte 'a'.
    Fill(list, {"Alpha", "beta", "GAMMA", "delta", std::string(97, '-'), "Ärger", "ärger"});
    list.SortItems(0, true);
    struct CCase
    {
        const char* pszText;
        int nColumn;
        const char* pszIds;
    };
    const CCase cases[] = {
        {"A", -1, "3,1,2,0"},     // ASCII letters of either case
        {"ta", 0, "3,1"},         // in the chosen column only
        {"ta", 1, ""},            //
        {"a-", -1, ""},           // never across a length and a cell
        {"\xC3\xA4", -1, "6"},    // other bytes as they are
        {"", 0, "6,5,3,1,2,0,4"}, // all again, in the sort's order
    };
    for (const CCase& c : cases) {
        list.SetFilter(c.pszText, c.nColumn);
        EXPECT_EQ(Ids(list), c.pszIds) << c.pszText;
        EXPECT_EQ(list.GetTotalItemCount(), 7);
    }
}

TEST(ListOrder, SelectedRowsAreDeletedAndComeBackInPlaceUnderSortAndFilter)
{
    CListCtrl list;
    Fill(list, {"ant", "bee", "cat", "dog", "eel", "fox"});
    list.SortItems(0, true);      // 5,4,3,2,1,0
    list.SelectItems(1, 2, true); // eel, dog
    list.SelectItems(4, 4, true); // bee
    EXPECT_EQ(list.GetNextSelectedItem(-1), 1);
    EXPECT_EQ(list.GetNextSelectedItem(2), 4);
    EXPECT_EQ(list.DeleteSelectedItems(), 3);
    EXPECT_EQ(Ids(list), "5,2,0");
    EXPECT_EQ(list.GetSelectedCount(), 0);

    list.SetSelectedItem(0);
    EXPECT_EQ(list.DeleteSelectedItems(), 1); // fox, alone
    list.SetFilter("e", -1);                  // bee and eel, of the first delete
    ASSERT_TRUE(list.UndoDelete());           // fox
    ASSERT_TRUE(list.UndoDelete());           // eel, dog, bee; dog stays hidden
    EXPECT_EQ(Ids(list), "4,1");
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_FALSE(list.UndoDelete());
    list.SetFilter("", -1);
    EXPECT_EQ(Ids(list), "5,4,3,2,1,0");

    ASSERT_TRUE(list.RedoDelete()); // the three again, one of them was hidden
    EXPECT_EQ(Ids(list), "5,2,0");
    ASSERT_TRUE(list.RedoDelete());
    EXPECT_EQ(Ids(list), "2,0");
    EXPECT_FALSE(list.RedoDelete());

    // A row inserted comes before the row it was put before, also in the
    // order of adding, and the rows brought back after it.
    list.SortItems(-1, false);
    list.InsertItem(1, "new");
    list.SetItemText(1, 1, "x");
    ASSERT_TRUE(list.UndoDelete());
    EXPECT_EQ(Ids(list), "0,x,2,5");
    list.DeleteAllItems();
    EXPECT_FALSE(list.CanUndoDelete());
    EXPECT_FALSE(list.CanRedoDelete());
}

TEST(ListOrder, ColumnsAddedAndRemovedReachHiddenAndDeletedRows)
{
    CListCtrl list;
    Fill(list, {"ant", "bee", "cat"});
    list.SetSelectedItem(2);
    list.DeleteSelectedItems();
    list.SetFilter("ant", 0);
    list.InsertColumn(0, "New");
    list.DeleteColumn(2); // Id
    list.SetFilter("", -1);
    list.UndoDelete();
    EXPECT_EQ(DumpList(list), "New|Key\n|ant\n|bee\n|cat\n");
}
