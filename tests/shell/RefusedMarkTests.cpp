// A text that is no mark, typed into a cell and then left in any way a teacher leaves a cell: the notice comes
// first, names the pupil and the subject, the command that would have left the cell is not carried out, and the
// keyboard is back in that very cell. Through the real main window.

#include "ShellFixture.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "shell/MainForm.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include <QAction>
#include <QTabWidget>

namespace {

// One class 5a with Anna Vogt and Ben Adler, each taking Deutsch and Mathematik with no mark yet.
void FillSchule(TNotaroDatei& datei) {
    datei.KeinKennwort = true;
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{10, "1"}, {11, "2"}, {12, "3"}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = 0;
        datei.Noten.Add(std::move(note));
    }
    auto klasse = std::make_unique<TKlasse>();
    klasse->ID = 1;
    klasse->Name = "5a";
    datei.Klassen.Add(std::move(klasse));
    for (const auto& [id, vorname, nachname] :
         std::vector<std::tuple<int, const char*, const char*>>{{1, "Anna", "Vogt"}, {2, "Ben", "Adler"}}) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = id;
        schueler->KlasseID = 1;
        schueler->Vorname = vorname;
        schueler->Nachname = nachname;
        for (const auto& [kursID, fach] : std::vector<std::pair<int, const char*>>{{1, "Deutsch"}, {2, "Mathematik"}}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->ID = kursID;
            kurs->Name = fach;
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
}

class RefusedMark : public TShellTest {
protected:
    void SetUp() override {
        TShellTest::SetUp();
        FileName = WriteDataFile(File("Schule.ntz"), FillSchule);
        OnDisk = ReadFileBytes(FileName);
        Form = std::make_unique<TMainForm>(Q(FileName));
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void TearDown() override {
        NotaroDatei->Geaendert = false; // the window goes without a question
        Form.reset();
        TShellTest::TearDown();
    }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // The classes view's " Fächer-Matrix " of 5a, Deutsch, the keyboard in the marks.
    TNotaroGrid* OpenSubjectMarks() {
        Press(Qt::Key_F8);
        TKlassenView* view = Form->ViewAs<TKlassenView>();
        EXPECT_NE(view, nullptr);
        Press(Qt::Key_PageDown, Qt::ControlModifier);
        Press(Qt::Key_PageDown, Qt::ControlModifier);
        Press(Qt::Key_Tab);
        TNotaroGrid* marks = view->FaecherMatrixFrame()->LeistungenGrid();
        EXPECT_EQ(QApplication::focusWidget(), marks->View());
        return marks;
    }

    std::string FileName;
    std::vector<unsigned char> OnDisk;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(RefusedMark, TheNoticeComesFirstAndTheCellKeepsTheKeyboardHoweverItIsLeft) {
    const struct {
        const char* name;
        std::function<void(TMainForm&)> leave;
    } cases[] = {
        {"F6", [](TMainForm&) { Press(Qt::Key_F6); }},
        {"Alt+Right", [](TMainForm&) { Press(Qt::Key_Right, Qt::AltModifier); }},
        {"Alt+Left", [](TMainForm&) { Press(Qt::Key_Left, Qt::AltModifier); }},
        {"F9", [](TMainForm&) { Press(Qt::Key_F9); }},
        {"F10", [](TMainForm&) { Press(Qt::Key_F10); }},
        {"F5", [](TMainForm&) { Press(Qt::Key_F5); }},
        {"Ctrl+PgUp", [](TMainForm&) { Press(Qt::Key_PageUp, Qt::ControlModifier); }},
        {"F2", [](TMainForm&) { Press(Qt::Key_F2); }},
        {"closing the window", [](TMainForm& form) { EXPECT_FALSE(form.close()); }},
    };
    TNotaroGrid* marks = OpenSubjectMarks();
    ASSERT_NE(marks, nullptr);
    TKlassenView* view = Form->ViewAs<TKlassenView>();
    // Mathematik, so that Alt+Left and Alt+Right both have somewhere to go.
    view->FaecherMatrixFrame()->Grid()->SetFocusedRecordIndex(1);
    ASSERT_EQ(view->FaecherMatrixFrame()->FachID(), 2);
    marks->setFocus();
    marks->SetFocusedRecordIndex(0); // Vogt, Anna
    const int record = marks->FocusedRecordIndex();
    const int column = marks->FocusedColumn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes.Clear();
        TypeText(marks->View(), QStringLiteral("x"));
        TypeText(QApplication::focusWidget(), QStringLiteral("y")); // into the editor the first key opened
        ASSERT_TRUE(marks->View()->Editing());
        c.leave(*Form);
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Text,
                  QStringLiteral("„xy“ ist keine Note für Vogt, Anna in Mathematik. Die Note bleibt, wie sie war."));
        EXPECT_TRUE(Form->isVisible());
        EXPECT_EQ(Form->CurrentView(), view) << "the view stays";
        EXPECT_EQ(view->PageControl()->currentWidget(), view->FaecherMatrix());
        EXPECT_EQ(view->FaecherMatrixFrame()->FachID(), 2) << "the subject stays";
        EXPECT_EQ(marks->FocusedRecordIndex(), record);
        EXPECT_EQ(marks->FocusedColumn(), column);
        EXPECT_EQ(QApplication::focusWidget(), marks->View()) << "the keyboard is back in the cell";
        EXPECT_FALSE(marks->View()->Editing());
        EXPECT_EQ(ReadFileBytes(FileName), OnDisk) << "nothing saved";
        EXPECT_FALSE(NotaroDatei->Geaendert);
    }
    // And the next mark typed there is taken.
    TypeText(marks->View(), QStringLiteral("2"));
    Press(Qt::Key_Return);
    EXPECT_EQ(NotaroDatei->Schueler.Items(0)->Kurse.Items(1)->Note1, 11);
}

TEST_F(RefusedMark, UndoWaitsUntilTheRefusedTextIsMended) {
    TNotaroGrid* marks = OpenSubjectMarks();
    ASSERT_NE(marks, nullptr);
    TypeText(marks->View(), QStringLiteral("2")); // Adler, Ben: the first row by Nachname
    Press(Qt::Key_Down);
    TSchueler* ben = NotaroDatei->Schueler.Items(1);
    ASSERT_EQ(ben->Kurse.Items(0)->Note1, 11);
    TypeText(QApplication::focusWidget(), QStringLiteral("x"));
    TypeText(QApplication::focusWidget(), QStringLiteral("y"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QStringLiteral("für Vogt, Anna in Deutsch")));
    EXPECT_EQ(ben->Kurse.Items(0)->Note1, 11) << "nothing undone under the notice";
    EXPECT_EQ(QApplication::focusWidget(), marks->View());
    Press(Qt::Key_Z, Qt::ControlModifier); // nothing open now: the undo goes through
    EXPECT_EQ(ben->Kurse.Items(0)->Note1, 0);
}

TEST_F(RefusedMark, InThePupilsViewThePupilDoesNotChangeUnderIt) {
    Press(Qt::Key_F9);
    TSchuelerView* view = Form->ViewAs<TSchuelerView>();
    ASSERT_NE(view, nullptr);
    Press(Qt::Key_Return); // the report card of the first pupil in the list
    TNotaroGrid* marks = view->ZeugnisdatenFrame()->LeistungenFrame()->Grid();
    marks->setFocus();
    TSchueler* shown = view->ZeugnisdatenFrame()->Schueler();
    ASSERT_NE(shown, nullptr);
    TypeText(marks->View(), QStringLiteral("x"));
    TypeText(QApplication::focusWidget(), QStringLiteral("y"));
    Press(Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QString::fromUtf8(shown->Nachname.str()) + QStringLiteral(", ")));
    EXPECT_EQ(view->ZeugnisdatenFrame()->Schueler(), shown);
    EXPECT_EQ(QApplication::focusWidget(), marks->View());
}

} // namespace
