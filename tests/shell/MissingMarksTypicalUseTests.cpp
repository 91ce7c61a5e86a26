// The list of missing marks in the real main window: every missing mark found from the list and typed from the
// keyboard until none is left, jumps into grids the teacher sorted and grouped, and finding by typing in the
// lists to pick from.

#include "ShellFixture.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "persistence/Windows1252.h"
#include "shell/MainForm.h"
#include "shell/WelcomeView.h"
#include "views/classes/KlassenAuswahlFrame.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenSchuelerMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/common/KursDataSource.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/missing/FehlendeNotenView.h"
#include "views/pupils/SchuelerAuswahlFrame.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

#include <fstream>
#include <iterator>

namespace {

std::vector<char> Bytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Classes 6b (ID 2, Notentyp 1) and 5a (ID 1, Notentyp 0); marks "1" and "2" of Typ 0, "2" of Typ 1 and "A" of
// Typ 2. The file shows no Note3. Seven marks are missing:
// - Vogt Anna (5a): Deutsch (ID 1) Note2, Mathematik (ID 2) Note1 and Endnote1;
// - Berg Paul (6b): Mathematik Note2;
// - Adler Ben (5a): Mathematik Note2 (his Deutsch lacks only Note3, which is not shown, and one mark was cleared);
// - Kuhn Cem (5a): "Deutsch" with ID 9, while the class lists Deutsch under Vogt's ID 1: Endnote2;
// - Özdemir Efe, of class 7, which the file lacks: Sport Note1.
void FillSchule(TNotaroDatei& datei) {
    datei.KeinKennwort = true;
    datei.VisibleCols.Note3.Visible = false;
    for (const auto& [id, text, typ] :
         std::vector<std::tuple<int, const char*, int>>{{10, "1", 0}, {11, "2", 0}, {20, "2", 1}, {30, "A", 2}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = typ;
        datei.Noten.Add(std::move(note));
    }
    for (const auto& [id, name, typ] : std::vector<std::tuple<int, const char*, int>>{{2, "6b", 1}, {1, "5a", 0}}) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = id;
        klasse->Name = name;
        klasse->Notentyp = typ;
        datei.Klassen.Add(std::move(klasse));
    }
    struct TKursPlan {
        int ID;
        const char* Name;
        std::vector<int> Offen;
    };
    struct TSchuelerPlan {
        int KlasseID;
        const char* Vorname;
        const char* Nachname;
        std::vector<TKursPlan> Kurse;
    };
    const std::vector<TSchuelerPlan> plan = {
        {1, "Anna", "Vogt", {{1, "Deutsch", {1}}, {2, "Mathematik", {0, 5}}}},
        {2, "Paul", "Berg", {{2, "Mathematik", {1}}}},
        {1, "Ben", "Adler", {{1, "Deutsch", {2}}, {2, "Mathematik", {1}}}},
        {1, "Cem", "Kuhn", {{9, "Deutsch", {6}}}},
        {7, "Efe", "Özdemir", {{3, "Sport", {0}}}},
    };
    int schuelerID = 100;
    for (const TSchuelerPlan& s : plan) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = ++schuelerID;
        schueler->KlasseID = s.KlasseID;
        schueler->Vorname = Utf8ToAnsi(s.Vorname).value();
        schueler->Nachname = Utf8ToAnsi(s.Nachname).value();
        for (const TKursPlan& k : s.Kurse) {
            auto kurs = std::make_unique<TKurs>();
            kurs->ID = k.ID;
            kurs->Name = k.Name;
            for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
                kurs->NoteAt(spalte) = s.KlasseID == 2 ? 20 : 10;
            }
            for (const int spalte : k.Offen) {
                kurs->NoteAt(spalte) = 0;
            }
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
    datei.Schueler.Items(2)->Kurse.Items(0)->Note4 = -1; // cleared by a teacher: entered
}

class MissingMarks : public TShellTest {
protected:
    void Keep(const std::string& lastFile) {
        UserSettings().setValue(QStringLiteral("ApplikationsFenster/StatusBar.SimpleText"), Q(lastFile));
    }
    static void ShowActive(TMainForm& form) {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // Enter on the list's focused mark, until the main window has gone to it; the mark chosen.
    static TOffeneNote Choose(TMainForm& form) {
        TFehlendeNotenView* list = form.ViewAs<TFehlendeNotenView>();
        EXPECT_NE(list, nullptr);
        if (list == nullptr) {
            return {};
        }
        const int record = list->Grid()->FocusedRecordIndex();
        EXPECT_GE(record, 0);
        const TOffeneNote note = list->FehlendeNoten().at(static_cast<std::size_t>(record)).Note;
        EXPECT_EQ(QApplication::focusWidget(), list->Grid()->View());
        Press(Qt::Key_Return);
        for (int guard = 0; form.ViewAs<TFehlendeNotenView>() != nullptr && guard < 50; ++guard) {
            QApplication::processEvents();
        }
        return note;
    }
    static QString WelcomeLine(const TMainForm& form) {
        return form.findChild<QLabel*>(QStringLiteral("lblDatei"))->text();
    }
    // The keyboard is in the cell of `note`: in the class–subject matrix of the pupil's class, or on the pupil's
    // report card where that matrix cannot show it.
    static void ExpectCursorOn(const TMainForm& form, const TOffeneNote& note, bool inKlassen) {
        if (inKlassen) {
            TKlassenView* view = form.ViewAs<TKlassenView>();
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->PageControl()->currentWidget(), view->FaecherMatrix());
            TKlassenFaecherMatrixFrame& faecher = *view->FaecherMatrixFrame();
            ASSERT_NE(faecher.Klasse(), nullptr);
            EXPECT_EQ(faecher.Klasse()->ID, note.Schueler->KlasseID);
            EXPECT_EQ(view->AuswahlFrame()->Grid()->FocusedRecordIndex(),
                      NotaroDatei->Klassen.IndexOf(faecher.Klasse()));
            TNotaroGrid& marks = *faecher.LeistungenGrid();
            ASSERT_EQ(QApplication::focusWidget(), marks.View());
            const int record = marks.FocusedRecordIndex();
            ASSERT_GE(record, 0);
            EXPECT_EQ(faecher.FachLeistungenFrame()->Leistung(record).Schueler, note.Schueler);
            EXPECT_EQ(faecher.FachLeistungenFrame()->Leistung(record).Kurs, note.Kurs);
            EXPECT_EQ(marks.FocusedColumn(),
                      faecher.FachLeistungenFrame()->ColumnOf(
                          static_cast<TFachLeistungenFrame::TFeld>(TFachLeistungenFrame::fNote1 + note.Spalte)));
            EXPECT_TRUE(
                marks.View()->visualRect(marks.View()->currentIndex()).intersects(marks.View()->viewport()->rect()));
        } else {
            TSchuelerView* view = form.ViewAs<TSchuelerView>();
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
            EXPECT_EQ(view->ZeugnisdatenFrame()->Schueler(), note.Schueler);
            EXPECT_EQ(view->AuswahlFrame()->FocusedSchueler(), note.Schueler);
            TNotaroGrid& marks = *view->ZeugnisdatenFrame()->LeistungenFrame()->Grid();
            ASSERT_EQ(QApplication::focusWidget(), marks.View());
            EXPECT_EQ(marks.FocusedRecordIndex(), note.Schueler->Kurse.IndexOf(note.Kurs));
            EXPECT_EQ(marks.FocusedColumn(), TKursDataSource::Note1 + note.Spalte);
        }
    }
    // The mark a teacher of the pupil's class types: "2" of the class's own kind, "A" where the pupil's class is
    // missing; and the ID that it stores.
    static std::pair<QString, std::int32_t> Mark(const TSchueler& schueler) {
        switch (schueler.KlasseID) {
        case 1:
            return {QStringLiteral("2"), 11};
        case 2:
            return {QStringLiteral("2"), 20};
        default:
            return {QStringLiteral("A"), 30};
        }
    }
};

TEST_F(MissingMarks, EveryMissingMarkIsFoundFromTheListAndTypedUntilNoneIsLeft) {
    const std::string file = WriteDataFile(File("Schule.ntz"), FillSchule);
    Keep(file);
    TMainForm form;
    ShowActive(form);
    ASSERT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 7 Noten noch einzugeben"));

    // The welcome view's link leads to the list.
    auto* link = form.findChild<QLabel*>(QStringLiteral("lblFehlendeNoten"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isVisible());
    Q_EMIT link->linkActivated(QStringLiteral("fehlende-noten"));
    for (int guard = 0; form.ViewAs<TFehlendeNotenView>() == nullptr && guard < 50; ++guard) {
        QApplication::processEvents();
    }
    ASSERT_NE(form.ViewAs<TFehlendeNotenView>(), nullptr);
    EXPECT_EQ(form.CurrentView(), form.ViewAs<TFehlendeNotenView>());

    int rounds = 0;
    for (; rounds < 10 && !form.ViewAs<TFehlendeNotenView>()->FehlendeNoten().empty(); ++rounds) {
        const int before = static_cast<int>(form.ViewAs<TFehlendeNotenView>()->FehlendeNoten().size());
        const TOffeneNote note = Choose(form);
        ASSERT_NE(note.Kurs, nullptr);
        // Kuhn's Deutsch is not listed under its ID in 5a, and Özdemir's class is missing: both go to the pupil.
        const bool inKlassen = note.Schueler->KlasseID != 7 && note.Kurs->ID != 9;
        ExpectCursorOn(form, note, inKlassen);
        const auto [text, id] = Mark(*note.Schueler);
        TypeText(QApplication::focusWidget(), text);
        Press(Qt::Key_Return);
        ASSERT_EQ(note.Kurs->NoteAt(note.Spalte), id) << text.toStdString();
        if (rounds == 0) {
            Press(Qt::Key_F5);
            EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 6 Noten noch einzugeben"));
        }
        Press(Qt::Key_F6);
        ASSERT_NE(form.ViewAs<TFehlendeNotenView>(), nullptr);
        EXPECT_EQ(static_cast<int>(form.ViewAs<TFehlendeNotenView>()->FehlendeNoten().size()), before - 1);
        for (const TFehlendeNote& fehlend : form.ViewAs<TFehlendeNotenView>()->FehlendeNoten()) {
            EXPECT_FALSE(fehlend.Note.Kurs == note.Kurs && fehlend.Note.Spalte == note.Spalte) << "entered";
        }
    }
    EXPECT_EQ(rounds, 7);
    EXPECT_TRUE(form.ViewAs<TFehlendeNotenView>()->LeerLabel()->isVisible());
    EXPECT_EQ(form.ViewAs<TFehlendeNotenView>()->LeerLabel()->text(), QStringLiteral("Alle Noten eingegeben"));

    Press(Qt::Key_F5);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: Alle Noten eingegeben"));
    link = form.findChild<QLabel*>(QStringLiteral("lblFehlendeNoten"));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isVisible()) << "nothing left to link to";
    Press(Qt::Key_F2);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_TRUE(Boxes.Shown().empty());

    // The file holds every mark typed, of the kind of each pupil's class, and nothing else changed.
    TNotaroDatei saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.CountOffeneNoten(), 0);
    TNotaroDatei expected;
    FillSchule(expected);
    for (const TOffeneNote& offen : OffeneNoten(expected)) {
        offen.Kurs->NoteAt(offen.Spalte) = Mark(*offen.Schueler).second;
    }
    expected.Dateiname = File("erwartet.ntz");
    expected.SaveToFile();
    EXPECT_EQ(Bytes(file), Bytes(expected.Dateiname));
}

