// Writes a list of 20,000 rows and 16 columns as an Excel workbook and as an HTML page, several times, and
// prints the median time of each. With a third argument it also writes the same table as CSV, for the script
// beside it to hand to LibreOffice as the yardstick.
//
//   export_bench OUT_FOLDER [RUNS] [CSV_FILE]
#include "grid/export/HtmlWriter.h"
#include "grid/export/XlsWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds `rows` rows, each with one cell per caption in the same order, so every row has exactly
// 16 cells. For example, row 7 gives "Zoë", "Weiß 7", a date of 39007, class "6a", ID 10007,
// "Mathematik", position 7, marks starting at "1", no Merkmal and "Fr. Jürgens".
TExportTable MakeTable(std::size_t rows) {
    // The names and marks repeat with short periods. First names follow r % 6, surnames change
    // every six rows, and the row number in the surname keeps every Nachname distinct.
    static const char* const kVornamen[] = {"Jürgen", "Zoë", "Märta", "Björn", "Sören", "Lea"};
    static const char* const kNachnamen[] = {"Müller", "Weiß", "Groß", "Schäfer", "Köhler", "Strauß"};
    static const char* const kNoten[] = {"1", "2+", "2", "3-", "4", "sehr gut", "befreit"};
    TExportTable table;
    table.Title = "Leistungen";
    const char* const captions[] = {"Vorname",
                                    "Nachname",
                                    "Geb.datum",
                                    "Klasse",
                                    "ID",
                                    "Fach",
                                    "Position",
                                    "Mündl. Note",
                                    "Schriftl. Note 2",
                                    "Schriftl. Note 3",
                                    "Schriftl. Note 4",
                                    "Schriftl. Note 5",
                                    "Endnote",
                                    "Endnote (Gesamt)",
                                    "Merkmal",
                                    "Lehrer"};
    for (const char* caption : captions) {
        // Every column gets the same width and left alignment, so the writers are timed on cell
        // contents rather than on differing layouts.
        table.Columns.push_back({caption, 80, TExportColumn::TAlign::Left});
    }
    for (std::size_t r = 0; r < rows; ++r) {
        TExportRow row;
        row.Cells.push_back(TExportCell::FromText(kVornamen[r % 6]));
        row.Cells.push_back(TExportCell::FromText(std::string(kNachnamen[(r / 6) % 6]) + " " + std::to_string(r)));
        // Dates cycle through 3000 consecutive values starting at 39000.
        row.Cells.push_back(TExportCell::FromDate(39000.0 + static_cast<double>(r % 3000)));
        row.Cells.push_back(TExportCell::FromText(std::to_string(5 + r % 6) + "a"));
        row.Cells.push_back(TExportCell::FromInteger(static_cast<std::int64_t>(10000 + r)));
        row.Cells.push_back(TExportCell::FromText(r % 2 ? "Mathematik" : "Französisch"));
        row.Cells.push_back(TExportCell::FromInteger(static_cast<std::int64_t>(r % 15)));
        for (int m = 0; m < 7; ++m) {
            // Each mark column is offset by one from the last. Row 0 shows "1" through "befreit"
            // in order, and row 1 starts at "2+".
            row.Cells.push_back(TExportCell::FromText(kNoten[(r + static_cast<std::size_t>(m)) % 7]));
        }
        // One row in five carries "bilingual". The others get an empty text cell rather than a
        // missing one, which keeps the column count intact.
        row.Cells.push_back(TExportCell::FromText(r % 5 ? "" : "bilingual"));
        row.Cells.push_back(TExportCell::FromText("Fr. Jürgens"));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// Writes the header line and then one line per row. Text cells are wrapped in double quotes,
// integers are written bare, and dates go through FormatGermanDate. A cell of any other kind
// leaves its field empty between the commas. Binary mode keeps each "\n" as a single byte on every
// platform.
void WriteCsv(const TExportTable& table, const std::string& fileName) {
    std::ofstream out(fileName, std::ios::binary);
    const auto field = [&](const std::string& text) { out << '"' << text << '"'; };
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        out << (c ? "," : "");
        field(table.Columns[c].Caption);
    }
    out << "\n";
    for (const TExportRow& row : table.Rows) {
        for (std::size_t c = 0; c < row.Cells.size(); ++c) {
            out << (c ? "," : "");
            const TExportCell& cell = row.Cells[c];
            if (cell.Kind == TExportCell::TKind::Text) {
                field(cell.Text);
            } else if (cell.Kind == TExportCell::TKind::Integer) {
                out << cell.Integer;
            } else if (cell.Kind == TExportCell::TKind::Date) {
                out << FormatGermanDate(cell.Date);
            }
        }
        out << "\n";
    }
}

// Takes the values by copy, so sorting leaves the caller's order untouched. An even count averages
// the two middle values, so {1, 2, 3, 4} gives 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Returns the wall time of one call of `f` in seconds, measured on the steady clock so clock
// adjustments cannot skew it.
template <class F> double Time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: export_bench AUSGABEORDNER [DURCHLÄUFE] [CSV-DATEI]\n");
        return 64;
    }
    const std::string folder = argv[1];
    // A missing, zero or non-numeric count still gives at least one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const TExportTable table = MakeTable(20000);
    std::vector<double> xls;
    std::vector<double> html;
    // Each run overwrites the same two files, so only the last run's output is left in the folder.
    // The table is built once, before the loop, and never timed.
    for (int run = 0; run < runs; ++run) {
        xls.push_back(Time([&] { WriteXls(table, folder + "/liste.xls"); }));
        html.push_back(Time([&] { WriteHtml(table, folder + "/liste.html"); }));
    }
    std::printf("rows %zu columns %zu runs %d\n", table.Rows.size(), table.Columns.size(), runs);
    std::printf("xls_s %.3f\nhtml_s %.3f\n", Median(xls), Median(html));
    // The CSV is written after all timing, so its cost never enters either median.
    if (argc > 3) {
        WriteCsv(table, argv[3]);
    }
    return 0;
}
