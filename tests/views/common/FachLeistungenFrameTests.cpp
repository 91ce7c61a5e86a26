/*
 * Tests the subject marks frame in both variants, TFachLeistungenFrame and the all-classes
 * TFaecherFachLeistungenFrame, chosen by the bool parameter. Rows are built by ClearLeistungen,
 * one AddLeistung per pupil and course pair, and RefreshLeistungen, which alone makes them
 * visible. Make must come after any document settings a test changes, since Init applies them to
 * the columns. The tests cover the column layout and cell texts, and how a typed mark resolves
 * against the mark type of the row's class. They also cover pick lists following the focused row,
 * when Geaendert is set, and layout and sort kept in settings between frames.
 */
#include "PupilFixture.h"

#include "grid/GridTestHelpers.h"

#include "views/common/FachLeistungenFrame.h"

#include "ui/MessageBox.h"
#include "ui/StorageModule.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using F = TFachLeistungenFrame;

// Both variants of the subject marks grid over rows of pupils of two classes with different mark types and
// one pupil whose class is missing. Parameter: the all-classes variant.
class SubjectMarks : public TPupilFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The fixture's pupils are renamed so Nachname sorts Adam, Berg, Ceylan. Geaendert is cleared
    // last so each test sees only the changes the frame makes.
    void SetUp() override {
        TPupilFixture::SetUp();
        Anna->Nachname = "Adam";
        Anna->Vorname = "Anna";
        Anna->Geburtsdatum = 40000.0; // 06.07.2009
        Ben->Nachname = "Berg";
        Ben->Vorname = "Ben";
        Cem->Nachname = "Ceylan";
        Cem->Vorname = "Cem";
        // An LK course is shown upper case in the Fach column, so Anna's Deutsch reads "DEUTSCH".
        Anna->Kurse.Items(0)->Unterrichtsart = "LK";
        NotaroDatei->Geaendert = false;
    }

    void Make() {
        if (GetParam()) {
            Frame = std::make_unique<TFaecherFachLeistungenFrame>();
        } else {
            Frame = std::make_unique<TFachLeistungenFrame>();
        }
        // Init builds the columns from the document's VisibleCols and MerkmalEditierbar, so
        // settings changed after it need another Init.
        Frame->Init();
    }
    // Anna's Deutsch (Note1 "2"), Ben's Physik (Note1 "15"), Cem's Sport (Note1 "1"), Anna's Englisch.
    void ShowRows() {
        Frame->ClearLeistungen();
        Frame->AddLeistung(Anna, Anna->Kurse.Items(0));
        Frame->AddLeistung(Ben, Ben->Kurse.Items(0));
        Frame->AddLeistung(Cem, Cem->Kurse.Items(0));
        // Anna appears twice: Deutsch at record 0 and Englisch at record 3.
        Frame->AddLeistung(Anna, Anna->Kurse.Items(2));
        Frame->RefreshLeistungen();
    }
    void ShowActive() {
        Frame->resize(1300, 300);
        Frame->show();
        Frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
        // The grid view gets focus so the Type and Press helpers reach it.
        Grid().View()->setFocus();
        QApplication::processEvents();
    }
    TNotaroGrid& Grid() const { return *Frame->Grid(); }
    int Col(F::TFeld feld) const { return Frame->ColumnOf(feld); }
    void Focus(int record, int column) {
        Grid().SetFocusedRecordIndex(record);
        Grid().SetFocusedColumn(column);
        ASSERT_EQ(Grid().FocusedRecordIndex(), record);
        ASSERT_EQ(Grid().FocusedColumn(), column);
    }
    std::vector<std::string> PickTexts() const {
        std::vector<std::string> texts;
        // Only Note3's pick list is read. The tests expect it to follow the class of the focused
        // row.
        for (const TGridPickItem& item : Grid().Column(Col(F::fNote3)).PickItems()) {
            texts.push_back(item.Text);
        }
        return texts;
    }

    std::unique_ptr<F> Frame;
};

