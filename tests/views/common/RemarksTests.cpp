// The remarks of a pupil: adding after the focused remark, editing, deleting with confirmation, and the two
// dialogs behind them.

#include "PupilsFixture.h"

#include "grid/GridHeader.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bemerkung.h"
#include "ui/AnsiTextEdit.h"
#include "views/common/AssignZeugnisbemerkungenDlg.h"
#include "views/common/BemerkungDlg.h"
#include "views/common/SchuelerBemerkungenFrame.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

namespace {

// What the remark dialog is answered with while a test runs; counts how often it was shown.
struct TAnswerRemark {
    // Whether the hook hands the prepared values back, and what it returns as the dialog's result.
    bool Ok = true;
    std::int32_t Position = 0;
    std::string Merkmal;
    std::string Text;
    // Counts every call of the hook, whether it answers Ok or not.
    int Shown = 0;
    // The values the dialog was opened with, the last time.
    std::int32_t OpenedPosition = -99;
    // The text the dialog was opened with, as plain bytes, for comparison with the frame's remark.
    std::string OpenedText;
};

// A frame for one pupil of class 5a, with the remark dialog replaced by a hook that answers from
// Answer.
class PupilsRemarks : public TPupilsTest {
protected:
    void SetUp() override {
        TPupilsTest::SetUp();
        AddKlasse(1, "5a");
        Schueler = AddSchueler(1, "Ida", "Kuhn");
        // The frame has no parent, so the unique_ptr owns it; Init runs before any test touches
        // it.
        Frame = std::make_unique<TSchuelerBemerkungenFrame>(nullptr);
        Frame->Init();
        // The hook records what the dialog was opened with. Only when Answer.Ok does it write the
        // prepared values back through the references, and it returns Ok as if OK or Abbrechen had
        // been pressed.
        TBemerkungDlg::SetHook([this](std::int32_t& position, AnsiString& merkmal, AnsiString& text) {
            ++Answer.Shown;
            Answer.OpenedPosition = position;
            Answer.OpenedText = text.str();
            if (Answer.Ok) {
                position = Answer.Position;
                merkmal = Answer.Merkmal;
                text = Answer.Text;
            }
            return Answer.Ok;
        });
    }
    void TearDown() override {
        // The hook captures this, so it is reset before the fixture goes and later tests open the
        // real dialog again.
        TBemerkungDlg::SetHook({});
        // The frame is destroyed before the base TearDown frees the document and the storage,
        // because its destruction writes its layout to Storage.
        Frame.reset();
        TPupilsTest::TearDown();
    }

