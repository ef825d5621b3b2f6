// Tables: starting values from the panel file, cell ranges, the active cell and its events, row, column
// and cell attributes.
#include <QTableWidget>

#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

using plat::MakePoint;
// Control ids of the two tables on the fixture's tables panel.
enum { GRID = 2, CAPTURE = 3 };

// Reads one cell as a double, the column given before the row; the preset -1 is returned, with a
// failed expectation, when the read fails.
double Cell(int panel, int control, int column, int row) {
    double v = -1;
    EXPECT_EQ(plat::GetTableCellVal(panel, control, MakePoint(column, row), v), 0);
    return v;
}

TEST_F(UiTest, ATableStartsWithThePanelFilesValues) {
    EXPECT_EQ(Cell(tables, GRID, 1, 1), 1);
    EXPECT_EQ(Cell(tables, GRID, 2, 2), 65535);
    EXPECT_EQ(Cell(tables, GRID, 3, 2), 1e-3);
    // Column 4 is text; the empty text read as a number gives 0.
    EXPECT_EQ(Cell(tables, GRID, 4, 2), 0) << "no value given: empty text";
    std::string s;
    plat::GetTableCellVal(tables, GRID, MakePoint(4, 1), s);
    EXPECT_EQ(s, "one");
    plat::GetTableCellVal(tables, GRID, MakePoint(3, 1), s);
    EXPECT_EQ(s, "0.500") << "a real column shows its precision";
    unsigned short u = 0;
    short sh = 0;
    plat::GetTableCellVal(tables, GRID, MakePoint(2, 2), u);
    plat::GetTableCellVal(tables, GRID, MakePoint(2, 2), sh);
    EXPECT_EQ(u, 65535);
    // The same cell that reads 65535 as unsigned short is limited to 32767 when read as short.
    EXPECT_EQ(sh, 32767) << "read as short: limited to its range";
}

TEST_F(UiTest, CellRangesGoRowByRowOrColumnByColumn) {
    using namespace plat;
    std::vector<double> v(300);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<double>(i);
    // The rect is top, left, height, width: 100 rows of 3 columns, 300 cells. Row by row, cell
    // (column c, row r) gets (r - 1) * 3 + (c - 1), e.g. (3, 100) gets 99 * 3 + 2 = 299.
    ASSERT_EQ(SetTableCellRangeVals(tables, CAPTURE, MakeRect(1, 1, 100, 3), v, VAL_ROW_MAJOR), 0);
    EXPECT_EQ(Cell(tables, CAPTURE, 1, 1), 0);
    EXPECT_EQ(Cell(tables, CAPTURE, 3, 1), 2);
    EXPECT_EQ(Cell(tables, CAPTURE, 1, 2), 3);
    EXPECT_EQ(Cell(tables, CAPTURE, 3, 100), 299);
    // One column of 100 rows, filled down the column, so (1, 100) gets 99; columns 2 and 3 keep
    // the row-by-row values.
    ASSERT_EQ(SetTableCellRangeVals(tables, CAPTURE, MakeRect(1, 1, 100, 1), v, VAL_COLUMN_MAJOR), 0);
    EXPECT_EQ(Cell(tables, CAPTURE, 1, 100), 99);
    std::vector<double> back(6);
    // Rows 2 and 3 of columns 2 and 3, read column by column into the first four of the six slots:
    // (2, 2) is 3 + 1 = 4, then (2, 3) is 6 + 1 = 7, then (3, 2) is 3 + 2 = 5.
    ASSERT_EQ(GetTableCellRangeVals(tables, CAPTURE, MakeRect(2, 2, 2, 2), back, VAL_COLUMN_MAJOR), 0);
    EXPECT_EQ(back[0], 4);  // (2, 2)
    EXPECT_EQ(back[1], 7);  // (2, 3)
    EXPECT_EQ(back[2], 5);  // (3, 2)
    // ranges that leave the table or need more values than given
    EXPECT_EQ(SetTableCellRangeVals(tables, CAPTURE, MakeRect(100, 1, 2, 1), v, VAL_ROW_MAJOR), UIE_INDEX);
    // Columns 3 and 4 pass the 3 columns.
    EXPECT_EQ(SetTableCellRangeVals(tables, CAPTURE, MakeRect(1, 3, 1, 2), v, VAL_ROW_MAJOR), UIE_INDEX);
    // 10 rows of 3 columns need 30 values, but the vector holds only 6.
    EXPECT_EQ(GetTableCellRangeVals(tables, CAPTURE, MakeRect(1, 1, 10, 3), back, VAL_ROW_MAJOR), UIE_INDEX);
    EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, TheActiveCellIsSetByTheProgramWithoutEventsAndByTheUserWithThem) {
    using namespace plat;
    Point p;
    ASSERT_EQ(GetActiveTableCell(tables, CAPTURE, &p), 0);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
    ASSERT_EQ(SetActiveTableCell(tables, CAPTURE, MakePoint(1, 100)), 0);
    GetActiveTableCell(tables, CAPTURE, &p);
    EXPECT_EQ(p.y, 100);
    EXPECT_TRUE(Events().empty());
    // CAPTURE has 3 columns, so column 4 is out of range.
    EXPECT_EQ(SetActiveTableCell(tables, CAPTURE, MakePoint(4, 1)), UIE_INDEX);
    ASSERT_TRUE(test::SelectTableCell(tables, CAPTURE, 2, 5));
    // The event data give the row first, then the column: the user's selection of column 2, row 5
    // arrives as 5 and 2.
    EXPECT_EQ(Events().back(), (Event{tables, CAPTURE, EVENT_ACTIVE_CELL_CHANGE, 5, 2}));
    GetActiveTableCell(tables, CAPTURE, &p);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 5);
    // an edit names its cell in the event data
    Events().clear();
    ASSERT_TRUE(test::EditTableCell(tables, CAPTURE, 3, 7, 42));
    ASSERT_GE(Events().size(), 2u);
    EXPECT_EQ(Events()[Events().size() - 2], (Event{tables, CAPTURE, EVENT_VAL_CHANGED, 7, 3}));
    EXPECT_EQ(Events().back(), (Event{tables, CAPTURE, EVENT_COMMIT, 7, 3}));
    // the same value again changes nothing
    Events().clear();
    // The cell already holds 42 from the edit above, so no change and no commit is reported.
    ASSERT_TRUE(test::EditTableCell(tables, CAPTURE, 3, 7, 42));
    EXPECT_TRUE(Events().empty());
    // the widget's own current cell is the active cell
    auto* t = WidgetNamed<QTableWidget>("CAPTURE");
    ASSERT_NE(t, nullptr);
    // Qt's row 9, column 0 counts from 0 and arrives as row 10, column 1.
    t->setCurrentCell(9, 0);
    EXPECT_EQ(Events().back(), (Event{tables, CAPTURE, EVENT_ACTIVE_CELL_CHANGE, 10, 1}));
}