TEST_P(SubjectMarks, DeclaresItsColumnsAndShowsEachRowsPupilAndCourse) {
    Make();
    const bool all = GetParam();
    std::vector<QString> names;
    std::vector<QString> captions;
    for (int id = 0; id < Grid().ColumnCount(); ++id) {
        names.push_back(Grid().Column(id).ObjectName());
        captions.push_back(Grid().Column(id).Caption());
    }
    std::vector<QString> expected = {
        u"Nachname"_qs,         u"Vorname"_qs,          u"Geb.Datum"_qs,        u"Fach"_qs,
        u"Unterrichtsart"_qs,   u"Fachstatus"_qs,       u"Schwerpunkt"_qs,      u"Schriftl. Note 1"_qs,
        u"Schriftl. Note 2"_qs, u"Schriftl. Note 3"_qs, u"Schriftl. Note 4"_qs, u"Schriftl. Note 5"_qs,
        u"Endnote 1"_qs,        u"Endnote 2"_qs,        u"Merkmal"_qs};
    if (all) {
        // Only the all-classes variant has a Klasse column, inserted after Geb.Datum. In the other
        // variant Col(fKlasse) is -1.
        expected.insert(expected.begin() + 3, u"Klasse"_qs);
    }
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(names.front(), u"grdLeistungenSchuelerNachname"_qs);
    // The index goes through Col so the check holds in both variants, whose column positions
    // differ.
    EXPECT_EQ(names[static_cast<std::size_t>(Col(F::fKursname))], u"grdLeistungenKursname"_qs);
    EXPECT_EQ(names.back(), u"grdLeistungenMerkmal"_qs);
    EXPECT_EQ(Col(F::fKlasse), all ? 3 : -1);
    EXPECT_EQ(Grid().GroupByBoxVisible(), all);
    // The loop relies on fNote1 through fEndnote2 being consecutive enum values, covering the five
    // written marks and both final marks.
    for (int feld = F::fNote1; feld <= F::fEndnote2; ++feld) {
        const TGridColumn& mark = Grid().Column(Col(static_cast<F::TFeld>(feld)));
        EXPECT_TRUE(mark.Editable());
        EXPECT_EQ(mark.Editor(), TGridEditorKind::PickList);
        EXPECT_FALSE(mark.Sortable());
        EXPECT_FALSE(mark.Groupable());
    }
    for (const F::TFeld feld : {F::fUnterrichtsart, F::fFachstatus, F::fSchwerpunkt}) {
        EXPECT_FALSE(Grid().Column(Col(feld)).Focusable());
        EXPECT_FALSE(Grid().Column(Col(feld)).Sortable());
    }
    for (const F::TFeld feld : {F::fNachname, F::fVorname, F::fGeburtsdatum, F::fKursname}) {
        EXPECT_FALSE(Grid().Column(Col(feld)).Editable());
        // The identity columns can be grouped only in the all-classes variant, which also shows
        // the group-by box.
        EXPECT_EQ(Grid().Column(Col(feld)).Groupable(), all);
    }

    ShowRows();
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNachname)), (std::vector<std::string>{"Adam", "Berg", "Ceylan", "Adam"}));
    // Ben and Cem have no birth date set, so their cells are empty.
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fGeburtsdatum)),
              (std::vector<std::string>{"06.07.2009", "", "", "06.07.2009"}));
    // "Fach" is the course's display name: upper case for an LK, lower case for a GK.
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fKursname)),
              (std::vector<std::string>{"DEUTSCH", "physik", "sport", "englisch"}));
    // Anna's Englisch has "befreit" (ID 30) as Note1, shown as its catalogue text.
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNote1)), (std::vector<std::string>{"2", "15", "1", "befreit"}));
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNote2)), (std::vector<std::string>{"", "", "", ""})); // ID 0: no mark
    if (all) {
        // Cem's class is missing, so his Klasse cell is empty.
        EXPECT_EQ(ColumnTexts(Grid(), Col(F::fKlasse)), (std::vector<std::string>{"5a", "Q1", "", "5a"}));
    }
}

