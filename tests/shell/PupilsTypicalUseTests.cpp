// The pupils view in the real main window: the teacher's evening from the reopened file over F9, a double
// click and a mark typed into "Schriftl. Note 2" to F2, checked against the bytes of the saved file.

#include "ShellFixture.h"

#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "persistence/Windows1252.h"
#include "shell/MainForm.h"
#include "shell/WelcomeView.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/pupils/SchuelerAuswahlFrame.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <fstream>
#include <iterator>

namespace {

constexpr int kNote2 = 6; // column ID of "Schriftl. Note 2" in the marks grid

std::vector<char> Bytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Class 5a (Notentyp 0) with Anna and Ben, each taking Deutsch and Mathematik with every mark given, except two:
// Ben's Mathematik lacks its Note2 and Anna's Deutsch its Endnote2. Ben has 180 teaching days.
void FillKlasse5a(TNotaroDatei& datei) {
    datei.Mandant = 4711;
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{10, "1"}, {11, "2"}, {12, "3"}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = 0;
        datei.Noten.Add(std::move(note));
    }
    auto note = std::make_unique<TNote>();
    note->ID = 20;
    note->Text = "2";
    note->Typ = 1; // the same text for another kind of class: not to be taken
    datei.Noten.Insert(0, std::move(note));
    auto klasse = std::make_unique<TKlasse>();
    klasse->ID = 1;
    klasse->Name = "5a";
    datei.Klassen.Add(std::move(klasse));
    for (const auto& [id, vorname, nachname] :
         std::vector<std::tuple<int, const char*, const char*>>{{1, "Anna", "Vogt"}, {2, "Ben", "M\xFCller"}}) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = id;
        schueler->KlasseID = 1;
        schueler->Vorname = vorname;
        schueler->Nachname = nachname;
        for (const char* fach : {"Deutsch", "Mathematik"}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->Name = fach;
            kurs->Note1 = kurs->Note2 = kurs->Note3 = kurs->Note4 = kurs->Note5 = 10;
            kurs->Endnote1 = kurs->Endnote2 = 10;
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
    datei.Schueler.Items(1)->Kurse.Items(1)->Note2 = 0;
    datei.Schueler.Items(0)->Kurse.Items(0)->Endnote2 = 0;
    datei.Schueler.Items(1)->Unterrichtstage = 180;
}

class PupilsTypicalUse : public TShellTest {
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

TEST_F(PupilsTypicalUse, AMarkTypedInThePupilsViewIsSavedWithF2) {
    const std::string file = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a);
    Keep(file);
    TMainForm form;
    ShowActive(form);
    ASSERT_EQ(NotaroDatei->Dateiname, file) << "the last file reopened";
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 2 Noten noch einzugeben"));