TEST_F(MissingMarks, AJumpLandsOnItsCellInListsTheTeacherSortedAndGrouped) {
    // Kept layouts: classes by ID descending, subjects descending, the subject's marks by Vorname descending, the
    // pupils grouped by class (groups closed), the list of missing marks by subject within its classes.
    QSettings settings = UserSettings();
    settings.setValue(QStringLiteral("KlassenAuswahlfenster/grdKlassenViewID.SortOrder"), QStringLiteral("Descending"));
    settings.setValue(QStringLiteral("FaecherKlasse/grdFaecherName.SortOrder"), QStringLiteral("Descending"));
    settings.setValue(QStringLiteral("FachLeistungen/grdLeistungenSchuelerVorname.SortOrder"),
                      QStringLiteral("Descending"));
    settings.setValue(QStringLiteral("SchuelerAuswahlfenster/grdSchuelerViewKlasse.GroupIndex"), 0);
    settings.setValue(QStringLiteral("FehlendeNoten/grdFehlendeNotenFach.SortOrder"), QStringLiteral("Ascending"));
    settings.sync();
    const std::string file = WriteDataFile(File("Schule.ntz"), FillSchule);
    Keep(file);
    TMainForm form;
    ShowActive(form);
    TSchueler* adler = NotaroDatei->Schueler.Items(2);
    TSchueler* oezdemir = NotaroDatei->Schueler.Items(4);

    const auto focusIn = [&form](const TSchueler* schueler) {
        TFehlendeNotenView& list = *form.ViewAs<TFehlendeNotenView>();
        EXPECT_EQ(list.Grid()->SortedColumns(), std::vector<int>{TFehlendeNotenView::TSpalte::spFach});
        for (std::size_t i = 0; i < list.FehlendeNoten().size(); ++i) {
            if (list.FehlendeNoten()[i].Note.Schueler == schueler) {
                list.Grid()->SetFocusedRecordIndex(static_cast<int>(i));
                return;
            }
        }
        FAIL() << "not listed";
    };

    Press(Qt::Key_F6);
    focusIn(adler);
    TOffeneNote note = Choose(form);
    ASSERT_EQ(note.Schueler, adler);
    EXPECT_EQ(note.Spalte, 1);
    ExpectCursorOn(form, note, true);
    TNotaroGrid& marks = *form.ViewAs<TKlassenView>()->FaecherMatrixFrame()->LeistungenGrid();
    EXPECT_EQ(marks.SortedColumns(),
              std::vector<int>{form.ViewAs<TKlassenView>()->FaecherMatrixFrame()->FachLeistungenFrame()->ColumnOf(
                  TFachLeistungenFrame::fVorname)});
    TypeText(QApplication::focusWidget(), QStringLiteral("1"));
    Press(Qt::Key_Return);
    EXPECT_EQ(adler->Kurse.Items(1)->Note2, 10);

    Press(Qt::Key_F6);
    EXPECT_EQ(form.ViewAs<TFehlendeNotenView>()->FehlendeNoten().size(), 6U);
    focusIn(oezdemir);
    note = Choose(form);
    ASSERT_EQ(note.Schueler, oezdemir);
    ExpectCursorOn(form, note, false);
    EXPECT_EQ(form.ViewAs<TSchuelerView>()->AuswahlFrame()->Grid()->GroupedColumns().size(), 1U);
    TypeText(QApplication::focusWidget(), QStringLiteral("A"));
    Press(Qt::Key_Return);
    EXPECT_EQ(oezdemir->Kurse.Items(0)->Note1, 30);

    Press(Qt::Key_F5);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 5 Noten noch einzugeben"));
    NotaroDatei->Geaendert = false; // nothing to ask when the window goes
}