TEST_P(SubjectMarks, TheDocumentDecidesVisibilityCaptionsAndMerkmal) {
    TVisibleCols& cols = NotaroDatei->VisibleCols;
    cols.Note1.Caption = "Klausur";
    // An empty caption falls back to the default "Schriftl. Note 3".
    cols.Note3.Caption = "";
    cols.Schwerpunkt.Visible = false;
    cols.Merkmal.Visible = false;
    // The Tutor setting names no column of this grid and must hide nothing.
    cols.Tutor.Visible = false; // no column of this grid
    NotaroDatei->MerkmalEditierbar = false;
    Make();
    EXPECT_EQ(Grid().Column(Col(F::fNote1)).Caption(), u"Klausur"_qs);
    EXPECT_EQ(Grid().Column(Col(F::fNote3)).Caption(), u"Schriftl. Note 3"_qs);
    std::vector<int> hidden;
    for (int id = 0; id < Grid().ColumnCount(); ++id) {
        if (!Grid().Column(id).Visible()) {
            hidden.push_back(id);
        }
    }
    // Exactly the two columns switched off are hidden. MerkmalEditierbar false also makes Merkmal
    // read-only.
    EXPECT_EQ(hidden, (std::vector<int>{Col(F::fSchwerpunkt), Col(F::fMerkmal)}));
    EXPECT_FALSE(Grid().Column(Col(F::fMerkmal)).Editable());

    cols.Note1.Caption = "";
    cols.Merkmal.Visible = true;
    NotaroDatei->MerkmalEditierbar = true;
    // Init runs again on the same frame and reapplies the changed settings.
    Frame->Init();
    EXPECT_EQ(Grid().Column(Col(F::fNote1)).Caption(), u"Schriftl. Note 1"_qs);
    EXPECT_TRUE(Grid().Column(Col(F::fMerkmal)).Visible());
    EXPECT_TRUE(Grid().Column(Col(F::fMerkmal)).Editable());
}

// A text typed into Note2 of a row and Enter. Catalogue: 10 "1", 11 "2", 12 "2-" of Typ 0; 20 "15", 21 "14" of
// Typ 1; 30 "befreit" and 13 "2" of Typ 2. Anna's class has Typ 0, Ben's Typ 1; Cem's class is missing.
struct TMarkCase {
    const char* Name;
    int Row; // 0 Anna, 1 Ben, 2 Cem
    const char* Typed;
    // Stored is the Note2 expected afterwards. A refused case expects the 0 the test sets before
    // typing.
    std::int32_t Stored;
    bool Refused;
};

class SubjectMarkCells : public SubjectMarks {};

TEST_P(SubjectMarkCells, ATypedMarkFollowsTheRowsClass) {
    // A text resolves within the class's own type or Typ 2. "2" in a Typ 0 class takes 11, its own
    // type. In a Typ 1 class it takes 13 from Typ 2. A row without a class accepts only Typ 2
    // marks.
    static const TMarkCase cases[] = {
        {"OwnType", 0, "2-", 12, false},
        {"FirstOfTwoWithTheText", 0, "2", 11, false},
        {"EveryClassMayHaveTyp2", 0, "befreit", 30, false},
        {"OtherClassesType", 0, "15", 0, true},
        {"OtherRowOtherType", 1, "15", 20, false},
        {"OnlyTheTyp2MarkOfTheText", 1, "2", 13, false},
        {"Typ0MarkInATyp1Class", 1, "2-", 0, true},
        {"MissingClassTakesTyp2", 2, "befreit", 30, false},
        {"MissingClassRefusesOthers", 2, "1", 0, true},
        {"NoMarkAtAll", 0, "x", 0, true},
    };
    Make();
    ShowRows();
    ShowActive();
    for (const TMarkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSchuelerKurs& row = Frame->Leistung(c.Row);
        // Note2, Geaendert and the box recorder are reset for each case, so each case's result and
        // box count stand alone.
        row.Kurs->Note2 = 0;
        NotaroDatei->Geaendert = false;
        TMessageBoxRecorder boxes;
        Focus(c.Row, Col(F::fNote2));
        EXPECT_EQ(Frame->FocusedSchueler(), row.Schueler);
        Type(QString::fromLatin1(c.Typed));
        Press(Qt::Key_Return);
        EXPECT_EQ(row.Kurs->Note2, c.Stored);
        EXPECT_EQ(NotaroDatei->Geaendert, !c.Refused);
        if (c.Refused) {
            ASSERT_EQ(boxes.Shown().size(), 1U);
            EXPECT_EQ(boxes.Shown()[0].Caption, u"Hinweis"_qs);
            // The refusal text quotes the typed text in German quotation marks.
            EXPECT_TRUE(boxes.Shown()[0].Text.contains(u"„"_qs + QString::fromLatin1(c.Typed) + u"“"_qs))
                << boxes.Shown()[0].Text.toStdString();
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

TEST_P(SubjectMarkCells, ARefusedTextKeepsAStoredMarkAndClearingStoresMinusOne) {
    Make();
    ShowRows();
    ShowActive();
    TMessageBoxRecorder boxes;
    Focus(0, Col(F::fNote1));
    Type(u"15"_qs);
    Press(Qt::Key_Return);
    // "15" is not a Typ 0 mark, so Anna's stored 11 stays, still shown as "2", and the document
    // stays unchanged.
    EXPECT_EQ(Anna->Kurse.Items(0)->Note1, 11);
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNote1))[0], "2");
    EXPECT_FALSE(NotaroDatei->Geaendert);

    Focus(0, Col(F::fNote1));
    Press(Qt::Key_F2);
    // Emptying the editor and confirming stores -1, which shows as an empty cell and sets
    // Geaendert.
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Return);
    EXPECT_EQ(Anna->Kurse.Items(0)->Note1, -1);
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNote1))[0], "");
    EXPECT_TRUE(NotaroDatei->Geaendert);
}

