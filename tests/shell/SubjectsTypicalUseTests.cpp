// The subjects view in the real main window: one subject's marks entered from the keyboard for pupils of three
// classes of two mark types, grouped by class, F2, and the saved file's bytes against a file written with the
// same edits.

#include "ShellFixture.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "shell/MainForm.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/common/FaecherListe.h"
#include "views/subjects/FaecherFaecherMatrixFrame.h"
#include "views/subjects/FaecherView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <iterator>

namespace {

std::vector<char> Bytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three classes: 6b (Notentyp 1) first, then 5a and 7c (Notentyp 0). The catalogue has "2" and "3" of Typ 1 and
// "1", "2", "3" of Typ 0. In the document's order Vogt (5a), Berg (6b), Adler (5a), Kuhn (7c) and Roth (6b) each
// take Deutsch (ID 1) and Mathematik (ID 2) with every mark given in their class's kind, except Mathematik's
// Note2. No password.
void FillSchule(TNotaroDatei& datei) {
    datei.Mandant = 4711;
    datei.KeinKennwort = true;
    for (const auto& [id, text, typ] : std::vector<std::tuple<int, const char*, int>>{
             {20, "2", 1}, {10, "1", 0}, {11, "2", 0}, {21, "3", 1}, {12, "3", 0}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = typ;
        datei.Noten.Add(std::move(note));
    }
    for (const auto& [id, name, typ] :
         std::vector<std::tuple<int, const char*, int>>{{2, "6b", 1}, {1, "5a", 0}, {3, "7c", 0}}) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = id;
        klasse->Name = name;
        klasse->Notentyp = typ;
        datei.Klassen.Add(std::move(klasse));
    }
    for (const auto& [id, klasse, vorname, nachname] :
         std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "Anna", "Vogt"},
                                                                     {2, 2, "Paul", "Berg"},
                                                                     {3, 1, "Ben", "Adler"},
                                                                     {4, 3, "Cem", "Kuhn"},
                                                                     {5, 2, "Eva", "Roth"}}) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = id;
        schueler->KlasseID = klasse;
        schueler->Vorname = vorname;
        schueler->Nachname = nachname;
        const int mark = klasse == 2 ? 20 : 10;
        for (const auto& [kursID, fach] : std::vector<std::pair<int, const char*>>{{1, "Deutsch"}, {2, "Mathematik"}}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->ID = kursID;
            kurs->Name = fach;
            kurs->Note1 = kurs->Note2 = kurs->Note3 = kurs->Note4 = kurs->Note5 = mark;
            kurs->Endnote1 = kurs->Endnote2 = mark;
            if (kursID == 2) {
                kurs->Note2 = 0;
            }
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
}

class SubjectsTypicalUse : public TShellTest {
protected:
    void Keep(const std::string& lastFile) {
        QSettings settings = UserSettings();
        settings.setValue(QStringLiteral("ApplikationsFenster/StatusBar.SimpleText"), Q(lastFile));
    }
    static void ShowActive(TMainForm& form) {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // A key as the keyboard sends it, to whatever has the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    static QString WelcomeLine(const TMainForm& form) {
        return form.findChild<QLabel*>(QStringLiteral("lblDatei"))->text();
    }
};

