// A window for looking at the grid: a marks grid with every editor kind (ungrouped, two-line headers, Enter
// to the next cell) above a pupil list grouped by class with its group-by box. Not installed.
#include "grid/GridDataSource.h"
#include "grid/MarkCells.h"
#include "grid/NotaroGrid.h"

#include "model/Klasse.h"
#include "model/Note.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the marks grid; TCourseSource maps its fields to columns 0 to 7 in declaration order.
// Note1 and Note2 hold mark IDs, and the sample rows also use -1 and 0, which match no mark added
// in main.
struct TCourse {
    std::string Name;
    std::int32_t Position;
    std::string Art;
    std::int32_t Note1;
    std::int32_t Note2;
    double Datum;
    std::string Merkmal;
    std::string Bemerkung;
};

// The marks of one pupil: mark cells show and take texts through the mark-cell rules.
class TCourseSource : public TGridDataSource {
public:
    // Holds references to the courses, marks and class it is given, so all three must outlive the
    // source; main keeps them as locals declared before it.
    TCourseSource(std::vector<TCourse>& courses, const TNoten& noten, const TKlasse* klasse)
        : FCourses(courses), FNoten(noten), FKlasse(klasse) {}
    int GetRecordCount() const override { return static_cast<int>(FCourses.size()); }
    // Each column index picks one field. Columns 3 and 4 go through TMarkCells::Shown, which turns
    // a stored mark ID into the cell value with the help of FNoten. A record outside the vector
    // throws std::out_of_range from at(), and a column above 7 yields an empty TCellValue.
    TCellValue GetValue(int record, int column) const override {
        const TCourse& course = FCourses.at(static_cast<std::size_t>(record));
        switch (column) {
        case 0:
            return TCellValue::Text(course.Name);
        case 1:
            return TCellValue::Integer(course.Position);
        case 2:
            return TCellValue::Text(course.Art);
        case 3:
            return TMarkCells::Shown(FNoten, course.Note1);
        case 4:
            return TMarkCells::Shown(FNoten, course.Note2);
        case 5:
            return TCellValue::Date(course.Datum);
        case 6:
            return TCellValue::Text(course.Merkmal);
        case 7:
            return TCellValue::Text(course.Bemerkung);
        default:
            return {};
        }
    }
    // Name and Art (columns 0 and 2) are never written back; main makes the first not editable and
    // the second not focusable. Any other column without a case is ignored.
    void SetValue(int record, int column, const TCellValue& value) override {
        TCourse& course = FCourses.at(static_cast<std::size_t>(record));
        switch (column) {
        case 1:
            // A cleared cell and a value that ToInteger cannot turn into a number both store -1.
            course.Position = value.IsNull() ? -1 : static_cast<std::int32_t>(value.ToInteger().value_or(-1));
            break;
        case 3:
            // TMarkCells::Entered maps the entered value back to a mark ID using the marks and the
            // class.
            course.Note1 = TMarkCells::Entered(FNoten, FKlasse, value);
            break;
        case 4:
            course.Note2 = TMarkCells::Entered(FNoten, FKlasse, value);
            break;
        case 5:
            // A cleared date stores TCellValue::NoDate, the same marker the sample rows use for a
            // missing date.
            course.Datum = value.IsNull() ? TCellValue::NoDate : value.DateValue();
            break;
        case 6:
            course.Merkmal = value.ToText();
            break;
        case 7:
            course.Bemerkung = value.ToText();
            break;
        default:
            break;
        }
    }

private:
    std::vector<TCourse>& FCourses;
    const TNoten& FNoten;
    const TKlasse* FKlasse;
};

// One row of the pupil grid, read through TPupilSource in field order.
struct TPupil {
    std::string Vorname;
    std::string Nachname;
    double Geburtsdatum;
    std::string Klasse;
    std::int32_t ID;
};

// Overrides only the reading side of TGridDataSource, over a vector it does not own.
class TPupilSource : public TGridDataSource {
public:
    explicit TPupilSource(const std::vector<TPupil>& pupils) : FPupils(pupils) {}
    int GetRecordCount() const override { return static_cast<int>(FPupils.size()); }
    TCellValue GetValue(int record, int column) const override {
        const TPupil& pupil = FPupils.at(static_cast<std::size_t>(record));
        switch (column) {
        case 0:
            return TCellValue::Text(pupil.Vorname);
        case 1:
            return TCellValue::Text(pupil.Nachname);
        case 2:
            return TCellValue::Date(pupil.Geburtsdatum);
        case 3:
            return TCellValue::Text(pupil.Klasse);
        case 4:
            // The ID is handed to the grid as decimal text, for example 100 becomes "100".
            return TCellValue::Text(std::to_string(pupil.ID));
        default:
            return {};
        }
    }

private:
    const std::vector<TPupil>& FPupils;
};