TEST_P(SubjectMarks, MovingThroughCellsChangesNothingAndEveryStoredEditSetsGeaendert) {
    NotaroDatei->MerkmalEditierbar = true;
    Make();
    ShowRows();
    ShowActive();
    Focus(0, Col(F::fNote1));
    // Enter on an unedited cell moves on to the next cell. Opening an editor and leaving it
    // unchanged, or with Escape, stores nothing.
    Press(Qt::Key_Return); // Enter goes on to the next cell
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    Press(Qt::Key_F2); // open and leave without a change
    Press(Qt::Key_Return);
    Focus(1, Col(F::fMerkmal));
    Press(Qt::Key_F2);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_EQ(Anna->Kurse.Items(0)->Note1, 11);

    // The data source stores what it is given and marks the document, also when nothing differs.
    TGridDataSource& source = *Grid().DataSource();
    // Going straight to the data source skips the editor. Storing "2", which equals the stored 11,
    // still sets Geaendert.
    source.SetValue(0, Col(F::fNote1), TCellValue::Text("2"));
    EXPECT_EQ(Anna->Kurse.Items(0)->Note1, 11);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    NotaroDatei->Geaendert = false;
    source.SetValue(1, Col(F::fMerkmal), TCellValue::Text("bili"));
    EXPECT_EQ(Ben->Kurse.Items(0)->Merkmal, "bili");
    EXPECT_TRUE(NotaroDatei->Geaendert);
    // Null clears Merkmal to an empty string.
    source.SetValue(1, Col(F::fMerkmal), TCellValue::Null());
    EXPECT_EQ(Ben->Kurse.Items(0)->Merkmal, "");
    NotaroDatei->Geaendert = false;
    // Nachname is not editable, so SetValue neither stores nor marks the document.
    source.SetValue(1, Col(F::fNachname), TCellValue::Text("X")); // not editable: nothing stored
    EXPECT_EQ(Ben->Nachname, "Berg");
    EXPECT_FALSE(NotaroDatei->Geaendert);

    // Merkmal typed from the keyboard.
    Focus(3, Col(F::fMerkmal));
    Type(u"neu"_qs);
    Press(Qt::Key_Return);
    EXPECT_EQ(Anna->Kurse.Items(2)->Merkmal, "neu");
    EXPECT_TRUE(NotaroDatei->Geaendert);
}

TEST_P(SubjectMarks, EachFocusedRowGetsThePickListOfItsClass) {
    Make();
    EXPECT_TRUE(PickTexts().empty()) << "before any row";
    ShowRows();
    // A class's pick list is its own type's marks followed by the Typ 2 marks. Cem's missing class
    // gets only Typ 2.
    const std::vector<std::string> typ0 = {"1", "2", "2-", "befreit", "2"};
    const std::vector<std::string> typ1 = {"15", "14", "befreit", "2"};
    const std::vector<std::string> typ2 = {"befreit", "2"};
    EXPECT_EQ(PickTexts(), typ0) << "the first row is focused as the rows are shown";
    const struct {
        int Row;
        const std::vector<std::string>& Items;
    } steps[] = {{1, typ1}, {2, typ2}, {3, typ0}, {0, typ0}, {1, typ1}};
    for (const auto& step : steps) {
        Grid().SetFocusedRecordIndex(step.Row);
        EXPECT_EQ(PickTexts(), step.Items) << "row " << step.Row;
    }
    // With the rows sorted, the focused row still decides.
    Grid().SetSortOrder(Col(F::fNachname), TGridSortOrder::Descending); // Ceylan, Berg, Adam, Adam
    Grid().FocusFirstRecord();
    EXPECT_EQ(Frame->FocusedSchueler(), Cem);
    EXPECT_EQ(PickTexts(), typ2);

    // Another list as long as the one before: the new first row's class decides.
    Frame->ClearLeistungen();
    Frame->AddLeistung(Ben, Ben->Kurse.Items(1));
    Frame->AddLeistung(Ben, Ben->Kurse.Items(0));
    Frame->AddLeistung(Anna, Anna->Kurse.Items(1));
    Frame->AddLeistung(Anna, Anna->Kurse.Items(0));
    Frame->RefreshLeistungen();
    EXPECT_EQ(Frame->FocusedSchueler(), Ben);
    EXPECT_EQ(PickTexts(), typ1);

    Frame->ClearLeistungen();
    // With no rows, no pupil is focused and the pick list is empty.
    Frame->RefreshLeistungen();
    EXPECT_EQ(Grid().RecordCount(), 0);
    EXPECT_EQ(Frame->FocusedSchueler(), nullptr);
    EXPECT_TRUE(PickTexts().empty());
}