TEST_F(SubjectsTypicalUse, ASubjectMarkedAcrossThreeClassesGroupedByClassIsSavedWithF2) {
    const std::string file = WriteDataFile(File("Schule.ntz"), FillSchule);
    Keep(file);
    TMainForm form;
    ShowActive(form);
    ASSERT_EQ(NotaroDatei->Dateiname, file);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 5 Noten noch einzugeben"));

    Press(Qt::Key_F10);
    TFaecherView* view = form.ViewAs<TFaecherView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(form.CurrentView(), view);
    TFaecherFaecherMatrixFrame& matrix = *view->FaecherMatrixFrame();
    ASSERT_EQ(QApplication::focusWidget(), matrix.Grid()->View()) << "the subject list takes the keyboard";

    // Mathematik, the second subject; its marks grouped by "Klasse" through the header's menu.
    Press(Qt::Key_Down);
    ASSERT_EQ(matrix.FachID(), 2);
    TNotaroGrid& marks = *matrix.LeistungenGrid();
    const TFachLeistungenFrame& frame = *matrix.FachLeistungenFrame();
    ASSERT_EQ(marks.RecordCount(), 5);
    QMenu menu;
    marks.FillHeaderMenu(menu, frame.ColumnOf(TFachLeistungenFrame::fKlasse));
    bool grouped = false;
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Nach dieser Spalte gruppieren")) {
            action->trigger();
            grouped = true;
        }
    }
    ASSERT_TRUE(grouped);

    // Tab to the marks, along to "Schriftl. Note 2", and down the column through the groups 5a, 6b and 7c:
    // Adler 2, Vogt 1, Berg 2, Roth 3, Kuhn 3.
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), marks.View());
    const int note2 = frame.ColumnOf(TFachLeistungenFrame::fNote2);
    for (int guard = 0; marks.FocusedColumn() != note2 && guard < 20; ++guard) {
        Press(Qt::Key_Right);
    }
    ASSERT_EQ(marks.FocusedColumn(), note2);
    const char* typed[] = {"2", "1", "2", "3", "3"};
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        ASSERT_GE(marks.FocusedRecordIndex(), 0) << i;
        TypeText(QApplication::focusWidget(), QString::fromLatin1(typed[i]));
        if (i + 1 == std::size(typed)) {
            break; // the last one is still being typed when F2 comes
        }
        Press(Qt::Key_Down); // at a class's end over the next class's group row into its first pupil
        ASSERT_EQ(marks.FocusedColumn(), note2) << i;
    }
    TSchueler* vogt = NotaroDatei->Schueler.Items(0);
    TSchueler* berg = NotaroDatei->Schueler.Items(1);
    TSchueler* adler = NotaroDatei->Schueler.Items(2);
    TSchueler* kuhn = NotaroDatei->Schueler.Items(3);
    TSchueler* roth = NotaroDatei->Schueler.Items(4);
    EXPECT_EQ(adler->Kurse.Items(1)->Note2, 11);
    EXPECT_EQ(vogt->Kurse.Items(1)->Note2, 10);
    EXPECT_EQ(berg->Kurse.Items(1)->Note2, 20) << "6b's \"2\", of Typ 1";
    EXPECT_EQ(roth->Kurse.Items(1)->Note2, 21);
    ASSERT_EQ(kuhn->Kurse.Items(1)->Note2, 0) << "still in the editor";

    Press(Qt::Key_F2);
    EXPECT_EQ(kuhn->Kurse.Items(1)->Note2, 12);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(form.ViewAs<TFaecherView>(), view) << "saving keeps the view as it is";

    // The file holds exactly these entries, and nothing else changed.
    TNotaroDatei expected;
    FillSchule(expected);
    expected.Schueler.Items(2)->Kurse.Items(1)->Note2 = 11;
    expected.Schueler.Items(0)->Kurse.Items(1)->Note2 = 10;
    expected.Schueler.Items(1)->Kurse.Items(1)->Note2 = 20;
    expected.Schueler.Items(4)->Kurse.Items(1)->Note2 = 21;
    expected.Schueler.Items(3)->Kurse.Items(1)->Note2 = 12;
    expected.Dateiname = File("erwartet.ntz");
    expected.SaveToFile();
    EXPECT_EQ(Bytes(file), Bytes(expected.Dateiname));

    Press(Qt::Key_F5);
    EXPECT_EQ(form.ViewAs<TFaecherView>(), nullptr);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: Alle Noten eingegeben"));
}

// Groups a subject's marks by "Klasse" through the header's menu, as the menu key offers it.
void GroupByKlasse(TFaecherFaecherMatrixFrame& matrix) {
    TNotaroGrid& marks = *matrix.LeistungenGrid();
    QMenu menu;
    marks.FillHeaderMenu(menu, matrix.FachLeistungenFrame()->ColumnOf(TFachLeistungenFrame::fKlasse));
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Nach dieser Spalte gruppieren")) {
            action->trigger();
        }
    }
}