    // Prepares the answer to the next dialog; the fields stay until changed again.
    void Reply(bool ok, std::int32_t position, const std::string& merkmal, const std::string& text) {
        Answer.Ok = ok;
        Answer.Position = position;
        Answer.Merkmal = merkmal;
        Answer.Text = text;
    }
    TNotaroGrid& Grid() { return *Frame->Grid(); }
    // Buttons are found by object name, so these tests depend on the frame's object names.
    QPushButton* Button(const char* name) { return Frame->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Enabled state of Hinzufügen, Editieren, Löschen, Alles löschen.
    std::vector<bool> Enabled() {
        return {Button("btnHinzufuegen")->isEnabled(), Button("btnEditieren")->isEnabled(),
                Button("btnLoeschen")->isEnabled(), Button("btnAllesLoeschen")->isEnabled()};
    }
    // Positions count from 1 in the order given, all with Merkmal "M"; the pupil is set last, so
    // the grid sees the whole list.
    void ShowWithRemarks(std::initializer_list<const char*> texts) {
        int position = 1;
        for (const char* text : texts) {
            AddBemerkung(Schueler->Bemerkungen, position++, "M", text);
        }
        Frame->SetSchueler(Schueler);
    }

    TSchueler* Schueler = nullptr;
    std::unique_ptr<TSchuelerBemerkungenFrame> Frame;
    TAnswerRemark Answer;
};

TEST_F(PupilsRemarks, FrameTextsAndConfirmations) {
    EXPECT_EQ(Frame->findChild<QLabel*>(QStringLiteral("pnlHeader"))->text(), QStringLiteral("Zeugnisbemerkungen"));
    EXPECT_EQ(Button("btnHinzufuegen")->text(), QStringLiteral("Hinzufügen"));
    EXPECT_EQ(Button("btnEditieren")->text(), QStringLiteral("Editieren"));
    EXPECT_EQ(Button("btnLoeschen")->text(), QStringLiteral("Löschen"));
    EXPECT_EQ(Button("btnAllesLoeschen")->text(), QStringLiteral("Alles löschen"));
    ASSERT_EQ(Grid().ColumnCount(), 3);
    EXPECT_EQ(Grid().Column(0).Caption(), QStringLiteral("Position"));
    EXPECT_EQ(Grid().Column(2).Editor(), TGridEditorKind::Memo);
    EXPECT_FALSE(Grid().GroupByBoxVisible());
    // Declared 50 wide, which would cut "Merkmal".
    EXPECT_GT(Grid().Header()->sectionSize(1),
              Grid().Header()->fontMetrics().horizontalAdvance(QStringLiteral("Merkmal")));

    // Neither box is given an answer, so both questions are asked and nothing is deleted.
    ShowWithRemarks({"eins"});
    Frame->btnLoeschenClick();
    Frame->btnAllesLoeschenClick();
    ASSERT_EQ(Boxes.Shown().size(), 2U);
    const std::vector<QString> texts = {QStringLiteral("Möchten Sie die aktuelle Bemerkung wirklich löschen?"),
                                        QStringLiteral("Möchten Sie wirklich alle Bemerkungen löschen?")};
    for (std::size_t i = 0; i < 2; ++i) {
        const TMessageBoxRecorder::TShown& box = Boxes.Shown()[i];
        EXPECT_EQ(box.Caption, QStringLiteral("Bestätigen"));
        EXPECT_EQ(box.Text, texts[i]);
        EXPECT_EQ(box.Icon, QMessageBox::Question);
        EXPECT_EQ(box.Buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.DefaultButton, QMessageBox::No);
    }
    EXPECT_EQ(Texts(Schueler->Bemerkungen), std::vector<std::string>{"eins"}) << "No, the default, keeps it";
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

// One insert case: the remarks, an optional descending sort by text, and the focused list index.
struct TInsertCase {
    const char* Name;
    std::vector<const char*> Remarks;
    bool SortByTextDescending;
    int Focused; // list index, -1 for none
    std::vector<std::string> Expected;
};

void PrintTo(const TInsertCase& test, std::ostream* out) {
    *out << test.Name;
}

class PupilsRemarksInsert : public PupilsRemarks, public ::testing::WithParamInterface<TInsertCase> {};

// A new remark goes in at Focused + 1 in the pupil's list, so with nothing focused (-1) it goes
// first, and the screen order does not matter.
TEST_P(PupilsRemarksInsert, NewRemarkGoesRightAfterTheFocusedOneInListOrder) {
    const TInsertCase& test = GetParam();
    for (const char* text : test.Remarks) {
        // Every remark gets Position 1, so only the text column tells them apart when sorted.
        AddBemerkung(Schueler->Bemerkungen, 1, "M", text);
    }
    Frame->SetSchueler(Schueler);
    if (test.SortByTextDescending) {
        Grid().SetSortOrder(2, TGridSortOrder::Descending);
    }
    Grid().SetFocusedRecordIndex(test.Focused);
    ASSERT_EQ(Grid().FocusedRecordIndex(), test.Focused);
    Reply(true, 7, "AG", "neu");

    Frame->btnHinzufuegenClick();

    EXPECT_EQ(Answer.OpenedPosition, 0) << "a new remark starts at Position 0";
    EXPECT_EQ(Answer.OpenedText, "");
    EXPECT_EQ(Texts(Schueler->Bemerkungen), test.Expected);
    // Focused + 1 is the list index of the new remark; AfterTheFirst, for example, focuses 0, so
    // "neu" lands at index 1.
    const int inserted = test.Focused + 1;
    const TBemerkung& neu = *Schueler->Bemerkungen.Items(inserted);
    EXPECT_EQ(neu.Position, 7);
    EXPECT_EQ(neu.Merkmal, "AG");
    EXPECT_EQ(neu.Kuerzel, "");
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(Grid().RecordCount(), static_cast<int>(test.Expected.size())) << "the grid was told";
    EXPECT_EQ(Grid().FocusedRecordIndex(), inserted) << "the new remark is focused";
}

// In SortedOnScreen the list c, a, b shows as c, b, a; list index 1 is "a", so "neu" goes after
// "a" at index 2, even though "a" is the last row on screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, PupilsRemarksInsert,
    ::testing::Values(TInsertCase{"EmptyList", {}, false, -1, {"neu"}},
                      TInsertCase{"NothingFocused", {"a", "b"}, false, -1, {"neu", "a", "b"}},
                      TInsertCase{"AfterTheFirst", {"a", "b", "c"}, false, 0, {"a", "neu", "b", "c"}},
                      TInsertCase{"AfterTheLast", {"a", "b"}, false, 1, {"a", "b", "neu"}},
                      // On screen "c" is the first row and "a" the last; the list order decides.
                      TInsertCase{"SortedOnScreen", {"c", "a", "b"}, true, 1, {"c", "a", "neu", "b"}},
                      TInsertCase{"SortedFocusOnTopRow", {"b", "c", "a"}, true, 1, {"b", "c", "neu", "a"}}),
    [](const ::testing::TestParamInfo<TInsertCase>& testCase) { return std::string(testCase.param.Name); });

// Both Hinzufügen and Editieren show the dialog, and on Abbrechen neither the texts, nor the
// Position 2 of "zwei", nor Geaendert change.
TEST_F(PupilsRemarks, CancellingChangesNothing) {
    ShowWithRemarks({"eins", "zwei"});
    Grid().SetFocusedRecordIndex(1);
    Answer.Ok = false;
    Frame->btnHinzufuegenClick();
    Frame->btnEditierenClick();
    EXPECT_EQ(Answer.Shown, 2);
    EXPECT_EQ(Texts(Schueler->Bemerkungen), (std::vector<std::string>{"eins", "zwei"}));
    EXPECT_EQ(Schueler->Bemerkungen.Items(1)->Position, 2);
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

// Editieren opens the dialog with the focused remark's values (Position 2 and "zwei" from
// ShowWithRemarks) and stores all three answers, a negative Position included.
TEST_F(PupilsRemarks, EditingStoresTheDialogsValuesInTheFocusedRemark) {
    ShowWithRemarks({"eins", "zwei"});
    Schueler->Bemerkungen.Items(1)->Kuerzel = "K1";
    Grid().SetFocusedRecordIndex(1);
    Reply(true, -4, "SV", "geändert");
    Frame->btnEditierenClick();
    EXPECT_EQ(Answer.OpenedPosition, 2);
    EXPECT_EQ(Answer.OpenedText, "zwei");
    const TBemerkung& zwei = *Schueler->Bemerkungen.Items(1);
    EXPECT_EQ(zwei.Position, -4);
    EXPECT_EQ(zwei.Merkmal, "SV");
    EXPECT_EQ(zwei.Text, "geändert");
    EXPECT_EQ(zwei.Kuerzel, "K1") << "not the dialog's business";
    EXPECT_TRUE(NotaroDatei->Geaendert);
}

// A double click with no record (-1) on a pupil without remarks opens no dialog; on record 0 it
// edits that remark.
TEST_F(PupilsRemarks, DoubleClickEditsTheFocusedRemarkAndDoesNothingOnAnEmptyList) {
    Frame->SetSchueler(Schueler);
    Q_EMIT Grid().DoubleClicked(-1);
    EXPECT_EQ(Answer.Shown, 0);

    ShowWithRemarks({"eins"});
    Reply(true, 3, "", "per Doppelklick");
    Q_EMIT Grid().DoubleClicked(0);
    EXPECT_EQ(Texts(Schueler->Bemerkungen), std::vector<std::string>{"per Doppelklick"});
}

// The screen shows drei, eins, zwei, but focused record 0 is list index 0, "eins", and that is the
// one removed.
TEST_F(PupilsRemarks, DeletingTheFocusedRemarkAfterYes) {
    ShowWithRemarks({"eins", "zwei", "drei"});
    Grid().SetSortOrder(2, TGridSortOrder::Ascending); // drei, eins, zwei
    Grid().SetFocusedRecordIndex(0);
    Boxes.Answer(QMessageBox::Yes);
    Frame->btnLoeschenClick();
    EXPECT_EQ(Texts(Schueler->Bemerkungen), (std::vector<std::string>{"zwei", "drei"}));
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(Grid().RecordCount(), 2);
}

// No keeps all three and leaves Geaendert false. Yes empties the list, and only Hinzufügen stays
// enabled because a pupil is still shown.
TEST_F(PupilsRemarks, DeletingAllAfterYesEmptiesTheListAndDisablesTheButtons) {
    ShowWithRemarks({"eins", "zwei", "drei"});
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
    Boxes.Answer(QMessageBox::No);
    Frame->btnAllesLoeschenClick();
    EXPECT_EQ(Schueler->Bemerkungen.Count(), 3);
    EXPECT_FALSE(NotaroDatei->Geaendert);

    Boxes.Answer(QMessageBox::Yes);
    Frame->btnAllesLoeschenClick();
    EXPECT_EQ(Schueler->Bemerkungen.Count(), 0);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Boxes.Shown().size(), 2U) << "one question for all";
}

// Without a pupil every button is off and Hinzufügen opens nothing. With a pupil, Editieren and
// both Löschen buttons follow whether the pupil shown has remarks.
TEST_F(PupilsRemarks, ButtonsFollowTheListAndThePupil) {
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false})) << "no pupil: nothing to add to";
    Frame->btnHinzufuegenClick();
    EXPECT_EQ(Answer.Shown, 0);

    Frame->SetSchueler(Schueler);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
    Reply(true, 1, "", "erste");
    Frame->btnHinzufuegenClick();
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));

    TSchueler* leer = AddSchueler(2, "Merle", "Vogt");
    Frame->SetSchueler(leer);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
}