TEST_F(UiTest, RowColumnAndCellAttributes) {
    using namespace plat;
    // row labels coloured, as active and inactive teach rows are
    ASSERT_EQ(SetTableRowAttribute(tables, GRID, 2, ATTR_LABEL_COLOR, 0x008000), 0);
    ASSERT_EQ(SetTableRowAttribute(tables, GRID, 3, ATTR_LABEL_COLOR, 0xFF0000), 0);
    int v = 0;
    GetTableRowAttribute(tables, GRID, 2, ATTR_LABEL_COLOR, v);
    EXPECT_EQ(v, 0x008000);
    GetTableRowAttribute(tables, GRID, 1, ATTR_LABEL_COLOR, v);
    // A row whose label colour was never set reads as 0, black.
    EXPECT_EQ(v, 0x000000) << "not set: black";
    ASSERT_EQ(SetTableRowAttribute(tables, GRID, 2, ATTR_LABEL_TEXT, std::string("row a")), 0);
    std::string label;
    GetTableRowAttribute(tables, GRID, 2, ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "row a");
    // GRID has 3 rows, so row 4 is out of range.
    EXPECT_EQ(SetTableRowAttribute(tables, GRID, 4, ATTR_LABEL_COLOR, 0), UIE_INDEX);
    // a row made fixed
    ASSERT_EQ(SetTableRowAttribute(tables, GRID, 3, ATTR_CELL_MODE_EDITABLE, 0), 0);
    EXPECT_FALSE(test::EditTableCell(tables, GRID, 1, 3, 5));
    // a colour cell: background colour of a cell, kept as set
    ASSERT_EQ(SetTableCellAttribute(tables, GRID, MakePoint(4, 2), ATTR_TEXT_BGCOLOR, 0xFFFF00), 0);
    GetTableCellAttribute(tables, GRID, MakePoint(4, 2), ATTR_TEXT_BGCOLOR, v);
    EXPECT_EQ(v, 0xFFFF00);
    ASSERT_EQ(SetTableCellAttribute(tables, GRID, MakePoint(4, 2), ATTR_TEXT_COLOR, 0x0000FF), 0);
    GetTableCellAttribute(tables, GRID, MakePoint(4, 2), ATTR_TEXT_COLOR, v);
    EXPECT_EQ(v, 0x0000FF);
    // a single cell made fixed, and one made editable in a fixed row
    ASSERT_EQ(SetTableCellAttribute(tables, GRID, MakePoint(2, 2), ATTR_CELL_MODE_EDITABLE, 0), 0);
    EXPECT_FALSE(test::EditTableCell(tables, GRID, 2, 2, 5));
    // Only the cell (2, 2) was fixed; its neighbour (3, 2) in the same row still edits.
    EXPECT_TRUE(test::EditTableCell(tables, GRID, 3, 2, 5));
    ASSERT_EQ(SetTableCellAttribute(tables, GRID, MakePoint(1, 1), ATTR_CELL_MODE_EDITABLE, 1), 0);
    // Making the cell (1, 1) editable works even though its row was not editable.
    EXPECT_TRUE(test::EditTableCell(tables, GRID, 1, 1, 5));
    // columns
    ASSERT_EQ(SetTableColumnAttribute(tables, GRID, 3, ATTR_COLUMN_WIDTH, 120), 0);
    GetTableColumnAttribute(tables, GRID, 3, ATTR_COLUMN_WIDTH, v);
    EXPECT_EQ(v, 120);
    // The widget counts columns from 0, so the layer's column 3 is its column 2.
    EXPECT_EQ(WidgetNamed<QTableWidget>("GRID")->columnWidth(2), 120);
    // text cells take at most their column's length
    ASSERT_TRUE(test::EditTableCellText(tables, GRID, 4, 2, "abcdefgh"));
    std::string s;
    GetTableCellVal(tables, GRID, MakePoint(4, 2), s);
    // Eight typed characters keep only the first five, column 4's length in the fixture's panel
    // file.
    EXPECT_EQ(s, "abcde");
}

}  // namespace
}  // namespace uitest