    Press(Qt::Key_F9);
    TSchuelerView* view = form.SchuelerView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(form.CurrentView(), view);
    EXPECT_EQ(form.WelcomeView(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->AuswahlFrame()->Grid()->View()) << "the list takes the keyboard";

    // A double click on Ben's row opens his report card, with the marks ready for the keyboard.
    TNotaroGrid& list = *view->AuswahlFrame()->Grid();
    const QModelIndex benRow = list.ViewModel()->IndexOfRecord(1, 0);
    const QPoint at = list.View()->visualRect(benRow).center();
    QTest::mouseClick(list.View()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.View()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
    TSchuelerZeugnisdatenFrame& zeugnisdaten = *view->ZeugnisdatenFrame();
    TNotaroGrid& marks = *zeugnisdaten.LeistungenFrame()->Grid();
    TSchueler* ben = NotaroDatei->Schueler.Items(1);
    ASSERT_EQ(zeugnisdaten.Schueler(), ben);
    ASSERT_EQ(QApplication::focusWidget(), marks.View());

    // Down to Mathematik, right along to "Schriftl. Note 2", type the mark and confirm it.
    ASSERT_EQ(marks.Column(kNote2).Caption(), QStringLiteral("Schriftl. Note 2"));
    Press(Qt::Key_Down);
    for (int guard = 0; marks.FocusedColumn() != kNote2 && guard < 20; ++guard) {
        Press(Qt::Key_Right);
    }
    ASSERT_EQ(marks.FocusedRecordIndex(), 1);
    ASSERT_EQ(marks.FocusedColumn(), kNote2);
    TypeText(QApplication::focusWidget(), QStringLiteral("2"));
    Press(Qt::Key_Return);
    EXPECT_EQ(ben->Kurse.Items(1)->Note2, 11) << "the mark \"2\" of the class's kind, not the one of Typ 1";
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // On " Weitere Daten" the days absent, still pending when F2 is pressed.
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    auto* fehltage = zeugnisdaten.findChild<QSpinBox*>(QStringLiteral("edtFehltage"));
    ASSERT_TRUE(fehltage->isEnabled());
    fehltage->setFocus();
    fehltage->selectAll();
    TypeText(fehltage, QStringLiteral("3"));
    ASSERT_EQ(ben->Fehltage, -1) << "pending";

    Press(Qt::Key_F2);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(form.SchuelerView(), view) << "saving keeps the view as it is";

    // The file holds exactly the two entries, and nothing else changed.
    TNotaroDatei expected;
    FillKlasse5a(expected);
    expected.Schueler.Items(1)->Kurse.Items(1)->Note2 = 11;
    expected.Schueler.Items(1)->Fehltage = 3;
    expected.Dateiname = File("erwartet.ntz");
    expected.SaveToFile();
    EXPECT_EQ(Bytes(file), Bytes(expected.Dateiname));
    TNotaroDatei reopened;
    reopened.LoadFromFile(file);
    EXPECT_EQ(reopened.CountOffeneNoten(), 1);

    Press(Qt::Key_F5);
    EXPECT_EQ(form.SchuelerView(), nullptr);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 1 Noten noch einzugeben"));
}

TEST_F(PupilsTypicalUse, F9WhileThePupilsViewIsShownChangesNothing) {
    Keep(WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a));
    TMainForm form;
    ShowActive(form);
    form.findChild<QAction*>(QStringLiteral("cmdAnsichtSchueler"))->trigger();
    TSchuelerView* view = form.SchuelerView();
    ASSERT_NE(view, nullptr);
    view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(1);
    view->PageControl()->setCurrentWidget(view->Zeugnisdaten());
    QWidget* focused = QApplication::focusWidget();

    Press(Qt::Key_F9);
    EXPECT_EQ(form.SchuelerView(), view);
    EXPECT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_EQ(view->ZeugnisdatenFrame()->Schueler(), NotaroDatei->Schueler.Items(1));
}

TEST_F(PupilsTypicalUse, PendingDetailsAreSavedWhenAnotherFileIsOpened) {
    const std::string first = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a);
    const std::string second = WriteDataFile(File("Klasse 6b.ntz"));
    Keep(first);
    TMainForm form;
    ShowActive(form);
    form.ShowSchuelerView();
    TSchuelerView* view = form.SchuelerView();
    view->ZeugnisdatenFrame()->SetSchueler(NotaroDatei->Schueler.Items(1));
    view->ZeugnisdatenFrame()->findChild<QSpinBox*>(QStringLiteral("edtFehlstunden"))->setValue(12);

    Dialogs.Answer(Q(second));
    Boxes.Answer(QMessageBox::Yes);
    form.findChild<QAction*>(QStringLiteral("cmdDateiOeffnen"))->trigger();

    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Änderungen in Datei \"%1\" speichern?").arg(Q(first)));
    EXPECT_EQ(NotaroDatei->Dateiname, second);
    EXPECT_EQ(form.SchuelerView(), nullptr);
    TNotaroDatei saved;
    saved.LoadFromFile(first);
    EXPECT_EQ(saved.Schueler.Items(1)->Fehlstunden, 12);
}

} // namespace