// Insert adds after the focused remark and focuses the new one, so Return then edits that new
// remark. Changing Answer.Text alone keeps the rest of the earlier reply. Delete asks and, on Yes,
// removes the focused remark.
TEST_F(PupilsRemarks, KeysOfTheList) {
    ShowWithRemarks({"eins", "zwei"});
    Grid().SetFocusedRecordIndex(0);
    QWidget* view = Grid().View();
    Reply(true, 9, "", "per Einfg");
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(Texts(Schueler->Bemerkungen), (std::vector<std::string>{"eins", "per Einfg", "zwei"}));
    Answer.Text = "per Eingabe";
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(Texts(Schueler->Bemerkungen), (std::vector<std::string>{"eins", "per Eingabe", "zwei"}));
    Boxes.Answer(QMessageBox::Yes);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Texts(Schueler->Bemerkungen), (std::vector<std::string>{"eins", "zwei"}));
}

// Destroying the frame writes the text column's width to the section "SchuelerBemerkungen" of
// Storage. A new frame reads the width and the sort order back from there.
TEST_F(PupilsRemarks, LayoutIsKeptInItsSection) {
    Grid().Column(2).SetWidth(333);
    Grid().SetSortOrder(0, TGridSortOrder::Descending);
    Frame.reset();
    EXPECT_EQ(Storage->ReadValue(QStringLiteral("SchuelerBemerkungen"), QStringLiteral("grdBemerkungenText.Width")),
              333);
    TSchuelerBemerkungenFrame again(nullptr);
    EXPECT_EQ(again.Grid()->Column(2).Width(), 333);
    EXPECT_EQ(again.Grid()->Column(0).SortOrder(), TGridSortOrder::Descending);
}

