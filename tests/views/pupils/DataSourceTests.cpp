// The data sources of the pupils list and of the remark lists, and the selection list built on the first.

#include "views/common/PupilsFixture.h"

#include "grid/NotaroGrid.h"
#include "views/common/BemerkungenDataSource.h"
#include "views/pupils/SchuelerAuswahlFrame.h"
#include "views/pupils/SchuelerDataSource.h"

#include "grid/GridTestHelpers.h"

#include <QLabel>

namespace {

// Adds nothing to TPupilsTest: each test builds its own classes, pupils and remarks through the
// fixture's helpers.
class PupilsDataSources : public TPupilsTest {};

// Columns 0 to 4 hold Vorname, Nachname, Geburtsdatum, the class's name and the ID, where the ID
// comes back as text, not as an integer.
TEST_F(PupilsDataSources, PupilColumnsShowTheFieldsTheClassNameAndTheIdAsText) {
    AddKlasse(7, "5b");
    TSchueler* jonas = AddSchueler(10, "Jörg", "Weiß", 7);
    jonas->Geburtsdatum = 40000.0;
    // Class 99 is never added, so this pupil's class cell is null; its Geburtsdatum is never set
    // and comes back as NoDate.
    TSchueler* ohneKlasse = AddSchueler(-3, "Zoë", "Öztürk", 99);
    const TSchuelerDataSource source(NotaroDatei->Schueler, NotaroDatei->Klassen);

    ASSERT_EQ(source.GetRecordCount(), 2);
    EXPECT_EQ(source.GetValue(0, 0), TCellValue::Text(jonas->Vorname.view()));
    EXPECT_EQ(source.GetValue(0, 1), TCellValue::Text(jonas->Nachname.view()));
    EXPECT_EQ(source.GetValue(0, 2), TCellValue::Date(40000.0));
    EXPECT_EQ(source.GetValue(0, 3), TCellValue::Text("5b"));
    EXPECT_EQ(source.GetValue(0, 4), TCellValue::Text("10"));
    EXPECT_EQ(source.GetValue(1, 2), TCellValue::Date(TCellValue::NoDate)) << "shows as an empty cell";
    EXPECT_TRUE(source.GetValue(1, 3).IsNull()) << "a class missing from the file";
    EXPECT_EQ(source.GetValue(1, 4), TCellValue::Text("-3"));
    EXPECT_TRUE(source.GetValue(0, 5).IsNull()) << "no such column";
    (void)ohneKlasse;
}

// One remark list seen through two column layouts. Schueler puts 4, "AG" and the text in columns 0
// to 2. Katalog puts "TH" first and shifts the rest right by one. Any column past the last is
// null.
TEST_F(PupilsDataSources, RemarkColumnsOfAPupilAndOfTheCatalogue) {
    TZeugnisbemerkungen list;
    AddBemerkung(list, 4, "AG", "Nimmt an der Theater-AG teil.", "TH");
    const TBemerkungenDataSource pupil(list, TBemerkungenDataSource::TSpalten::Schueler);
    const TBemerkungenDataSource catalogue(list, TBemerkungenDataSource::TSpalten::Katalog);

    ASSERT_EQ(pupil.GetRecordCount(), 1);
    EXPECT_EQ(pupil.GetValue(0, 0), TCellValue::Integer(4));
    EXPECT_EQ(pupil.GetValue(0, 1), TCellValue::Text("AG"));
    EXPECT_EQ(pupil.GetValue(0, 2), TCellValue::Text("Nimmt an der Theater-AG teil."));
    EXPECT_TRUE(pupil.GetValue(0, 3).IsNull());

    EXPECT_EQ(catalogue.GetValue(0, 0), TCellValue::Text("TH"));
    EXPECT_EQ(catalogue.GetValue(0, 1), TCellValue::Integer(4));
    EXPECT_EQ(catalogue.GetValue(0, 2), TCellValue::Text("AG"));
    EXPECT_EQ(catalogue.GetValue(0, 3), TCellValue::Text("Nimmt an der Theater-AG teil."));
    EXPECT_TRUE(catalogue.GetValue(0, 4).IsNull());
}

// SetValue on either source, for every column, leaves the pupil, its remark and the Geaendert flag
// unchanged.
TEST_F(PupilsDataSources, EditsThroughTheSourcesChangeNothing) {
    AddKlasse(1, "5a");
    TSchueler* schueler = AddSchueler(1, "Ida", "Kuhn");
    AddBemerkung(schueler->Bemerkungen, 1, "SV", "Klassensprecherin");
    TSchuelerDataSource pupils(NotaroDatei->Schueler, NotaroDatei->Klassen);
    TBemerkungenDataSource remarks(schueler->Bemerkungen, TBemerkungenDataSource::TSpalten::Schueler);
    // Columns 0 to 4 cover every pupil column and run past the last remark column as well.
    for (int column = 0; column < 5; ++column) {
        pupils.SetValue(0, column, TCellValue::Text("x"));
        remarks.SetValue(0, column, TCellValue::Null());
    }
    EXPECT_EQ(schueler->Vorname, "Ida");
    EXPECT_EQ(schueler->ID, 1);
    EXPECT_EQ(schueler->Bemerkungen.Items(0)->Position, 1);
    EXPECT_EQ(schueler->Bemerkungen.Items(0)->Text, "Klassensprecherin");
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

class PupilsSelectionList : public TPupilsTest {};

TEST_F(PupilsSelectionList, ColumnsAsTheTeacherSeesThem) {
    // Checked right after construction, without Init, so the column set-up exists before any
    // pupils are bound.
    TSchuelerAuswahlFrame frame(nullptr);
    const TNotaroGrid& grid = *frame.Grid();
    ASSERT_EQ(grid.ColumnCount(), 5);
    const std::vector<std::pair<QString, QString>> expected = {{"grdSchuelerViewVorname", "Vorname"},
                                                               {"grdSchuelerViewNachname", "Nachname"},
                                                               {"grdSchuelerViewGebDatum", "Geb.datum"},
                                                               {"grdSchuelerViewKlasse", "Klasse"},
                                                               {"grdSchuelerID", "ID"}};
    for (int id = 0; id < 5; ++id) {
        const TGridColumn& column = grid.Column(id);
        EXPECT_EQ(column.ObjectName(), expected[id].first);
        EXPECT_EQ(column.Caption(), expected[id].second);
        EXPECT_FALSE(column.Editable()) << id;
        EXPECT_EQ(column.Hideable(), id < 4) << "the ID column is always shown";
    }
    EXPECT_EQ(grid.Column(0).Width(), 206);
    EXPECT_EQ(grid.Column(1).Width(), 200);
    EXPECT_EQ(grid.Column(3).Width(), 81);
    EXPECT_TRUE(grid.Column(4).FixedWidth());
    EXPECT_EQ(grid.Column(4).MinWidth(), 64);
    EXPECT_TRUE(grid.Column(4).CellAlignment() & Qt::AlignRight);
    EXPECT_TRUE(grid.GroupByBoxVisible());
    EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("lblHeader"))->text(), QStringLiteral("Liste der Schüler"));
}

