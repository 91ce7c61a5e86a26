// The subject matrix of the subjects view: every subject of the document, the marks of the focused subject for
// the pupils of all classes with their class, grouping by class, and marks that follow each row's class.

#include "SubjectsFixture.h"

#include "common/TempDir.h"
#include "grid/Export2Modul.h"
#include "grid/GridTreeView.h"
#include "ui/FileDialog.h"

#include <QFile>
#include <QToolButton>

namespace {

// Keys as the keyboard sends them, each to whatever has the focus when it comes.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}
void Type(const char* text) {
    for (const char c : std::string_view(text)) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        TypeInto(target, QString(QChar::fromLatin1(c)));
        QApplication::processEvents();
    }
}

using F = TFachLeistungenFrame;

class SubjectMatrix : public TSubjectsTest {};

// The list is built lazily on the first access through the fixture. It keeps one entry per name,
// compared without case, in that order: "mathematik" falls between Deutsch and Sport. The spelling
// comes from the first course met in document order, so Anna's "mathematik" wins over Ben's
// "Mathematik".
TEST_F(SubjectMatrix, EverySubjectOfTheDocumentOnceSortedWithTheFirstSpellingAndID) {
    EXPECT_EQ(Label("lblFaecher"), QStringLiteral("Fächer aller Klassen"));
    ASSERT_EQ(List().ColumnCount(), 1);
    EXPECT_EQ(List().Column(0).Caption(), QStringLiteral("Name"));
    EXPECT_EQ(Rows(List()), (QStringList{"Chemie", "Deutsch", "mathematik", "Sport"}))
        << "Ben's Mathematik and Fritz's deutsch are names met before in another case";
    // Items(1) is Deutsch and Items(2) is "mathematik". The latter carries Anna's ID 4, not Ben's
    // 9.
    EXPECT_EQ(Matrix().FaecherListe().Items(1).ID, 1);
    EXPECT_EQ(Matrix().FaecherListe().Items(2).ID, 4) << "the ID of the first course met under the name";
    EXPECT_EQ(Matrix().Header()->Caption(), QString()) << "no class to name";
    // ID 5 is Chemie, the first entry of the sorted list.
    EXPECT_EQ(Matrix().FachID(), 5) << "the list focuses its first subject as it is bound";
    // Building and binding the view alone must not mark the document changed.
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

// The rows of the marks grid in the order shown: Nachname, the class, and Merkmal where it tells two courses of
// a pupil apart.
QStringList MarkRows(TFaecherFaecherMatrixFrame& matrix) {
    // The class is read through the grid's data source, so the test sees the text the grid shows
    // rather than the pupil's own field.
    QStringList rows;
    const F& frame = *matrix.FachLeistungenFrame();
    const int klasse = frame.ColumnOf(F::fKlasse);
    matrix.LeistungenGrid()->WalkRows([&](const TNotaroGrid::TViewRow& row) {
        // Group rows have no record; they carry their text, for example "Klasse : 5a".
        if (row.IsGroup) {
            rows << row.GroupText;
            return;
        }
        const TSchuelerKurs& leistung = frame.Leistung(row.Record);
        QString text = QString::fromStdString(AnsiToUtf8(leistung.Schueler->Nachname.view())) + u' ' +
                       QString::fromStdString(
                           AnsiToUtf8(matrix.LeistungenGrid()->DataSource()->GetValue(row.Record, klasse).ToText()));
        // The Merkmal is appended only when it is not empty, which turns Cem's second Deutsch
        // course into "Kuhn 7c (zweiter Kurs)".
        if (!leistung.Kurs->Merkmal.view().empty()) {
            text += QStringLiteral(" (") + QString::fromStdString(AnsiToUtf8(leistung.Kurs->Merkmal.view())) + u')';
        }
        rows << text;
    });
    return rows;
}

// Name names the test instance, Fach is the subject to focus, and Expected holds the rows as
// MarkRows returns them.
struct TRowsCase {
    const char* Name;
    const char* Fach;
    bool GroupedByKlasse;
    QStringList Expected;
    // Lets gtest print a failing case by its name.
    friend void PrintTo(const TRowsCase& c, std::ostream* out) { *out << c.Name; }
};

class SubjectMatrixRows : public SubjectMatrix, public ::testing::WithParamInterface<TRowsCase> {};

TEST_P(SubjectMatrixRows, AreTheCoursesOfTheSubjectsIDInEveryClass) {
    FocusFach(GetParam().Fach);
    if (GetParam().GroupedByKlasse) {
        // Grouping is applied after the subject is focused, so it acts on that subject's rows.
        Marks().GroupBy(ColumnOf(F::fKlasse));
    }
    EXPECT_EQ(MarkRows(Matrix()), GetParam().Expected);
    // The header strip names the focused subject in its listed spelling.
    EXPECT_EQ(Label("pnlFachHeader"), QString::fromUtf8(GetParam().Fach));
}

// Ungrouped rows follow the default sort on Nachname: Adler, Berg, Kuhn, Kuhn, Vogt. Grouped, the
// classes come in order 5a, 6b, 7c and keep the name order inside each group. Maier never appears
// because his "deutsch" has ID 7.
INSTANTIATE_TEST_SUITE_P(Cases, SubjectMatrixRows,
                         ::testing::Values(
                             // Fritz's "deutsch" has another ID: the name is the subject's, the course is not.
                             TRowsCase{"ASubjectOfThreeClasses",
                                       "Deutsch",
                                       false,
                                       {"Adler 6b", "Berg 5a", "Kuhn 7c", "Kuhn 7c (zweiter Kurs)", "Vogt 5a"}},
                             TRowsCase{"GroupedByKlasse",
                                       "Deutsch",
                                       true,
                                       {"Klasse : 5a", "Berg 5a", "Vogt 5a", "Klasse : 6b", "Adler 6b", "Klasse : 7c",
                                        "Kuhn 7c", "Kuhn 7c (zweiter Kurs)"}},
                             // Ben's "Mathematik" has another ID than Anna's "mathematik", met first.
                             TRowsCase{
                                 "ANameInOtherCaseWithAnotherIDIsNotTheSubject", "mathematik", false, {"Vogt 5a"}},
                             TRowsCase{"OneClassOnly", "Chemie", true, {"Klasse : 6b", "Adler 6b"}}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SubjectMatrix, TheMarksGridIsTheAllClassesVariantWithTheHostsSettings) {
    FocusFach("Deutsch");
    // The matrix hands out the same frame the fixture's Frame() reads.
    EXPECT_EQ(Matrix().FaecherFachLeistungenFrame(), &Frame());
    EXPECT_TRUE(Marks().GroupByBoxVisible());
    EXPECT_EQ(Marks().Column(ColumnOf(F::fKlasse)).Caption(), QStringLiteral("Klasse"));
    EXPECT_TRUE(Marks().EnterMovesToNextCell());
    // Each of these five fields must be sortable. The streamed feld names the column that fails.
    for (const auto feld : {F::fUnterrichtsart, F::fFachstatus, F::fSchwerpunkt, F::fNachname, F::fKlasse}) {
        EXPECT_TRUE(Marks().Column(ColumnOf(feld)).Sortable()) << feld;
    }
    // Mark columns can be neither sorted nor grouped.
    EXPECT_FALSE(Marks().Column(ColumnOf(F::fNote1)).Sortable());
    EXPECT_FALSE(Marks().Column(ColumnOf(F::fNote1)).Groupable());
    // Initially the grid is sorted by Nachname alone.
    EXPECT_EQ(Marks().SortedColumns(), std::vector<int>{ColumnOf(F::fNachname)});
}

TEST_F(SubjectMatrix, ADocumentWithoutCoursesShowsNoSubjectsAndNoMarks) {
    // Courses are cleared before the first List() call creates the view, so the view is bound to a
    // document without any courses.
    for (TSchueler* schueler : NotaroDatei->Schueler) {
        schueler->Kurse.Clear();
    }
    EXPECT_EQ(List().RecordCount(), 0);
    EXPECT_EQ(Marks().RecordCount(), 0);
    // -1 stands for no focused subject.
    EXPECT_EQ(Matrix().FachID(), -1);
    EXPECT_EQ(Label("pnlFachHeader"), QString());
    // With an empty list, none of the four navigation buttons may focus a record or a subject.
    for (const char* name : {"btnFirst", "btnPrior", "btnNext", "btnLast"}) {
        Matrix().Header()->findChild<QToolButton*>(QString::fromLatin1(name))->click();
        EXPECT_EQ(List().FocusedRecordIndex(), -1) << name;
        EXPECT_EQ(Matrix().FachID(), -1) << name;
    }
}

// Down the column "Schriftl. Note 1" of Deutsch, row by row as shown: each row's pick lists are the marks of its
// class, and what is typed is stored as that class's mark, also where the rows are grouped by class.
struct TMarkTypesCase {
    const char* Name;
    bool GroupedByKlasse;
};

class SubjectMatrixMarkTypes : public SubjectMatrix, public ::testing::WithParamInterface<TMarkTypesCase> {};

TEST_P(SubjectMatrixMarkTypes, PickListsAndTypedMarksFollowEachRowsClass) {
    // Typing goes to the focus widget, so the window must be shown and active first.
    ShowActive();
    FocusFach("Deutsch");
    const int note1 = ColumnOf(F::fNote1);
    const int klasse = ColumnOf(F::fKlasse);
    if (GetParam().GroupedByKlasse) {
        Marks().GroupBy(klasse);
    }
    // 5a and 7c use Notentyp 0. The entry of Notentyp 2, "teilgenommen", is offered to both types.
    const QStringList typ0{"1", "2", "teilgenommen"};
    const QStringList typ1{"2", "14", "teilgenommen"};
    // For each row: the course it holds, the text typed into it, and the pick list expected there.
    const struct {
        TKurs* Kurs;
        const char* Typed;
        QStringList Picks;
    } adler{Ben->Kurse.Items(0), "2", typ1}, berg{Dora->Kurse.Items(0), "2", typ0},
        kuhn{Cem->Kurse.Items(0), "1", typ0}, kuhn2{Cem->Kurse.Items(2), "teilgenommen", typ0},
        vogt{Anna->Kurse.Items(1), "2", typ0};
    // Both orders match the Deutsch cases of the row test above.
    const auto rows = GetParam().GroupedByKlasse ? std::vector{berg, vogt, adler, kuhn, kuhn2}
                                                 : std::vector{adler, berg, kuhn, kuhn2, vogt};

    // Start on the first record in the mark column, with the keyboard focus on the grid.
    Marks().FocusFirstRecord();
    Marks().SetFocusedColumn(note1);
    Marks().setFocus();
    for (const auto& row : rows) {
        // A negative index would mean a group row; the loop skips those below, so one here means a
        // row was missed.
        ASSERT_GE(Marks().FocusedRecordIndex(), 0) << row.Typed;
        ASSERT_EQ(Frame().Leistung(Marks().FocusedRecordIndex()).Kurs, row.Kurs) << row.Typed;
        EXPECT_EQ(Marks().FocusedColumn(), note1) << row.Typed;
        // Every mark column from fNote1 through fEndnote2 must offer the row's class picks.
        for (int feld = F::fNote1; feld <= F::fEndnote2; ++feld) {
            EXPECT_EQ(PickTexts(Marks().Column(ColumnOf(static_cast<F::TFeld>(feld)))), row.Picks)
                << row.Typed << " in column " << feld;
        }
        // Down commits the typed text and moves to the next shown row.
        Type(row.Typed);
        Press(Qt::Key_Down);
        // On a group's row no pupil's marks are offered; Enter opens the group, Down goes into it.
        if (Marks().FocusedRecordIndex() < 0 && &row != &rows.back()) {
            EXPECT_TRUE(Marks().Column(note1).PickItems().empty());
            const QModelIndex group = Marks().View()->currentIndex().siblingAtColumn(0);
            if (!Marks().View()->isExpanded(group)) {
                Press(Qt::Key_Return);
            }
            Press(Qt::Key_Down);
        }
    }
    // No message box came up, so every typed text was accepted as a mark.
    EXPECT_TRUE(Boxes.Shown().empty());
    // The same "2" is stored as 20 in 6b but as 11 in 5a. "teilgenommen" becomes 30 under either
    // type.
    EXPECT_EQ(adler.Kurs->Note1, 20) << "the \"2\" of 6b's Typ 1";
    EXPECT_EQ(berg.Kurs->Note1, 11) << "the \"2\" of Typ 0";
    EXPECT_EQ(kuhn.Kurs->Note1, 10);
    EXPECT_EQ(kuhn2.Kurs->Note1, 30);
    EXPECT_EQ(vogt.Kurs->Note1, 11);
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // Each group shows its own rows' marks, and so does the list once ungrouped.
    Marks().GroupBy(klasse);
    // Each stored number is shown again as the text of its row's class.
    EXPECT_EQ(Rows(Marks(), note1),
              (QStringList{"Klasse : 5a", "2", "2", "Klasse : 6b", "2", "Klasse : 7c", "1", "teilgenommen"}));
    Marks().Ungroup(klasse);
    EXPECT_EQ(Rows(Marks(), note1), (QStringList{"2", "2", "1", "teilgenommen", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SubjectMatrixMarkTypes,
                         ::testing::Values(TMarkTypesCase{"Ungrouped", false}, TMarkTypesCase{"GroupedByKlasse", true}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SubjectMatrix, BeforeARowIsFocusedThePickListsAreEmpty) {
    FocusFach("Deutsch");
    Marks().GroupBy(ColumnOf(F::fKlasse));
    // Index -1 leaves the grid with no focused row.
    Marks().SetFocusedRecordIndex(-1);
    EXPECT_EQ(Frame().FocusedSchueler(), nullptr);
    EXPECT_TRUE(Marks().Column(ColumnOf(F::fEndnote2)).PickItems().empty());
    Marks().SetFocusedRecordIndex(RecordOf(Ben->Kurse.Items(0)));
    // Ben's row in 6b brings the Notentyp 1 picks.
    EXPECT_EQ(PickTexts(Marks().Column(ColumnOf(F::fEndnote2))), (QStringList{"2", "14", "teilgenommen"}));
}

TEST_F(SubjectMatrix, ExportWritesTheSubjectsMarksWithTheClassOfEachRow) {
    FocusFach("Deutsch");
    TempDir folder;
    TFileDialogRecorder dialogs;
    const QString target = QString::fromStdString(folder.File("deutsch"));
    // Filter index 1 of the save dialog is the HTML format.
    dialogs.Answer(target, 1); // HTML
    QString opened;
    // The opener is replaced so that no program is launched; it only records the path it was
    // given.
    TExport2Modul::SetOpener([&opened](const QString& fileName) { opened = fileName; });
    Matrix().Header()->btnExcelExport->click();
    // The opener is reset so later tests run without the recorder.
    TExport2Modul::SetOpener({});
    // The export appends the format's extension to the chosen name.
    ASSERT_EQ(opened, target + QStringLiteral(".html"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const char* text : {"Klasse", "5a", "6b", "7c", "Adler", "Vogt"}) {
        EXPECT_TRUE(html.contains(QString::fromLatin1(text))) << text;
    }
    // Fritz Maier's "deutsch" course has a different ID, so it must not be exported.
    EXPECT_FALSE(html.contains(QStringLiteral("Maier"))) << "Fritz's deutsch is another course";
}

TEST_F(SubjectMatrix, TheListsLayoutAndTheMarksGridsGroupingAreKept) {
    List().SetSortOrder(0, TGridSortOrder::Descending);
    FocusFach("Deutsch");
    Marks().GroupBy(ColumnOf(F::fKlasse));
    // Destroying the view writes the list's layout and the marks grid's layout to the settings.
    DestroyView();
    // Read back from the native per-user settings store under the application's own names.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenntal Software"),
                             QStringLiteral("Notaro 5"));
    EXPECT_TRUE(settings.contains(QStringLiteral("FaecherKlasse/grdFaecherName.Width")));
    EXPECT_TRUE(settings.contains(QStringLiteral("FaecherLeistungen/grdLeistungenKlasse.Width")));

    // The List() call here builds a new view, which restores the descending sort.
    EXPECT_EQ(Rows(List()), (QStringList{"Sport", "mathematik", "Deutsch", "Chemie"}));
    FocusFach("Deutsch");
    // The grouping by class comes back once the view is rebuilt.
    EXPECT_EQ(Marks().GroupedColumns(), std::vector<int>{ColumnOf(F::fKlasse)});
    EXPECT_EQ(MarkRows(Matrix()).front(), QStringLiteral("Klasse : 5a"));
}

} // namespace