TEST_F(MissingMarks, TypingFindsARowInEveryListToPickFrom) {
    Keep(WriteDataFile(File("Schule.ntz"), FillSchule));
    TMainForm form;
    ShowActive(form);
    const auto type = [](const char* utf8) {
        TClock::Fix(TClock::Now().addMSecs(TNotaroGrid::TypeAheadPause)); // a new word
        TypeText(QApplication::focusWidget(), QString::fromUtf8(utf8));
    };

    Press(Qt::Key_F8);
    TKlassenView& klassen = *form.ViewAs<TKlassenView>();
    ASSERT_EQ(QApplication::focusWidget(), klassen.AuswahlFrame()->Grid()->View());
    type("5");
    EXPECT_EQ(klassen.AuswahlFrame()->Grid()->FocusedRecordIndex(), 1) << "5a";
    EXPECT_EQ(klassen.SchuelerMatrixFrame()->Klasse(), NotaroDatei->Klassen.Items(1));

    Press(Qt::Key_PageDown, Qt::ControlModifier);
    TNotaroGrid& inKlasse = *klassen.SchuelerMatrixFrame()->Grid();
    ASSERT_EQ(QApplication::focusWidget(), inKlasse.View());
    type("ku");
    EXPECT_EQ(klassen.SchuelerMatrixFrame()->Schueler(), NotaroDatei->Schueler.Items(3)) << "Kuhn";

    Press(Qt::Key_PageDown, Qt::ControlModifier);
    TNotaroGrid& faecher = *klassen.FaecherMatrixFrame()->Grid();
    ASSERT_EQ(QApplication::focusWidget(), faecher.View());
    type("MAT");
    EXPECT_EQ(klassen.FaecherMatrixFrame()->FachID(), 2) << "Mathematik";

    Press(Qt::Key_F9);
    TNotaroGrid& alle = *form.ViewAs<TSchuelerView>()->AuswahlFrame()->Grid();
    ASSERT_EQ(QApplication::focusWidget(), alle.View());
    type("e"); // the list is not sorted: its first column, Vorname
    EXPECT_EQ(form.ViewAs<TSchuelerView>()->AuswahlFrame()->FocusedSchueler(), NotaroDatei->Schueler.Items(4)) << "Efe";

    Press(Qt::Key_F6);
    TNotaroGrid& fehlend = *form.ViewAs<TFehlendeNotenView>()->Grid();
    type("ö"); // sorted by Nachname within the classes
    const int record = fehlend.FocusedRecordIndex();
    ASSERT_GE(record, 0);
    EXPECT_EQ(form.ViewAs<TFehlendeNotenView>()->FehlendeNoten()[static_cast<std::size_t>(record)].Note.Schueler,
              NotaroDatei->Schueler.Items(4));
}

} // namespace
