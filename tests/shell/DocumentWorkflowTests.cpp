// Opening with the edition and password checks, saving, saving under a new name, and the unsaved-changes
// question before an open and before the program closes.

#include "ShellFixture.h"
#include "common/FileSizeLimit.h"

#include "shell/DocumentPreload.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "shell/WelcomeView.h"
#include "ui/View.h"

#include <QAction>
#include <QLabel>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

// Each tail follows the file name in a box text, so the expected texts are built as "Die Datei "
// plus the path plus the tail.
const QString kMissingTail = QStringLiteral("\nexistiert nicht.");
const QString kEditionTail = QStringLiteral("\nist mit einer anderen Ausgabe der Version 5 von Notaro erstellt "
                                            "worden.\nSetzen Sie sich mit Ihrem Vantera-Administrator in "
                                            "Verbindung.");
const QString kWrongPassword = QStringLiteral("Sie haben ein falsches Kennwort eingegeben.");
const QString kNotWritten = QStringLiteral("Aktuelle Datei konnte nicht gespeichert werden.");

// Marks the document as protected. The open only asks for a password when WeitereDaten is set and
// KeinKennwort is clear, as the cases "WeitereDaten clear" and "KeinKennwort set" show. The stored
// hash is HashKennwort over exactly the given bytes.
void Protect(TNotaroDatei& datei, std::string_view password) {
    datei.WeitereDaten = true;
    datei.KeinKennwort = false;
    datei.KennwortHash = HashKennwort(password);
}

// Pupils get IDs 1 to count, so a count of 3 gives IDs 1, 2 and 3. The tests compare
// Schueler.Count() with count to tell whether the file's content was loaded or an empty document
// is left.
void AddPupils(TNotaroDatei& datei, int count) {
    for (int i = 0; i < count; ++i) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = i + 1;
        datei.Schueler.Add(std::move(schueler));
    }
}

// The label must exist under this object name, because the result of the lookup is used without a
// check.
QString StatusLabel(const TMainForm& form) {
    return form.findChild<QLabel*>(QStringLiteral("StatusBarText"))->text();
}

// label is the object name of a label on the welcome view, such as lblDatei or lblDateiname.
// Latin-1 is enough for these ASCII names.
QString WelcomeText(const TMainForm& form, const char* label) {
    return form.findChild<QLabel*>(QString::fromLatin1(label))->text();
}

// Fires the menu action found by its object name, so the test runs the same handler as the menu
// entry or its shortcut.
void Trigger(TMainForm& form, const char* command) {
    form.findChild<QAction*>(QString::fromLatin1(command))->trigger();
}

// Reads the file back into a fresh document and returns its Mandant. The tests set values such as
// 1, 2 and 3 before and after each change, so this value tells which state of the document reached
// disk.
std::int32_t MandantInFile(const std::string& fileName) {
    TNotaroDatei datei;
    datei.LoadFromFile(fileName);
    return datei.Mandant;
}

// A data file that cannot be saved while a FileSizeLimit of kFullDisk bytes is alive: the disk takes fewer bytes
// than the document has, whoever runs the test.
constexpr rlim_t kFullDisk = 100;
// The reason expected at the end of the failed-save box while the size limit is in force.
const QString kFullDiskReason = QStringLiteral("Die Datei ist zu groß.");

// The file is written normally here. It only becomes unsavable once a FileSizeLimit of kFullDisk
// is created afterwards, and the limit has to come after this write because it would stop this
// write as well.
std::string WriteUnsavableFile(const TempDir& folder, const std::function<void(TNotaroDatei&)>& fill) {
    return WriteDataFile(folder.File("voll.ntz"), fill);
}

// The error box of a failed save: the message, a blank line and the reason.
bool IsNotWrittenBox(const QString& text, const QString& reason) {
    // Only the start and the end are compared, so any text may stand between the blank line and
    // the reason. For example, "Aktuelle Datei konnte nicht gespeichert werden.\n\nDie Datei ist
    // zu groß." passes for kFullDiskReason.
    return text.startsWith(kNotWritten + QStringLiteral("\n\n")) && text.endsWith(reason);
}