TEST_F(SubjectsTypicalUse, MarksTypedInAGroupedGridAfterEachSubjectChangeReachThePupilsTheyWereTypedFor) {
    const std::string file = WriteDataFile(File("Schule.ntz"), FillSchule);
    Keep(file);
    {
        // An earlier session grouped the marks by class; the grouping is kept.
        TMainForm earlier;
        ShowActive(earlier);
        Press(Qt::Key_F10);
        GroupByKlasse(*earlier.ViewAs<TFaecherView>()->FaecherMatrixFrame());
        ASSERT_EQ(earlier.ViewAs<TFaecherView>()->FaecherMatrixFrame()->LeistungenGrid()->GroupedColumns().size(), 1U);
        Press(Qt::Key_F5);
    }
    TMainForm form;
    ShowActive(form);
    Press(Qt::Key_F10);
    TFaecherFaecherMatrixFrame& matrix = *form.ViewAs<TFaecherView>()->FaecherMatrixFrame();
    TNotaroGrid& marks = *matrix.LeistungenGrid();
    const int note1 = matrix.FachLeistungenFrame()->ColumnOf(TFachLeistungenFrame::fNote1);
    ASSERT_EQ(matrix.FachID(), 1) << "Deutsch";
    ASSERT_EQ(marks.GroupedColumns().size(), 1U) << "grouped as kept: 5a, 6b, 7c";
    const auto typeDown = [&](const std::vector<const char*>& typed) {
        for (std::size_t i = 0; i < typed.size(); ++i) {
            ASSERT_GE(marks.FocusedRecordIndex(), 0) << typed[i];
            ASSERT_EQ(marks.FocusedColumn(), note1) << typed[i];
            TypeText(QApplication::focusWidget(), QString::fromLatin1(typed[i]));
            if (i + 1 < typed.size()) {
                Press(Qt::Key_Down); // at a class's end straight into the next class's first pupil
            }
        }
    };
    // The rows are the pupils in the document's order: Vogt 0, Berg 1, Adler 2, Kuhn 3, Roth 4.
    const int adler = 2;

    // Tab from the subjects into Deutsch's marks: on Adler, the first pupil of 5a, in "Schriftl. Note 1". Down
    // the column: Adler 2, Vogt 3, Berg 3, Roth 3, Kuhn 2; Kuhn's still in the editor at Alt+Right.
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), marks.View());
    ASSERT_EQ(marks.FocusedRecordIndex(), adler);
    typeDown({"2", "3", "3", "3", "2"});

    // Mathematik: the cursor starts again on Adler in the same column. Adler 3, Vogt 2, Berg 3.
    Press(Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(matrix.FachID(), 2);
    ASSERT_EQ(QApplication::focusWidget(), marks.View());
    ASSERT_EQ(marks.FocusedRecordIndex(), adler);
    typeDown({"3", "2", "3"});
    Press(Qt::Key_Down);

    // Back in the list, up to Deutsch, Tab: Adler once more, whose "2" becomes a "3", still in the editor at F2.
    Press(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), matrix.Grid()->View());
    Press(Qt::Key_Up);
    ASSERT_EQ(matrix.FachID(), 1);
    Press(Qt::Key_Tab);
    ASSERT_EQ(marks.FocusedRecordIndex(), adler);
    typeDown({"3"});
    Press(Qt::Key_F2);
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_FALSE(NotaroDatei->Geaendert);

    // Every mark on the pupil it was typed for; 5a and 7c give marks of Typ 0, 6b of Typ 1.
    TNotaroDatei expected;
    FillSchule(expected);
    const auto note = [&](int pupil, int subject) -> std::int32_t& {
        return expected.Schueler.Items(pupil)->Kurse.Items(subject)->Note1;
    };
    note(2, 0) = 12; // Adler, Deutsch
    note(0, 0) = 12; // Vogt
    note(1, 0) = 21; // Berg
    note(4, 0) = 21; // Roth
    note(3, 0) = 11; // Kuhn
    note(2, 1) = 12; // Adler, Mathematik
    note(0, 1) = 11; // Vogt
    note(1, 1) = 21; // Berg
    expected.Dateiname = File("erwartet.ntz");
    expected.SaveToFile();
    EXPECT_EQ(Bytes(file), Bytes(expected.Dateiname));
}

TEST_F(SubjectsTypicalUse, TheToolbarButtonOpensTheViewF10AgainKeepsItAndComingBackBuildsItAnew) {
    Keep(WriteDataFile(File("Schule.ntz"), FillSchule));
    TMainForm form;
    ShowActive(form);
    auto* toolBar = form.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QAction* command = form.findChild<QAction*>(QStringLiteral("cmdAnsichtFaecher"));
    ASSERT_TRUE(toolBar->actions().contains(command));
    EXPECT_EQ(command->text(), QStringLiteral("&Fächer anzeigen"));
    qobject_cast<QToolButton*>(toolBar->widgetForAction(command))->click();
    TFaecherView* view = form.ViewAs<TFaecherView>();
    ASSERT_NE(view, nullptr);
    TFaecherFaecherMatrixFrame& matrix = *view->FaecherMatrixFrame();

    matrix.Grid()->SetFocusedRecordIndex(matrix.FaecherListe().IndexOf(AnsiString("Mathematik")));
    ASSERT_EQ(matrix.FachID(), 2);
    matrix.LeistungenGrid()->SetFocusedRecordIndex(3);
    matrix.LeistungenGrid()->setFocus();
    QWidget* focused = QApplication::focusWidget();
    Press(Qt::Key_F10);
    EXPECT_EQ(form.ViewAs<TFaecherView>(), view);
    EXPECT_EQ(matrix.FachID(), 2) << "the subject stays";
    EXPECT_EQ(matrix.LeistungenGrid()->FocusedRecordIndex(), 3) << "and so do its marks";
    EXPECT_EQ(QApplication::focusWidget(), focused);

    // Another view replaces it; F10 then builds a new one, whose list starts at its first subject.
    Press(Qt::Key_F8);
    EXPECT_EQ(form.ViewAs<TFaecherView>(), nullptr);
    Press(Qt::Key_F10);
    ASSERT_NE(form.ViewAs<TFaecherView>(), nullptr);
    TFaecherFaecherMatrixFrame& again = *form.ViewAs<TFaecherView>()->FaecherMatrixFrame();
    EXPECT_EQ(again.FaecherListe().Count(), 2);
    EXPECT_EQ(again.Grid()->FocusedRecordIndex(), 0);
    EXPECT_EQ(again.FachID(), 1) << "Deutsch";
    EXPECT_EQ(QApplication::focusWidget(), again.Grid()->View());
}

} // namespace