TEST_P(SubjectMarks, RowsAreThePairsAddedAndAPupilMayHaveTwo) {
    Make();
    Frame->ClearLeistungen();
    Frame->AddLeistung(Anna, Anna->Kurse.Items(0));
    Frame->AddLeistung(Anna, Anna->Kurse.Items(1));
    Frame->AddLeistung(Ben, Ben->Kurse.Items(0));
    EXPECT_EQ(Grid().RecordCount(), 0) << "shown only after RefreshLeistungen";
    Frame->RefreshLeistungen();
    EXPECT_EQ(Grid().RecordCount(), 3);
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNachname)), (std::vector<std::string>{"Adam", "Adam", "Berg"}));
    Grid().SetFocusedRecordIndex(1);
    EXPECT_EQ(Frame->FocusedSchueler(), Anna);
    EXPECT_EQ(Frame->Leistung(1).Kurs, Anna->Kurse.Items(1));

    // Done empties both the grid and the frame's stored pairs without marking the document.
    Frame->Done();
    EXPECT_EQ(Grid().RecordCount(), 0);
    EXPECT_EQ(Frame->LeistungenCount(), 0);
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

TEST_P(SubjectMarks, EachVariantKeepsItsLayoutAndAKeptSortWinsOverTheHostsDesign) {
    // Settings from an earlier run are cleared so that only this test's frames write the kept
    // layout.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Brenntal Software"_qs, u"Notaro 5"_qs).clear();
    TStorageModule storage;
    const QString section = GetParam() ? u"FaecherLeistungen"_qs : u"FachLeistungen"_qs;
    // What a hosting matrix designs once the frame has restored its kept layout.
    const auto host = [this] {
        Make();
        Grid().SetColumnSortable(Col(F::fUnterrichtsart), true);
        Grid().SetDesignedSortOrder({{Col(F::fNachname), TGridSortOrder::Ascending}});
        Frame->ClearLeistungen();
        Frame->AddLeistung(Cem, Cem->Kurse.Items(0));
        Frame->AddLeistung(Anna, Anna->Kurse.Items(0));
        Frame->AddLeistung(Ben, Ben->Kurse.Items(0));
        Frame->RefreshLeistungen();
    };
    host();
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fNachname)), (std::vector<std::string>{"Adam", "Berg", "Ceylan"}));
    EXPECT_EQ(Frame->FocusedSchueler(), Anna) << "the first row on screen";
    Grid().SetSortOrder(Col(F::fVorname), TGridSortOrder::Descending);
    Grid().Column(Col(F::fKursname)).SetWidth(150);
    // Destroying the frame writes its layout under a section that depends on the variant.
    Frame.reset();
    EXPECT_EQ(storage.ReadValue(section, u"grdLeistungenKursname.Width"_qs).toInt(), 150);

    host();
    EXPECT_EQ(Grid().Column(Col(F::fKursname)).Width(), 150);
    // The kept descending Vorname sort wins over the host's designed Nachname sort. The host's
    // sortable setting on Unterrichtsart still applies.
    EXPECT_EQ(Grid().SortedColumns(), (std::vector<int>{Col(F::fVorname)}));
    EXPECT_EQ(ColumnTexts(Grid(), Col(F::fVorname)), (std::vector<std::string>{"Cem", "Ben", "Anna"}));
    EXPECT_TRUE(Grid().Column(Col(F::fUnterrichtsart)).Sortable());
}

// Both suites run once per variant, named OneClass and AllClasses.
INSTANTIATE_TEST_SUITE_P(Variants, SubjectMarks, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "AllClasses" : "OneClass"; });
INSTANTIATE_TEST_SUITE_P(Variants, SubjectMarkCells, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "AllClasses" : "OneClass"; });

} // namespace