// Every test here works through the fixture's Boxes and Dialogs recorders and builds its file
// names with File inside the fixture's folder.
class DocumentWorkflow : public TShellTest {};

TEST_F(DocumentWorkflow, OpenFileChecksTheEditionAndThePassword) {
    // An empty Typed means the dialog is left without typing. Ok false with text typed is a cancel
    // after typing, and it still counts as a wrong password.
    struct Case {
        const char* Name;
        std::function<void(TNotaroDatei&)> Fill;
        bool DialogShown;
        std::optional<QString> Typed;
        bool Ok;
        bool Opens;
        QString Box; // the text of the one box shown, the file name standing for "%f"
    };
    // Versions 7 and 9 are both refused with the edition notice before any password dialog. A
    // cancelled dialog counts as a wrong password, unless the stored hash is the digest of the
    // empty input, in which case the file opens without a box.
    const Case cases[] = {
        {"version 7",
         [](TNotaroDatei& d) { d.Version = 7; },
         false,
         {},
         false,
         false,
         QStringLiteral("Die Datei %f") + kEditionTail},
        {"version 9",
         [](TNotaroDatei& d) { d.Version = 9; },
         false,
         {},
         false,
         false,
         QStringLiteral("Die Datei %f") + kEditionTail},
        {"right password",
         [](TNotaroDatei& d) { Protect(d, "geheim"); },
         true,
         QStringLiteral("geheim"),
         true,
         true,
         {}},
        {"wrong password", [](TNotaroDatei& d) { Protect(d, "geheim"); }, true, QStringLiteral("Geheim"), true, false,
         kWrongPassword},
        {"cancelled", [](TNotaroDatei& d) { Protect(d, "geheim"); }, true, {}, false, false, kWrongPassword},
        {"cancelled after typing", [](TNotaroDatei& d) { Protect(d, "geheim"); }, true, QStringLiteral("geheim"), false,
         false, kWrongPassword},
        {"cancelled, digest of the empty input", [](TNotaroDatei& d) { Protect(d, ""); }, true, {}, false, true, {}},
        {"umlauts hashed as Windows-1252",
         [](TNotaroDatei& d) {
             // The literal is split because a hex escape takes in every hex digit that follows it.
             // Written as one piece, the e after \xDF would become part of that escape.
             Protect(d, "Gr\xFC\xDF"
                        "e \x80");
         },
         true,
         QStringLiteral("Grüße €"),
         true,
         true,
         {}},
        {"character outside Windows-1252",
         [](TNotaroDatei& d) {
             // Split for the same reason: the d would otherwise join \xF3 as one escape. The typed
             // text contains a character outside Windows-1252, and the case expects the
             // wrong-password box.
             Protect(d, "?\xF3"
                        "d?");
         },
         true, QStringLiteral("Łódź"), true, false, kWrongPassword},
        {"WeitereDaten clear",
         [](TNotaroDatei& d) {
             Protect(d, "geheim");
             // With WeitereDaten clear, the stored hash is ignored: no dialog is shown and the
             // file opens.
             d.WeitereDaten = false;
         },
         false,
         {},
         false,
         true,
         {}},
        {"KeinKennwort set",
         [](TNotaroDatei& d) {
             Protect(d, "geheim");
             // A set KeinKennwort also overrides the stored hash: no dialog is shown and the file
             // opens.
             d.KeinKennwort = true;
         },
         false,
         {},
         false,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case writes the same name anew with three pupils. A pupil count of 3 then means the
        // file's content was taken, and 0 means the empty document is left.
        const std::string fileName = WriteDataFile(File("schule.ntz"), [&](TNotaroDatei& d) {
            AddPupils(d, 3);
            c.Fill(d);
        });
        TMainForm form;
        // Cleared after the form is built, so only the boxes of this OpenFile are counted.
        Boxes.Clear();
        // Armed also where no dialog is expected, so that an unexpected one is answered and counted.
        const auto password = AnswerPasswordDialog(c.Typed, c.Ok);
        form.OpenFile(Q(fileName));

        EXPECT_EQ(password->Shown, c.DialogShown);
        if (c.DialogShown) {
            // OK starts disabled and is enabled only once something is typed. With nothing typed
            // it stays disabled, so a case without Typed can only cancel.
            EXPECT_FALSE(password->OkEnabledAtStart);
            EXPECT_EQ(password->OkEnabledAfterTyping, c.Typed.has_value());
        }
        if (c.Box.isEmpty()) {
            // The streamed message is evaluated only when the expectation fails, that is when a
            // box exists. So front() is only called on a list that is not empty.
            EXPECT_TRUE(Boxes.Shown().empty()) << Boxes.Shown().front().Text.toStdString();
        } else {
            ASSERT_EQ(Boxes.Shown().size(), 1U);
            const TMessageBoxRecorder::TShown& box = Boxes.Shown().front();
            // %f is replaced by the written path. For example, "Die Datei %f" plus kEditionTail
            // becomes "Die Datei " plus the path plus that tail.
            EXPECT_EQ(box.Text, QString(c.Box).replace(QStringLiteral("%f"), Q(fileName)));
            // Every box other than the wrong-password one is an information notice with the
            // caption Hinweis. The wrong-password box is critical and has the caption Fehler.
            const bool notice = c.Box != kWrongPassword;
            EXPECT_EQ(box.Caption, notice ? QStringLiteral("Hinweis") : QStringLiteral("Fehler"));
            EXPECT_EQ(box.Icon, notice ? QMessageBox::Information : QMessageBox::Critical);
            EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // A refused open leaves the empty document: no file name and no pupils.
        EXPECT_EQ(NotaroDatei->Dateiname, c.Opens ? fileName : std::string());
        EXPECT_EQ(NotaroDatei->Schueler.Count(), c.Opens ? 3 : 0);
        // Geaendert stays clear both after a successful open and after a refused one.
        EXPECT_FALSE(NotaroDatei->Geaendert);
        EXPECT_EQ(StatusLabel(form), c.Opens ? Q(fileName) : QString());
        // The welcome label gets its suffix only when a file is open. Three pupils without courses
        // give "Alle Noten eingegeben".
        EXPECT_EQ(WelcomeText(form, "lblDatei"),
                  c.Opens ? QStringLiteral("Aktuelle Datei: Alle Noten eingegeben") : QStringLiteral("Aktuelle Datei"));
    }
}

TEST_F(DocumentWorkflow, MissingOrDamagedFileKeepsThePreviousDocumentWithItsChanges) {
    const std::string first = WriteDataFile(File("erste.ntz"), [](TNotaroDatei& d) { AddPupils(d, 2); });
    const std::string damaged = WriteDataFile(File("kaputt.ntz"), [](TNotaroDatei& d) { AddPupils(d, 5); });
    // Cutting 7 bytes from the end leaves a file whose read fails, which gives the "kann nicht
    // gelesen werden" box.
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 7);
    // This file is never written, so the open meets a missing file.
    const std::string missing = File("fehlt.ntz");

    TMainForm form;
    form.OpenFile(Q(first));
    // Mandant 815 and the set change flag mark the state every failed open must leave untouched.
    // Each failed open adds exactly one box, so the file is checked before any unsaved-changes
    // question could come.
    NotaroDatei->Mandant = 815;
    NotaroDatei->Geaendert = true;

    form.OpenFile(Q(missing));
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    // A missing file gives an information notice. An unreadable file gives a critical box with the
    // program name as its caption.
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Information);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Die Datei ") + Q(missing) + kMissingTail);

    form.OpenFile(Q(damaged));
    ASSERT_EQ(Boxes.Shown().size(), 2U);
    EXPECT_EQ(Boxes.Shown()[1].Caption, QStringLiteral("Notaro"));
    EXPECT_EQ(Boxes.Shown()[1].Icon, QMessageBox::Critical);
    // Only the path and the reason phrase are checked, so the rest of the read error may vary.
    EXPECT_TRUE(Boxes.Shown()[1].Text.contains(Q(damaged))) << Boxes.Shown()[1].Text.toStdString();
    EXPECT_TRUE(Boxes.Shown()[1].Text.contains(QStringLiteral("kann nicht gelesen werden")));

    // A FIFO is refused at once rather than waited on.
    const std::string fifo = File("pipe.ntz");
    // mkfifo returns 0 on success. The FIFO has no writer, so an open that waited on it would hang
    // the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    form.OpenFile(Q(fifo));
    ASSERT_EQ(Boxes.Shown().size(), 3U);
    EXPECT_EQ(Boxes.Shown()[2].Text, QStringLiteral("Datei \"") + Q(fifo) +
                                         QStringLiteral("\" kann nicht geöffnet werden. Der Name bezeichnet keine "
                                                        "gewöhnliche Datei, sondern eine benannte Pipe (FIFO)."));

    // After three refused opens, the first document is still there with its edit: its name, two
    // pupils, Mandant 815 and the change flag.
    EXPECT_EQ(NotaroDatei->Dateiname, first);
    EXPECT_EQ(NotaroDatei->Schueler.Count(), 2);
    EXPECT_EQ(NotaroDatei->Mandant, 815);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(StatusLabel(form), Q(first));
    // The welcome view is still the view being shown.
    EXPECT_NE(form.ViewAs<TWelcomeView>(), nullptr);
}