// The IDs are text cells, so ascending order compares strings: "10" < "100" < "2" < "9".
TEST_F(PupilsSelectionList, SortingByIdOrdersTheIdsAsTexts) {
    AddKlasse(1, "5a");
    AddSchueler(9, "Neun", "A");
    AddSchueler(10, "Zehn", "B");
    AddSchueler(100, "Hundert", "C");
    AddSchueler(2, "Zwei", "D");
    TSchuelerAuswahlFrame frame(nullptr);
    frame.Init();
    frame.Grid()->SetSortOrder(TSchuelerDataSource::spID, TGridSortOrder::Ascending);
    EXPECT_EQ(ColumnTexts(*frame.Grid(), TSchuelerDataSource::spID), (std::vector<std::string>{"10", "100", "2", "9"}));
    // Done unbinds the grid, leaving no records.
    frame.Done();
    EXPECT_EQ(frame.Grid()->RecordCount(), 0) << "Done lets go of the pupils";
}

// FocusSchueler finds a pupil's row inside a collapsed group, expands that group and makes the row
// current; it returns false for nullptr.
TEST_F(PupilsSelectionList, FocusingAPupilOpensItsCollapsedGroup) {
    AddKlasse(1, "5a");
    AddKlasse(2, "6b");
    AddSchueler(1, "Ida", "Kuhn", 1);
    TSchueler* merle = AddSchueler(2, "Merle", "Vogt", 2);
    TSchuelerAuswahlFrame frame(nullptr);
    frame.Init();
    frame.Grid()->GroupBy(TSchuelerDataSource::spKlasse);
    frame.Grid()->CollapseAll();
    // Row 1 of the view model is expected to be the 6b group, the one holding Merle.
    const QModelIndex group6b = frame.Grid()->ViewModel()->index(1, 0);
    ASSERT_FALSE(frame.Grid()->View()->isExpanded(group6b));

    EXPECT_TRUE(frame.FocusSchueler(merle));
    EXPECT_EQ(frame.FocusedSchueler(), merle);
    EXPECT_EQ(frame.Grid()->View()->currentIndex().parent(), group6b);
    EXPECT_TRUE(frame.Grid()->View()->isExpanded(group6b));
    EXPECT_FALSE(frame.FocusSchueler(nullptr));
}

TEST_F(PupilsSelectionList, LayoutIsKeptInItsSection) {
    AddKlasse(1, "5a");
    AddSchueler(1, "Ida", "Kuhn");
    {
        // The block ends the frame's life before the stored values are read.
        TSchuelerAuswahlFrame frame(nullptr);
        frame.Init();
        frame.Grid()->Column(1).SetWidth(155);
        frame.Grid()->Column(0).SetVisible(false);
        frame.Grid()->GroupBy(TSchuelerDataSource::spKlasse);
        frame.Grid()->SetSortOrder(TSchuelerDataSource::spNachname, TGridSortOrder::Descending);
        frame.Done();
    }
    // Widths are stored under the column's object name followed by ".Width" in the
    // SchuelerAuswahlfenster section.
    EXPECT_EQ(
        Storage->ReadValue(QStringLiteral("SchuelerAuswahlfenster"), QStringLiteral("grdSchuelerViewNachname.Width"))
            .toInt(),
        155);
    // No Init here, so the stored layout is already applied at construction.
    TSchuelerAuswahlFrame again(nullptr);
    EXPECT_EQ(again.Grid()->Column(1).Width(), 155);
    EXPECT_FALSE(again.Grid()->Column(0).Visible());
    EXPECT_EQ(again.Grid()->GroupedColumns(), std::vector<int>{TSchuelerDataSource::spKlasse});
    EXPECT_EQ(again.Grid()->Column(1).SortOrder(), TGridSortOrder::Descending);
}

} // namespace
