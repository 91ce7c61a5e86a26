// Times the grid on a big list and prints the median of each step against its target:
//
//   grid_bench [RUNS]
//
// The list has 20,000 records and 16 columns; like the marks grids, most cells are found by a linear scan
// (mark texts in a catalogue of 40 marks, class names in a list of 60 classes). Steps: bind a data source and
// paint the first screen; sort by a text column and paint; group by a column and paint; scroll one page and
// paint. The window is 1000 × 700 pixels on the offscreen platform.
#include "grid/GridDataSource.h"
#include "grid/GridTreeView.h"
#include "grid/MarkCells.h"
#include "grid/NotaroGrid.h"

#include "model/Klasse.h"
#include "model/Note.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 20000;
constexpr int kColumns = 16;

// One row of the list. Class and marks are held as IDs, so the grid has to look up their texts on
// every read, as the marks grids do.
struct TRecord {
    std::string Vorname;
    std::string Nachname;
    std::int32_t KlasseID;
    // The seven mark IDs fill grid columns 3 to 9 in order.
    std::int32_t Marks[7];
    std::int32_t Position;
    double Geburtsdatum;
    std::string Merkmal;
    std::string Tutor;
    std::string Lehrer;
    std::int32_t ID;
};

// Serves the records to the grid column by column. It holds references only, so the records, marks
// and classes must outlive it and stay unchanged while it is bound.
class TBenchSource : public TGridDataSource {
public:
    TBenchSource(const std::vector<TRecord>& records, const TNoten& noten, const TKlassenListe& klassen)
        : FRecords(records), FNoten(noten), FKlassen(klassen) {}
    int GetRecordCount() const override { return static_cast<int>(FRecords.size()); }
    // Column 2 looks the class up by ID on every call, and columns 3 to 9 resolve mark IDs through
    // TMarkCells, so sorting and grouping on them pay that lookup each time. A class ID that is
    // not found shows as empty text.
    TCellValue GetValue(int record, int column) const override {
        const TRecord& r = FRecords[static_cast<std::size_t>(record)];
        switch (column) {
        case 0:
            return TCellValue::Text(r.Vorname);
        case 1:
            return TCellValue::Text(r.Nachname);
        case 2: {
            const TKlasse* klasse = FKlassen.FindByID(r.KlasseID);
            return TCellValue::Text(klasse != nullptr ? klasse->Name.view() : std::string_view());
        }
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            // Column 3 reads Marks[0] and column 9 reads Marks[6].
            return TMarkCells::Shown(FNoten, r.Marks[column - 3]);
        case 10:
            return TCellValue::Integer(r.Position);
        case 11:
            return TCellValue::Date(r.Geburtsdatum);
        case 12:
            return TCellValue::Text(r.Merkmal);
        case 13:
            return TCellValue::Text(r.Tutor);
        case 14:
            return TCellValue::Text(r.Lehrer);
        case 15:
            return TCellValue::Text(std::to_string(r.ID));
        default:
            return {};
        }
    }

private:
    const std::vector<TRecord>& FRecords;
    const TNoten& FNoten;
    const TKlassenListe& FKlassen;
};

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `prepare` (untimed) and then `step` (timed) `runs` times; the median in milliseconds.
double Time(int runs, const std::function<void()>& prepare, const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // Events queued by `prepare`, such as the repaint after unbinding, are handled before the
        // clock starts, so they are not counted in the step.
        prepare();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when none is set, so a display can still be chosen
    // from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    TNoten noten;
    for (int i = 0; i < 40; ++i) {
        auto note = std::make_unique<TNote>();
        note->ID = 1000 + i;
        // Three texts per step, with "+" first, then plain, then "-". For example, i = 0 gives
        // "1+", i = 2 gives "1-" and i = 39 gives "14+". IDs run from 1000 to 1039, and the last
        // four entries get Typ 2.
        note->Text = std::to_string(i / 3 + 1) + (i % 3 == 0 ? "+" : (i % 3 == 1 ? "" : "-"));
        note->Typ = i < 36 ? 0 : 2;
        noten.Add(std::move(note));
    }
    TKlassenListe klassen;
    for (int i = 0; i < 60; ++i) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = 500 + i;
        // Six classes per grade starting at grade 5, so i = 7 gives "6b" and i = 59 gives "14f".
        // IDs run from 500 to 559.
        klasse->Name = std::to_string(5 + i / 6) + static_cast<char>('a' + i % 6);
        klassen.Add(std::move(klasse));
    }
    // The umlauts are written as single-byte escapes rather than as literals from the source file.
    const char* vornamen[] = {"Anna", "Bernd", "Carla", "D\xF6rte", "Emil", "Frida", "G\xFCnther", "Hanna"};
    const char* nachnamen[] = {"M\xFCller", "Schmidt", "\xD6zdemir", "Becker", "Wei\xDF", "Zander", "adler", "\xC4hre"};
    std::vector<TRecord> records;
    records.reserve(kRecords);
    unsigned seed = 12345;
    const auto next = [&seed] {
        // A fixed seed and unsigned wrap-around give the same records on every run. Each call
        // returns the 24 bits above the lowest eight.
        seed = seed * 1103515245U + 12345U;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; i < kRecords; ++i) {
        TRecord r;
        r.Vorname = vornamen[next() % 8];
        r.Nachname = std::string(nachnamen[next() % 8]) + std::to_string(next() % 1000);
        r.KlasseID = 500 + static_cast<std::int32_t>(next() % 60);
        for (auto& mark : r.Marks) {
            // IDs are drawn from 1000 to 1044, so 1040 to 1044 match none of the 40 marks.
            mark = 1000 + static_cast<std::int32_t>(next() % 45); // a few IDs no mark has
        }
        r.Position = static_cast<std::int32_t>(next() % 20);
        r.Geburtsdatum = 39000.0 + static_cast<double>(next() % 2000);
        r.Merkmal = next() % 5 == 0 ? "bili" : "";
        r.Tutor = "Hr. Tutor";
        r.Lehrer = "Fr. Lehrerin";
        r.ID = i;
        records.push_back(std::move(r));
    }
    TBenchSource source(records, noten, klassen);

    TNotaroGrid grid;
    grid.SetGroupByBoxVisible(true);
    const char* captions[kColumns] = {"Vorname", "Nachname", "Klasse",  "Note 1", "Note 2",   "Note 3",
                                      "Note 4",  "Note 5",   "Endnote", "Gesamt", "Position", "Geb.datum",
                                      "Merkmal", "Tutor",    "Lehrer",  "ID"};
    for (int c = 0; c < kColumns; ++c) {
        // The first three columns are wider. Only the mark columns are editable, with a pick list,
        // and column 11 gets a date editor.
        TGridColumnDef def{.ObjectName = QStringLiteral("col%1").arg(c), .Caption = QString::fromUtf8(captions[c])};
        def.Width = c < 3 ? 110 : 55;
        def.Editable = c >= 3 && c <= 9;
        def.Editor =
            def.Editable ? TGridEditorKind::PickList : (c == 11 ? TGridEditorKind::Date : TGridEditorKind::Text);
        // Every column receives the pick items built from the marks and the first class.
        grid.AddColumn(def).SetPickItems(TMarkCells::PickItems(noten, klassen.Items(0)));
    }
    grid.resize(1000, 700);
    grid.show();
    // Lets the window be laid out and shown before any step is timed.
    QApplication::processEvents();

    // grab renders the widget into a pixmap at once. This puts the paint inside the timed step
    // instead of leaving it to a later event loop pass.
    const auto paint = [&grid] { static_cast<void>(grid.grab()); };
    const double bind = Time(
        runs, [&] { grid.SetDataSource(nullptr); },
        [&] {
            grid.SetDataSource(&source);
            paint();
        });
    // Sorts by Nachname, a text column that is distinct on almost every row. Before each run,
    // sorting is cleared so every run sorts from the unsorted order.
    const double sort = Time(
        runs, [&] { grid.ClearSorting(); },
        [&] {
            grid.SetSortOrder(1, TGridSortOrder::Ascending);
            paint();
        });
    // Sorting is cleared so grouping is timed on the unsorted list.
    grid.ClearSorting();
    const double group = Time(
        runs, [&] { grid.ClearGrouping(); },
        [&] {
            // Groups by Klasse, the column whose every value needs a class lookup.
            grid.GroupBy(2);
            paint();
        });
    grid.ClearGrouping();
    grid.SetSortOrder(1, TGridSortOrder::Ascending);
    QScrollBar* bar = grid.View()->verticalScrollBar();
    // Scrolling starts from the middle of the sorted list, so a page step in either direction
    // stays within the range.
    bar->setValue(bar->maximum() / 2);
    paint();
    int direction = 1;
    // `direction` flips before every run, and the first run turns 1 into -1. The steps therefore
    // alternate one page up and one page down around the middle and never reach either end.
    const double scroll = Time(
        runs, [&] { direction = -direction; },
        [&] {
            bar->setValue(bar->value() + direction * bar->pageStep());
            // Only the rows' viewport is grabbed, which is the part a scroll repaints.
            static_cast<void>(grid.View()->viewport()->grab());
        });

    std::printf("Grid: %d records x %d columns, %d runs, medians\n", kRecords, kColumns, runs);
    std::printf("%-34s %9s %9s %7s\n", "step", "median ms", "target ms", "ratio");
    // A ratio above 1 means the median was slower than its target, so 1.5 means 50 % over.
    const auto line = [](const char* step, double ms, double target) {
        std::printf("%-34s %9.2f %9.0f %7.2f\n", step, ms, target, ms / target);
    };
    line("bind and first paint", bind, 100);
    line("sort by a text column and paint", sort, 100);
    line("group by a column and paint", group, 100);
    line("scroll one page and paint", scroll, 16);
    return 0;
}