// --- The remark dialog -------------------------------------------------------------------------------------

class PupilsRemarkDialog : public TPupilsTest {
protected:
    // Tests that replace the catalogue dialog must not leave the hook behind for later tests.
    void TearDown() override {
        TAssignZeugnisbemerkungenDlg::SetHook({});
        TPupilsTest::TearDown();
    }
    // The dialog's controls are found by object name.
    static QSpinBox* Position(QDialog& dialog) { return dialog.findChild<QSpinBox*>(QStringLiteral("edtPosition")); }
    static QLineEdit* Merkmal(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("edtMerkmal")); }
    static TAnsiTextEdit* Text(QDialog& dialog) { return dialog.findChild<TAnsiTextEdit*>(QStringLiteral("edtText")); }
    static QPushButton* Button(QDialog& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

// EditBemerkung blocks in the dialog's own event loop, so the answer is set up first with
// WhenModal, which runs it from inside that loop. The loop runs once with OK and once with
// Abbrechen.
TEST_F(PupilsRemarkDialog, OkHandsBackTheEditedValuesAndAbbrechenKeepsThem) {
    for (const bool ok : {true, false}) {
        std::int32_t position = 5;
        AnsiString merkmal = "AG";
        AnsiString text = Ansi("Nimmt an der Schach-AG teil.");
        const auto answered = WhenModal<TBemerkungDlg>([ok](TBemerkungDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zeugnisbemerkung"));
            EXPECT_EQ(Position(dialog)->value(), 5);
            EXPECT_EQ(Merkmal(dialog)->text(), QStringLiteral("AG"));
            EXPECT_EQ(Text(dialog)->toPlainText(), QStringLiteral("Nimmt an der Schach-AG teil."));
            EXPECT_TRUE(Button(dialog, "btnOK")->isDefault());
            EXPECT_EQ(Button(dialog, "btnAuswahl")->text(), QStringLiteral("Aus Verzeichnis wählen..."));
            EXPECT_EQ(Button(dialog, "btnCancel")->text(), QStringLiteral("Abbrechen"));
            Position(dialog)->setValue(-12);
            Merkmal(dialog)->setText(QStringLiteral("Schach"));
            Text(dialog)->setPlainText(QStringLiteral("Gewinnt gegen Größere."));
            Button(dialog, ok ? "btnOK" : "btnCancel")->click();
        });
        // Returns whether OK closed the dialog, and writes the three values back only then.
        EXPECT_EQ(TBemerkungDlg::EditBemerkung(nullptr, position, merkmal, text), ok);
        EXPECT_TRUE(*answered);
        EXPECT_EQ(position, ok ? -12 : 5);
        EXPECT_EQ(merkmal, ok ? "Schach" : "AG");
        EXPECT_EQ(text, ok ? Ansi("Gewinnt gegen Größere.") : Ansi("Nimmt an der Schach-AG teil."));
    }
}

// Position accepts the whole int32 range, both ends included, through SetValues and Position.
TEST_F(PupilsRemarkDialog, PositionTakesAnyInteger) {
    TBemerkungDlg dialog(nullptr);
    for (const std::int32_t value :
         {std::numeric_limits<std::int32_t>::min(), -1, 0, 100, 250, std::numeric_limits<std::int32_t>::max()}) {
        dialog.SetValues(value, {}, {});
        EXPECT_EQ(dialog.Position(), value);
    }
}

// Typed characters that Windows-1252 lacks are dropped and named in Hint; the next accepted input
// clears the hint.
TEST_F(PupilsRemarkDialog, CharactersTheFileCannotHoldAreRefusedWithAHint) {
    TBemerkungDlg dialog(nullptr);
    dialog.SetValues(1, "AG", "Text");
    dialog.show();

    Merkmal(dialog)->setFocus();
    Merkmal(dialog)->end(false);
    TypeInto(Merkmal(dialog), QStringLiteral("ü€Ł"));
    EXPECT_EQ(Merkmal(dialog)->text(), QStringLiteral("AGü€")) << "€ is in Windows-1252, Ł is not";
    EXPECT_TRUE(dialog.Hint().contains(QStringLiteral("Ł"))) << dialog.Hint().toStdString();

    TypeInto(Merkmal(dialog), QStringLiteral("x"));
    EXPECT_TRUE(dialog.Hint().isEmpty()) << "the hint goes with the next accepted input";

    // The space is taken, Ş and ✓ are refused, and the hint then names ✓; ß is in Windows-1252 and
    // is taken.
    TAnsiTextEdit* text = Text(dialog);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    TypeInto(text, QStringLiteral(" Ş✓"));
    EXPECT_TRUE(dialog.Hint().contains(QStringLiteral("✓"))) << dialog.Hint().toStdString();
    TypeInto(text, QStringLiteral("ß"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Text ß"));

    // One character outside Windows-1252 refuses the whole paste. Undo then goes straight back to
    // "Text", so the refused paste left no step of its own.
    QApplication::clipboard()->setText(QStringLiteral("Grüße 😀"));
    text->paste();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Text ß")) << "pasted text is refused as a whole";
    EXPECT_TRUE(dialog.Hint().contains(QStringLiteral("😀")));
    text->undo();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Text")) << "the undo history holds only what was typed";
    text->redo();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Text ß"));

    QApplication::clipboard()->setText(QStringLiteral("Grüße"));
    text->paste();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Text ßGrüße"));
    // Text and Merkmal hand back Windows-1252 bytes, including the "x" typed after the refused
    // characters.
    EXPECT_EQ(dialog.Text(), Ansi("Text ßGrüße"));
    EXPECT_EQ(dialog.Merkmal(), Ansi("AGü€x"));
}

// A report card holds so much of one remark: typing and pasting stop there with a notice; deleting goes on, and
// a longer text that came with the file stays as it is.
TEST_F(PupilsRemarkDialog, TheTextTakesNoMoreThanAReportCardHolds) {
    // The text starts most - 2 characters long, so "b" and a line break fill it, and the "c" after
    // them is refused with the notice.
    const int most = TBemerkung::MaxTextZeichen;
    ASSERT_EQ(most, 4000);
    // The number in the notice is formatted by the current locale, as the dialog formats it.
    const QString notice =
        QStringLiteral("Der Text kann höchstens %1 Zeichen lang sein.").arg(QLocale().toString(most));
    TBemerkungDlg dialog(nullptr);
    dialog.SetValues(1, "AG", AnsiString(std::string(most - 2, 'a')));
    dialog.show();
    TAnsiTextEdit* text = Text(dialog);
    text->setFocus();
    text->moveCursor(QTextCursor::End);

    TypeInto(text, QStringLiteral("b"));
    QTest::keyClick(text, Qt::Key_Return);
    TypeInto(text, QStringLiteral("c"));
    EXPECT_EQ(text->toPlainText().size(), most) << "a line break counts as one character";
    EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("b\n")));
    EXPECT_EQ(dialog.Hint(), notice);

    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    text->paste();
    EXPECT_EQ(text->toPlainText().size(), most) << "pasted text that does not fit is refused whole";

    // Deleting is always allowed and clears the notice.
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(text->toPlainText().size(), most - 1);
    EXPECT_TRUE(dialog.Hint().isEmpty());
    text->moveCursor(QTextCursor::Start);
    text->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    text->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    // The limit checks the length of the result, not what is added: "Q" replaces the two selected
    // characters, leaving most - 2, and "R" brings it back to most - 1.
    TypeInto(text, QStringLiteral("QR")); // two over a selection of two: the length stays
    EXPECT_EQ(text->toPlainText().size(), most - 1);
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("QRa")));

    // A loaded text over the limit is kept whole. Typing more is refused, while Backspace shortens
    // it by one.
    const std::string longer(most + 1000, 'l');
    dialog.SetValues(1, "AG", AnsiString(longer));
    EXPECT_EQ(dialog.Text(), AnsiString(longer));
    text->moveCursor(QTextCursor::End);
    TypeInto(text, QStringLiteral("m"));
    EXPECT_EQ(dialog.Hint(), notice);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(dialog.Text(), AnsiString(longer.substr(1)));
}

