#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a list export writes: a grid's current view, flattened. Columns in on-screen order, rows in on-screen
// order with every group expanded. Texts are UTF-8; the writers turn them into what their format needs.

struct TExportColumn {
    enum class TAlign { Left, Center, Right };
    std::string Caption;
    int WidthPixels = 0; // width on screen, a hint for the workbook's column width
    TAlign Align = TAlign::Left;
};

struct TExportCell {
    enum class TKind { Null, Text, Integer, Date };
    TKind Kind = TKind::Null;
    std::string Text;         // Text
    std::int64_t Integer = 0; // Integer
    double Date = 0;          // Date: days since 30 December 1899, the fraction the time of day

    static TExportCell Null() { return {}; }
    static TExportCell FromText(std::string text) { return {TKind::Text, std::move(text), 0, 0}; }
    static TExportCell FromInteger(std::int64_t value) { return {TKind::Integer, {}, value, 0}; }
    static TExportCell FromDate(double value) { return {TKind::Date, {}, 0, value}; }
};

struct TExportRow {
    // A group row shows its text across the row, as the grid shows it; a data row has one cell per column.
    bool IsGroup = false;
    int Level = 0; // nesting of groups, 0 for the outermost
    std::string GroupText;
    std::vector<TExportCell> Cells;
};

struct TExportTable {
    std::string Title; // shown above the table in HTML, used as the document title
    std::vector<TExportColumn> Columns;
    std::vector<TExportRow> Rows;
};

// Days since 30 December 1899 as a German short date (dd.mm.yyyy); the time of day is left out. Empty for
// values that are no date of the years 1 to 9999.
std::string FormatGermanDate(double days);