TEST_F(DocumentWorkflow, ConfirmSaveChangesAnswers) {
    struct Case {
        const char* Name;
        bool Named;     // the document has a file name
        bool Unsavable; // writing its file fails
        QMessageBox::StandardButton Answer;
        QString SaveAs; // the save dialog's answer, when it is asked
        bool Result;
        bool Written;
    };
    // Result is what ConfirmSaveChanges returns: true lets the caller go on. Only Cancel, a
    // cancelled save dialog and a failed write return false. No returns true without writing.
    const Case cases[] = {
        {"Yes saves", true, false, QMessageBox::Yes, {}, true, true},
        {"No drops the changes", true, false, QMessageBox::No, {}, true, false},
        {"Cancel stops", true, false, QMessageBox::Cancel, {}, false, false},
        {"Yes without a name asks for one", false, false, QMessageBox::Yes, QStringLiteral("neu.ntz"), true, true},
        {"Yes, save dialog cancelled", false, false, QMessageBox::Yes, {}, false, false},
        {"Yes, writing fails", true, true, QMessageBox::Yes, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto fill = [](TNotaroDatei& d) { d.Mandant = 1; };
        const std::string fileName =
            c.Unsavable ? WriteUnsavableFile(Folder, fill) : WriteDataFile(File("schule.ntz"), fill);
        // The bytes are read before the question, so the test can show that a failed write leaves
        // the old file whole.
        const std::vector<unsigned char> before = ReadFileBytes(fileName);
        TMainForm form;
        // Without OpenFile the document has no name, and the question shows nothing between its
        // quotes.
        if (c.Named) {
            form.OpenFile(Q(fileName));
        }
        // Mandant goes from 1 on disk to 2 in memory. MandantInFile then reads 2 after a write and
        // 1 when nothing was written.
        NotaroDatei->Mandant = 2;
        NotaroDatei->Geaendert = true;
        Boxes.Clear();
        Boxes.Answer(c.Answer);
        // An empty SaveAs gives an empty answer, which the "save dialog cancelled" case expects to
        // end as a cancel returning false.
        const std::string newName = c.SaveAs.isEmpty() ? std::string() : File(c.SaveAs.toStdString());
        if (!c.Named) {
            Dialogs.Answer(Q(newName));
        }

        {
            // The limit lives only in this block. The later reads and the next case's file writes
            // therefore run without it.
            std::optional<FileSizeLimit> fullDisk;
            if (c.Unsavable) {
                fullDisk.emplace(kFullDisk);
            }
            EXPECT_EQ(form.ConfirmSaveChanges(), c.Result);
        }

        // The question always comes first. A failed write adds the error box as the second box.
        ASSERT_GE(Boxes.Shown().size(), 1U);
        const TMessageBoxRecorder::TShown& question = Boxes.Shown()[0];
        EXPECT_EQ(question.Caption, QStringLiteral("Bestätigen"));
        EXPECT_EQ(question.Icon, QMessageBox::Question);
        EXPECT_EQ(question.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(question.DefaultButton, QMessageBox::Yes);
        // %1 gets the path, or nothing for an unnamed document. For example, the unnamed case
        // expects "Änderungen in Datei \"\" speichern?".
        EXPECT_EQ(question.Text,
                  QStringLiteral("Änderungen in Datei \"%1\" speichern?").arg(c.Named ? Q(fileName) : QString()));
        EXPECT_EQ(Boxes.Shown().size(), c.Unsavable ? 2U : 1U);
        if (c.Unsavable) {
            EXPECT_EQ(Boxes.Shown()[1].Caption, QStringLiteral("Fehler"));
            EXPECT_TRUE(IsNotWrittenBox(Boxes.Shown()[1].Text, kFullDiskReason)) << Boxes.Shown()[1].Text.toStdString();
            EXPECT_EQ(ReadFileBytes(fileName), before) << "the old file stays intact";
        }
        // Geaendert is cleared exactly when the file was written.
        EXPECT_EQ(NotaroDatei->Geaendert, !c.Written);
        if (c.Written) {
            EXPECT_EQ(MandantInFile(c.Named ? fileName : newName), 2);
        } else if (c.Named) {
            EXPECT_EQ(MandantInFile(fileName), 1);
        }
        // Reset so that no pending change carries into the next case.
        NotaroDatei->Geaendert = false;
    }

    TMainForm unchanged;
    Boxes.Clear();
    // With Geaendert clear, true comes back at once and no box is shown.
    EXPECT_TRUE(unchanged.ConfirmSaveChanges());
    EXPECT_TRUE(Boxes.Shown().empty()) << "nothing changed, nothing asked";
}

TEST_F(DocumentWorkflow, SavingANewDocumentAsksForANameAndShowsIt) {
    TMainForm form;
    form.show();
    NotaroDatei->Mandant = 4711;
    NotaroDatei->Geaendert = true;
    const std::string chosen = File("Klasse 5a.ntz");
    // The recorder's answer is taken by the next file dialog.
    Dialogs.Answer(Q(chosen));

    // The document has no name, so the save command opens the save-as dialog.
    Trigger(form, "cmdDateiSpeichern");

    ASSERT_EQ(Dialogs.Shown().size(), 1U);
    const TFileDialogRecorder::TShown& dialog = Dialogs.Shown()[0];
    EXPECT_TRUE(dialog.Save);
    EXPECT_EQ(dialog.Title, QStringLiteral("Datei speichern unter"));
    // There is no start name for an unnamed document. After it has been named, save as starts at
    // that name.
    EXPECT_EQ(dialog.Start, QString());
    EXPECT_EQ(dialog.Filters,
              QStringList({QStringLiteral("Notaro-Dateien (*.ntz)"), QStringLiteral("Alle Dateien (*)")}));
    EXPECT_EQ(dialog.DefaultSuffix, QStringLiteral("ntz"));
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(MandantInFile(chosen), 4711);
    EXPECT_EQ(NotaroDatei->Dateiname, chosen);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_EQ(StatusLabel(form), Q(chosen));
    // The welcome view shows only the base name, space included, without the folder.
    EXPECT_EQ(WelcomeText(form, "lblDateiname"), QStringLiteral("Dateiname: Klasse 5a.ntz"));

    // Save as presets the current name and switches the document to the new one for good.
    const std::string other = File("Klasse 5b.ntz");
    Dialogs.Answer(Q(other));
    Trigger(form, "cmdDateiSpeichernUnter");
    // Save as is preset with the current name.
    EXPECT_EQ(Dialogs.Shown().back().Start, Q(chosen));
    NotaroDatei->Mandant = 4712;
    // The document now belongs to the new name. This save writes 4712 there without a dialog, and
    // the first file keeps 4711.
    Trigger(form, "cmdDateiSpeichern");
    EXPECT_EQ(Dialogs.Shown().size(), 2U) << "a named document is saved without a dialog";
    EXPECT_EQ(MandantInFile(other), 4712);
    EXPECT_EQ(MandantInFile(chosen), 4711);
    EXPECT_EQ(StatusLabel(form), Q(other));
}

TEST_F(DocumentWorkflow, AFailedSaveKeepsFileNameAndChangesSoClosingStillAsks) {
    const std::string fileName = WriteUnsavableFile(Folder, [](TNotaroDatei& d) { d.Mandant = 1; });
    const std::vector<unsigned char> before = ReadFileBytes(fileName);
    TMainForm form;
    form.show();
    form.OpenFile(Q(fileName));
    // The limit is set after the open and lasts to the end of the test. Every later save fails the
    // same way, including the one started by closing.
    const FileSizeLimit fullDisk(kFullDisk);
    NotaroDatei->Mandant = 2;
    NotaroDatei->Geaendert = true;

    Trigger(form, "cmdDateiSpeichern");
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Fehler"));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(IsNotWrittenBox(Boxes.Shown()[0].Text, kFullDiskReason)) << Boxes.Shown()[0].Text.toStdString();
    EXPECT_EQ(ReadFileBytes(fileName), before);
    // A failed save keeps the change flag, so closing will still ask.
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // Save as to a folder that does not exist: the document keeps the name the status bar shows.
    Dialogs.Answer(Q(File("fehlt/neu.ntz")));
    Trigger(form, "cmdDateiSpeichernUnter");
    EXPECT_TRUE(IsNotWrittenBox(Boxes.Shown().back().Text, QStringLiteral("Datei oder Verzeichnis nicht gefunden.")))
        << Boxes.Shown().back().Text.toStdString();
    EXPECT_EQ(NotaroDatei->Dateiname, fileName);
    EXPECT_EQ(StatusLabel(form), Q(fileName));

    Boxes.Clear();
    Boxes.Answer(QMessageBox::Yes); // save: fails again, so the program stays
    // close() returns false when the close is refused. The first close shows the question and the
    // error, the second close only the question, three boxes in all.
    EXPECT_FALSE(form.close());
    Boxes.Answer(QMessageBox::Cancel);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(Boxes.Shown().size(), 3U);
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Bestätigen"));
    EXPECT_TRUE(IsNotWrittenBox(Boxes.Shown()[1].Text, kFullDiskReason));
    EXPECT_EQ(Boxes.Shown()[2].Caption, QStringLiteral("Bestätigen"));
    // The window stays open after both refused closes, and the file on disk is unchanged.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ReadFileBytes(fileName), before);
}

TEST_F(DocumentWorkflow, ClosingAsksAboutChangesAndKeepsTheLastFile) {
    struct Case {
        const char* Name;
        QMessageBox::StandardButton Answer;
        bool Closes;
        std::int32_t MandantOnDisk;
    };
    const Case cases[] = {
        {"Yes", QMessageBox::Yes, true, 2},
        {"No", QMessageBox::No, true, 1},
        {"Cancel", QMessageBox::Cancel, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears stored settings, so a value left by an earlier case cannot satisfy the check of
        // the last file.
        UserSettings().clear();
        const std::string fileName = WriteDataFile(File("schule.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        TMainForm form;
        form.show();
        form.OpenFile(Q(fileName));
        NotaroDatei->Mandant = 2;
        NotaroDatei->Geaendert = true;
        Boxes.Clear();
        Boxes.Answer(c.Answer);

        // Yes writes 2, while No and Cancel leave 1 on disk. Only Cancel keeps the window, and in
        // every case the question is the only box.
        EXPECT_EQ(form.close(), c.Closes);
        EXPECT_EQ(Boxes.Shown().size(), 1U);
        EXPECT_EQ(MandantInFile(fileName), c.MandantOnDisk);
        // The kept settings are written only when the close goes on.
        EXPECT_EQ(UserSettings().value(QStringLiteral("ApplikationsFenster/StatusBar.SimpleText")).toString(),
                  c.Closes ? Q(fileName) : QString());
        // Reset so that no pending change carries into the next case.
        NotaroDatei->Geaendert = false;
    }
}

TEST_F(DocumentWorkflow, OpenCommandAsksForTheFileBeforeAboutChanges) {
    const std::string first = WriteDataFile(File("erste.ntz"), [](TNotaroDatei& d) { AddPupils(d, 1); });
    const std::string second = WriteDataFile(File("zweite.ntz"), [](TNotaroDatei& d) { AddPupils(d, 2); });
    // ReadBinFolder takes the stored BinFolder into the program. The first open dialog starts
    // there.
    WriteMachineSetting(QStringLiteral("Notaro"), QStringLiteral("BinFolder"), QStringLiteral("/opt/notaro"));
    ReadBinFolder();
    TMainForm form;

    // No answer is queued, so this dialog ends cancelled.
    Trigger(form, "cmdDateiOeffnen"); // cancelled
    ASSERT_EQ(Dialogs.Shown().size(), 1U);
    EXPECT_FALSE(Dialogs.Shown()[0].Save);
    EXPECT_EQ(Dialogs.Shown()[0].Title, QStringLiteral("Datei öffnen"));
    EXPECT_EQ(Dialogs.Shown()[0].Start, QStringLiteral("/opt/notaro")) << "the first folder is BinFolder";
    EXPECT_EQ(Dialogs.Shown()[0].Filters,
              QStringList({QStringLiteral("Notaro-Dateien (*.ntz)"), QStringLiteral("Alle Dateien (*)")}));
    // The kept start folder survives the cancelled dialog.
    EXPECT_EQ(form.OpenDialogFolder(), QStringLiteral("/opt/notaro"));

    form.OpenFile(Q(first));
    NotaroDatei->Geaendert = true;
    // Changes are pending, yet a cancelled dialog asks nothing. The file is chosen before the
    // unsaved-changes question.
    Trigger(form, "cmdDateiOeffnen"); // cancelled again: nothing asked
    EXPECT_TRUE(Boxes.Shown().empty());
    // With a file open, the dialog starts in that file's folder instead of the kept one.
    EXPECT_EQ(Dialogs.Shown()[1].Start, Q(Folder.Path.string())) << "the open file's folder";

    Dialogs.Answer(Q(second));
    // Cancel on the question leaves the first document as it was, changes included.
    Boxes.Answer(QMessageBox::Cancel);
    Trigger(form, "cmdDateiOeffnen");
    EXPECT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(NotaroDatei->Dateiname, first);
    EXPECT_TRUE(NotaroDatei->Geaendert);

    Dialogs.Answer(Q(second));
    // No drops the changes and opens the second file with its two pupils.
    Boxes.Answer(QMessageBox::No);
    Trigger(form, "cmdDateiOeffnen");
    EXPECT_EQ(NotaroDatei->Dateiname, second);
    EXPECT_EQ(NotaroDatei->Schueler.Count(), 2);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_EQ(form.OpenDialogFolder(), QStringLiteral("/opt/notaro")) << "the kept folder is left alone";

    // Cleared at the end, so later tests do not start their dialogs in this folder.
    WriteMachineSetting(QStringLiteral("Notaro"), QStringLiteral("BinFolder"), QString());
    ReadBinFolder();
}

TEST_F(DocumentWorkflow, AFileReadWhileTheProgramStartsGoesThroughTheSameChecks) {
    using TFileStep = std::function<void(const std::string&)>;
    struct Case {
        const char* Name;
        std::function<void(TNotaroDatei&)> Fill;
        TFileStep BeforeRead;
        TFileStep AfterRead; // once the read is complete, before the main window opens the file
        bool Opens;
        QString Box; // beginning of the one box shown
    };
    // Two pupils; the first has one course whose marks are all 1 except index 3, which is 0. The
    // welcome view counts that as one mark still to enter.
    const auto withMissingMark = [](TNotaroDatei& d) {
        AddPupils(d, 2);
        d.Schueler.Items(0)->Kurse.Add(std::make_unique<TKurs>());
        for (int m = 0; m < TKurs::NotenAnzahl; ++m) {
            d.Schueler.Items(0)->Kurse.Items(0)->NoteAt(m) = m == 3 ? 0 : 1;
        }
    };
    // Halving the size leaves a file that cannot be read.
    const TFileStep damage = [](const std::string& f) {
        std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
    };
    const TFileStep remove = [](const std::string& f) { std::filesystem::remove(f); };
    // Every case answers the password dialog with a wrong word, so the protected file is refused.
    const Case cases[] = {
        {"readable", withMissingMark, {}, {}, true, {}},
        {"version 9", [](TNotaroDatei& d) { d.Version = 9; }, {}, {}, false, QStringLiteral("Die Datei ")},
        {"protected, wrong password", [](TNotaroDatei& d) { Protect(d, "geheim"); }, {}, {}, false, kWrongPassword},
        {"damaged", withMissingMark, damage, {}, false, QStringLiteral("Die Datei \"")},
        {"gone after it was read", withMissingMark, {}, remove, false, QStringLiteral("Die Datei ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string fileName = WriteDataFile(File("start.ntz"), c.Fill);
        if (c.BeforeRead) {
            c.BeforeRead(fileName);
        }
        // Reading starts before the form exists. The form's constructor, given the same name,
        // takes the result over.
        TDocumentPreload::Start(fileName);
        if (c.AfterRead) {
            // Wait returns once the read has ended. The removal therefore falls after the read and
            // before the form opens the file.
            TDocumentPreload::Wait();
            c.AfterRead(fileName);
        }
        Boxes.Clear();
        const auto password = AnswerPasswordDialog(QStringLiteral("falsch"), true);
        TMainForm form(Q(fileName));

        // Whatever the outcome, the constructor has taken up the pending read.
        EXPECT_FALSE(TDocumentPreload::Pending());
        EXPECT_EQ(NotaroDatei->Dateiname, c.Opens ? fileName : std::string());
        EXPECT_EQ(NotaroDatei->Schueler.Count(), c.Opens ? 2 : 0);
        EXPECT_EQ(StatusLabel(form), c.Opens ? Q(fileName) : QString());
        EXPECT_EQ(WelcomeText(form, "lblDatei"), c.Opens ? QStringLiteral("Aktuelle Datei: 1 Noten noch einzugeben")
                                                         : QStringLiteral("Aktuelle Datei"));
        if (c.Box.isEmpty()) {
            EXPECT_TRUE(Boxes.Shown().empty());
        } else {
            ASSERT_EQ(Boxes.Shown().size(), 1U);
            // Only the start is compared. A damaged file's box starts with "Die Datei \"", while
            // version 9 and the removed file start with "Die Datei " without the quote.
            EXPECT_TRUE(Boxes.Shown()[0].Text.startsWith(c.Box)) << Boxes.Shown()[0].Text.toStdString();
        }
    }

    // A read of another file than the one opened is not taken for it.
    const std::string other = WriteDataFile(File("andere.ntz"), [](TNotaroDatei& d) { AddPupils(d, 5); });
    const std::string named = WriteDataFile(File("benannt.ntz"), [](TNotaroDatei& d) { AddPupils(d, 1); });
    // The read of andere.ntz, with five pupils, must not be taken for benannt.ntz, which has one
    // pupil.
    TDocumentPreload::Start(other);
    TMainForm form(Q(named));
    EXPECT_EQ(NotaroDatei->Dateiname, named);
    EXPECT_EQ(NotaroDatei->Schueler.Count(), 1);
}

// A view that holds a value of its own until it is written back, as the report-card details do.
class TPendingView : public TView {
public:
    explicit TPendingView(QWidget* workspace) : TView(workspace) {}
    // Sets Mandant to 99 and counts calls. The value reaches disk, so the save writes the file
    // after this returns true.
    bool WriteBackPending() override {
        NotaroDatei->Mandant = 99;
        ++WriteBacks;
        return true;
    }
    int WriteBacks = 0;
};

TEST_F(DocumentWorkflow, SavingWritesBackWhatTheViewHolds) {
    const std::string fileName = WriteDataFile(File("schule.ntz"));
    TMainForm form;
    form.OpenFile(Q(fileName));
    TPendingView* view = nullptr;
    // ShowView gets a factory called with the workspace. The unique_ptr is handed back to
    // ShowView, and the raw pointer is kept for the checks.
    ASSERT_TRUE(form.ShowView([&view](QWidget* workspace) {
        auto created = std::make_unique<TPendingView>(workspace);
        view = created.get();
        return created;
    }));

    Trigger(form, "cmdDateiSpeichern");
    // One save makes exactly one write-back, and its value is in the file.
    EXPECT_EQ(view->WriteBacks, 1);
    EXPECT_EQ(MandantInFile(fileName), 99);
}

} // namespace