// An unchanged text comes back byte for byte even with bare LF breaks. Once edited, every break is
// written as CRLF: "a\r\nb" plus "\nc" gives "a\r\nb\r\nc".
TEST_F(PupilsRemarkDialog, LineBreaksAreKeptAsTheFileHasThemAndNewOnesAreWindowsBreaks) {
    TBemerkungDlg dialog(nullptr);
    const AnsiString lf = "erste\nzweite";
    dialog.SetValues(0, {}, lf);
    EXPECT_EQ(Text(dialog)->toPlainText(), QStringLiteral("erste\nzweite"));
    EXPECT_EQ(dialog.Text(), lf) << "unchanged: byte for byte";

    dialog.SetValues(0, {}, "a\r\nb");
    EXPECT_EQ(Text(dialog)->toPlainText(), QStringLiteral("a\nb"));
    Text(dialog)->moveCursor(QTextCursor::End);
    Text(dialog)->insertPlainText(QStringLiteral("\nc"));
    EXPECT_EQ(dialog.Text(), "a\r\nb\r\nc");
}

// Return inside the text only inserts a line break; Ctrl+Return closes the dialog with OK.
TEST_F(PupilsRemarkDialog, ControlEnterClosesWithOk) {
    std::int32_t position = 0;
    AnsiString merkmal;
    AnsiString text;
    const auto answered = WhenModal<TBemerkungDlg>([](TBemerkungDlg& dialog) {
        Text(dialog)->setFocus();
        TypeInto(Text(dialog), QStringLiteral("Hallo"));
        QTest::keyClick(Text(dialog), Qt::Key_Return);
        TypeInto(Text(dialog), QStringLiteral("Welt"));
        QTest::keyClick(Text(dialog), Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_TRUE(TBemerkungDlg::EditBemerkung(nullptr, position, merkmal, text));
    EXPECT_TRUE(*answered);
    EXPECT_EQ(text, "Hallo\r\nWelt");
}

// The hook stands in for the catalogue dialog and always picks index 1, "Klassensprecherin" with
// Position 8 and Merkmal SV. EditBemerkung has no Kuerzel parameter, so "KS" is never handed back.
TEST_F(PupilsRemarkDialog, ChoosingFromTheCatalogueReplacesTheFieldsButNotTheKuerzel) {
    AddBemerkung(NotaroDatei->Zeugnisbemerkungen, 3, "AG", "Theater", "TH");
    AddBemerkung(NotaroDatei->Zeugnisbemerkungen, 8, "SV", "Klassensprecherin", "KS");
    int offered = 0;
    TAssignZeugnisbemerkungenDlg::SetHook([&offered] {
        ++offered;
        return 1;
    });
    // Chosen, then cancelled: nothing is handed back.
    for (const bool ok : {false, true}) {
        std::int32_t position = 0;
        AnsiString merkmal = "x";
        AnsiString text = "y";
        const auto answered = WhenModal<TBemerkungDlg>([ok](TBemerkungDlg& dialog) {
            Button(dialog, "btnAuswahl")->click();
            EXPECT_EQ(Position(dialog)->value(), 8);
            EXPECT_EQ(Merkmal(dialog)->text(), QStringLiteral("SV"));
            EXPECT_EQ(Text(dialog)->toPlainText(), QStringLiteral("Klassensprecherin"));
            Button(dialog, ok ? "btnOK" : "btnCancel")->click();
        });
        EXPECT_EQ(TBemerkungDlg::EditBemerkung(nullptr, position, merkmal, text), ok);
        EXPECT_TRUE(*answered);
        EXPECT_EQ(text, ok ? "Klassensprecherin" : "y");
        EXPECT_EQ(position, ok ? 8 : 0);
    }
    // The catalogue was offered once in each pass.
    EXPECT_EQ(offered, 2);
}

// A hook result of -1 acts like a cancelled catalogue; btnAuswahlClick is called on a dialog that
// is never shown.
TEST_F(PupilsRemarkDialog, CancellingTheCatalogueKeepsTheFields) {
    AddBemerkung(NotaroDatei->Zeugnisbemerkungen, 3, "AG", "Theater", "TH");
    TAssignZeugnisbemerkungenDlg::SetHook([] { return -1; });
    TBemerkungDlg dialog(nullptr);
    dialog.SetValues(4, "M", "eigener Text");
    dialog.btnAuswahlClick();
    EXPECT_EQ(dialog.Position(), 4);
    EXPECT_EQ(dialog.Text(), "eigener Text");
}

// --- The catalogue dialog ----------------------------------------------------------------------------------

class PupilsCatalogueDialog : public TPupilsTest {};

// With nothing to choose, Chosen stays -1 and SelectZeugnisbemerkung returns -1 once Abbrechen
// closes the dialog.
TEST_F(PupilsCatalogueDialog, AnEmptyCatalogueCanOnlyBeCancelled) {
    // Shown as the remark dialog shows it: a double click, Enter and OK leave it open; only Abbrechen closes it.
    bool openAfterChoosing = false;
    const auto answered =
        WhenModal<TAssignZeugnisbemerkungenDlg>([&openAfterChoosing](TAssignZeugnisbemerkungenDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zeugnisbemerkung einfügen"));
            const TGridHeader& header = *dialog.Grid()->Header();
            EXPECT_GT(header.sectionSize(2), header.fontMetrics().horizontalAdvance(QStringLiteral("Merkmal")));
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblHinweis"))->text(),
                      QStringLiteral("Markieren Sie die gewünschte Bemerkung und bestätigen Sie mit OK."));
            QPushButton* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
            EXPECT_FALSE(ok->isEnabled());
            // A double click on no record, Enter in the grid and a click on the disabled OK must
            // all leave the dialog open.
            Q_EMIT dialog.Grid()->DoubleClicked(-1);
            QTest::keyClick(dialog.Grid()->View(), Qt::Key_Return);
            ok->click();
            openAfterChoosing = dialog.isVisible();
            EXPECT_EQ(dialog.Chosen(), -1);
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
    EXPECT_EQ(TAssignZeugnisbemerkungenDlg::SelectZeugnisbemerkung(nullptr), -1);
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(openAfterChoosing);
}

// Three entries in list order Chor, Archiv, Bibliothek. Each way of choosing must return the list
// index of the focused entry.
TEST_F(PupilsCatalogueDialog, TheFocusedEntryIsChosenByItsListIndexWhateverTheSort) {
    AddBemerkung(NotaroDatei->Zeugnisbemerkungen, 1, "AG", "Chor", "C");
    AddBemerkung(NotaroDatei->Zeugnisbemerkungen, 2, "AG", "Archiv", "A");
    AddBemerkung(NotaroDatei->Zeugnisbemerkungen, 3, "AG", "Bibliothek", "B");
    const std::vector<std::function<void(TAssignZeugnisbemerkungenDlg&)>> ways = {
        [](TAssignZeugnisbemerkungenDlg& d) { d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); },
        [](TAssignZeugnisbemerkungenDlg& d) { Q_EMIT d.Grid()->DoubleClicked(d.Grid()->FocusedRecordIndex()); },
        [](TAssignZeugnisbemerkungenDlg& d) { QTest::keyClick(d.Grid()->View(), Qt::Key_Return); },
    };
    for (const auto& choose : ways) {
        const auto answered = WhenModal<TAssignZeugnisbemerkungenDlg>([&choose](TAssignZeugnisbemerkungenDlg& dialog) {
            ASSERT_EQ(dialog.Grid()->ColumnCount(), 4);
            EXPECT_EQ(dialog.Grid()->Column(0).Caption(), QStringLiteral("Kürzel"));
            // After sorting by the text column, Ctrl+Home and Down focus the second row on screen,
            // Bibliothek, which is list index 2.
            dialog.Grid()->SetSortOrder(3, TGridSortOrder::Ascending); // Archiv, Bibliothek, Chor
            QTest::keyClick(dialog.Grid()->View(), Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(dialog.Grid()->View(), Qt::Key_Down);
            ASSERT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());
            choose(dialog);
        });
        EXPECT_EQ(TAssignZeugnisbemerkungenDlg::SelectZeugnisbemerkung(nullptr), 2) << "Bibliothek";
        EXPECT_TRUE(*answered);
    }
    // Abbrechen returns -1 even with entries to choose from.
    const auto cancelled = WhenModal<TAssignZeugnisbemerkungenDlg>(
        [](TAssignZeugnisbemerkungenDlg& d) { d.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
    EXPECT_EQ(TAssignZeugnisbemerkungenDlg::SelectZeugnisbemerkung(nullptr), -1);
    EXPECT_TRUE(*cancelled);
}

} // namespace