// Builds a mark and hands its ownership to the list through Add.
void AddNote(TNoten& noten, std::int32_t id, const char* text, std::int32_t typ) {
    auto note = std::make_unique<TNote>();
    note->ID = id;
    note->Text = text;
    note->Typ = typ;
    noten.Add(std::move(note));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Grouping is on unless the command line holds "--ungrouped".
    const bool grouped = !application.arguments().contains(QStringLiteral("--ungrouped"));

    TNoten noten;
    const char* marks[] = {"1", "1-", "2+", "2", "2-", "3+", "3", "3-", "4+", "4", "4-", "5", "6"};
    // The loop bound 13 equals the length of marks, so the thirteen marks get IDs 100 to 112, all
    // with Typ 0.
    for (int i = 0; i < 13; ++i) {
        AddNote(noten, 100 + i, marks[i], 0);
    }
    // These two get Typ 2 and IDs 200 and 201, apart from the numbered marks.
    AddNote(noten, 200, "befreit", 2);
    AddNote(noten, 201, "teilgen.", 2);
    TKlasse klasse;
    klasse.ID = 1;
    klasse.Notentyp = 0;

    // The rows cover edge cases: a remark with a line break, a Note2 of -1, marks of 0, both marks
    // set to 200, a Position of -1 and missing dates.
    std::vector<TCourse> courses = {
        {"Deutsch", 1, "GK", 103, 104, 45123.0, "", "Liest gern und viel;\r\nbeteiligt sich rege."},
        {"Mathematik", 2, "LK", 106, -1, TCellValue::NoDate, "bili", ""},
        {"Englisch", 10, "GK", 0, 0, 45200.0, "", ""},
        {"Geschichte", -1, "GK", 200, 200, TCellValue::NoDate, "", "Befreit wegen Auslandsaufenthalt"},
        {"Biologie", 3, "GK", 101, 102, TCellValue::NoDate, "", ""},
        {"Kunst", 4, "GK", -1, -1, TCellValue::NoDate, "", ""},
    };
    // The classes "5a", "5b" and "6c" give three groups when column 3 is grouped, and the IDs are
    // out of order. One surname is split into two literals so that the following "e" is not read
    // as part of the hex escape before it.
    std::vector<TPupil> pupils = {
        {"Anna", "Zander", 39448.0, "5a", 9},
        {"Bernd", "M\xFCller", 39500.0, "5b", 10},
        {"Carla", "Mumm", 39612.0, "5a", 11},
        {"Dora", "\xC4hre", TCellValue::NoDate, "5a", 100},
        {"Emil", "Adler", 39700.0, "5b", 8},
        {"Frida", "Bauer", 39420.0, "6c", 1},
        {"G\xFCnther",
         "Stra\xDF"
         "e",
         39333.0, "6c", 12},
        {"Hanna", "\xD6zdemir", 39555.0, "5b", 13},
    };

    // The window lives on the stack. The layout and the splitter are its children, so Qt deletes
    // them with it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Notaro – Grid"));
    auto* layout = new QVBoxLayout(&window);
    auto* splitter = new QSplitter(Qt::Vertical, &window);
    layout->addWidget(splitter);

    auto* marksGrid = new TNotaroGrid(splitter);
    // A taller header, and Enter moving on to the next cell while marks are typed in.
    marksGrid->SetHeaderHeight(36);
    marksGrid->SetEnterMovesToNextCell(true);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdName"), .Caption = QStringLiteral("Name"), .Width = 110});
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdPosition"),
                          .Caption = QStringLiteral("Position"),
                          .Editor = TGridEditorKind::SpinEdit,
                          .Editable = true,
                          .Width = 60,
                          .CellAlignment = Qt::AlignRight | Qt::AlignVCenter});
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdArt"),
                          .Caption = QStringLiteral("Unterrichtsart"),
                          .Focusable = false,
                          .Width = 70});
    // Both mark columns use pick lists and can be neither sorted nor grouped; the first has a
    // caption of only spaces.
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdNote1"),
                          .Caption = QStringLiteral("  "),
                          .Editor = TGridEditorKind::PickList,
                          .Editable = true,
                          .Sortable = false,
                          .Groupable = false,
                          .Width = 55,
                          .CellAlignment = centre,
                          .HeaderAlignment = centre});
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdNote2"),
                          .Caption = QStringLiteral("Schriftl. Note 2"),
                          .Editor = TGridEditorKind::PickList,
                          .Editable = true,
                          .Sortable = false,
                          .Groupable = false,
                          .Width = 62,
                          .CellAlignment = centre,
                          .HeaderAlignment = centre});
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdDatum"),
                          .Caption = QStringLiteral("Datum"),
                          .Editor = TGridEditorKind::Date,
                          .Editable = true,
                          .Width = 80});
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdMerkmal"),
                          .Caption = QStringLiteral("Merkmal"),
                          .Editable = true,
                          .Width = 70});
    marksGrid->AddColumn({.ObjectName = QStringLiteral("grdBemerkung"),
                          .Caption = QStringLiteral("Bemerkung"),
                          .Editor = TGridEditorKind::Memo,
                          .Editable = true,
                          .Width = 220});
    // Columns 3 and 4 are the two mark columns in AddColumn order; each gets its own copy of the
    // same pick items built from noten and klasse.
    for (const int column : {3, 4}) {
        marksGrid->Column(column).SetPickItems(TMarkCells::PickItems(noten, &klasse));
    }
    // Compares positions as numbers and returns -1, 0 or 1, with a value that is not a number
    // counted as 0. Example: 10 against 2 gives 1, so 10 sorts after 2.
    marksGrid->Column(1).SetCompare([](const TCellValue& a, const TCellValue& b) {
        const auto x = a.ToInteger().value_or(0);
        const auto y = b.ToInteger().value_or(0);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
    // The grid gets only a raw pointer to this local, which lives until main returns.
    TCourseSource courseSource(courses, noten, &klasse);
    marksGrid->SetDataSource(&courseSource);
    // The cursor starts on the first mark column.
    marksGrid->SetFocusedColumn(3);

    auto* pupilsGrid = new TNotaroGrid(splitter);
    pupilsGrid->SetGroupByBoxVisible(true);
    pupilsGrid->AddColumn({.ObjectName = QStringLiteral("grdVorname"),
                           .Caption = QStringLiteral("Vorname"),
                           .Hideable = true,
                           .Width = 160});
    pupilsGrid->AddColumn({.ObjectName = QStringLiteral("grdNachname"),
                           .Caption = QStringLiteral("Nachname"),
                           .Hideable = true,
                           .Width = 160,
                           .SortOrder = TGridSortOrder::Ascending});
    pupilsGrid->AddColumn({.ObjectName = QStringLiteral("grdGebDatum"),
                           .Caption = QStringLiteral("Geb.datum"),
                           .Editor = TGridEditorKind::Date,
                           .Hideable = true});
    pupilsGrid->AddColumn({.ObjectName = QStringLiteral("grdKlasse"),
                           .Caption = QStringLiteral("Klasse"),
                           .Hideable = true,
                           .Width = 81});
    // MinWidth equal to Width, together with FixedWidth, keeps the ID column at 64.
    pupilsGrid->AddColumn({.ObjectName = QStringLiteral("grdID"),
                           .Caption = QStringLiteral("ID"),
                           .Width = 64,
                           .MinWidth = 64,
                           .FixedWidth = true,
                           .CellAlignment = Qt::AlignRight | Qt::AlignVCenter});
    TPupilSource pupilSource(pupils);
    pupilsGrid->SetDataSource(&pupilSource);
    if (grouped) {
        // Groups the pupils by column 3 (Klasse) and focuses record 2.
        pupilsGrid->GroupBy(3);
        pupilsGrid->SetFocusedRecordIndex(2);
    }

    splitter->addWidget(marksGrid);
    splitter->addWidget(pupilsGrid);
    // Gives the two grids equal heights in the splitter.
    splitter->setSizes({330, 330});
    window.resize(820, 700);
    window.show();
    marksGrid->setFocus();
    return QApplication::exec();
}
