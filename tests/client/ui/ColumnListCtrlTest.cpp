/*
 * Checks that a list control builds its columns from one text and finds rows by their attached
 * data.
 */
#include "client/ui/ColumnListCtrl.h"

#include <gtest/gtest.h>

TEST(ColumnListCtrl, BuildsColumnsFromTheColumnTextAndFindsThemByTitle)
{
    CColumnListCtrl list;
    // Each column is a triple of title, width and format, so 银子|80|1 gives width 80 and format 1.
    list.SetColumnSpec("用户名|140|0|银子|80|1|级别|60|2|积分|60|0|旁观对象|100|0|");
    list.BuildColumns();
    ASSERT_EQ(list.ColumnCount(), 5);
    EXPECT_EQ(list.ColumnTitle(1), "银子");
    EXPECT_EQ(list.ColumnWidth(0), 140);
    EXPECT_EQ(list.ColumnFormat(1), 1);
    EXPECT_EQ(list.ColumnFormat(2), 2);
    EXPECT_EQ(list.FindColumn("积分"), 3);
    EXPECT_EQ(list.FindColumn("nothing"), -1);

    // A new column text replaces every column; an incomplete last triple is dropped.
    list.SetColumnSpec("Name|50|0|Score|40|0|Extra|9");
    list.BuildColumns();
    EXPECT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.FindColumn("score"), 1) << "titles compare without regard to case";
    list.SetColumnSpec("");
    list.BuildColumns();
    EXPECT_EQ(list.ColumnCount(), 0);
}

TEST(ColumnListCtrl, RowsAreFoundByTheirDataAndLockFlagsAreBounded)
{
    CColumnListCtrl list;
    list.SetColumnSpec("A|10|0|B|10|0|");
    list.BuildColumns();
    for (int id : { 501, 502, 503 }) {
        // Row -1 appends; the returned index is used for the data and the second column.
        const int row = list.InsertItem(-1, std::to_string(id));
        list.SetItemData(row, id);
        list.SetItemText(row, 1, "b" + std::to_string(id));
    }
    EXPECT_EQ(list.FindItemByData(502), 1);
    list.DeleteItem(0);
    // Rows move up after a deletion, so 502 is now at 0: keep the data, not the row number.
    EXPECT_EQ(list.FindItemByData(502), 0);
    EXPECT_EQ(list.FindItemByData(501), -1);
    EXPECT_EQ(list.GetItemText(1, 1), "b503");

    list.SetItemSelected(0, true);
    list.SetItemSelected(1, true);
    list.DeselectAll();
    EXPECT_EQ(list.SelectedRow(), -1);

    // Indices outside the range answer 0, like a column that is not locked.
    for (int index : { -1, 0, 255, 256, 100000 })
        EXPECT_EQ(list.IsColumnLocked(index), 0) << index;
}
