// Crash recovery: a copy of the unsaved document is kept in the state folder for the user alone, goes away
// when the changes are saved or dropped, and comes back after a crash byte for byte, only after the file's
// password, and never from a damaged copy.

#include "ShellFixture.h"

#include "app/tool/SampleSchool.h"
#include "core/TolvaneLockFile.h"
#include "core/TolvaneRecoveryFile.h"
#include "model/Aenderungen.h"
#include "model/Bearbeitung.h"
#include "persistence/Stream.h"
#include "shell/MainForm.h"
#include "shell/Recovery.h"

#include <QAction>
#include <QLabel>
#include <QProcess>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// Caption that every recovery box carries; Shown() matches it together with the exact button set,
// so recovery questions and confirmations are told apart from any other box the recorder noted.
const QString kCaption = QStringLiteral("Wiederherstellung");

// Gives the bytes a save would write, by saving into memory in DateiPuffer mode, then puts
// Geaendert back as it was, whatever SaveToStream did to it. Measuring a document this way leaves
// its changed state untouched, which the tests check right after comparing bytes.
std::vector<unsigned char> Serialised(TNotaroDatei& datei) {
    const bool changed = datei.Geaendert;
    TMemoryStream memory;
    datei.SaveToStream(memory, TNotaroDatei::DateiPuffer);
    datei.Geaendert = changed;
    return memory.TakeBytes();
}

// Loads the file into a fresh document, lets `edit` change it and returns that document's save
// bytes; the file on disk is only read.
std::vector<unsigned char> SerialisedFile(const std::string& fileName, const std::function<void(TNotaroDatei&)>& edit) {
    TNotaroDatei datei;
    datei.LoadFromFile(fileName);
    edit(datei);
    return Serialised(datei);
}

// Makes a document password-protected: WeitereDaten set, KeinKennwort cleared and the hash of
// `password` stored. The password cases apply it to the file, the copy or both.
void Protect(TNotaroDatei& datei, std::string_view password) {
    datei.WeitereDaten = true;
    datei.KeinKennwort = false;
    datei.KennwortHash = HashKennwort(password);
}

// Keeps only the permission bits (07777: setuid, setgid, sticky and rwx for owner, group and
// others), so results compare directly with 0600 or 0700. A failed stat is reported with the path,
// and the zeroed struct then yields 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Fires a command the way its menu entry would, found by the action's object name, so `command`
// must match that name exactly.
void Trigger(TMainForm& form, const char* command) {
    form.findChild<QAction*>(QString::fromLatin1(command))->trigger();
}

// Fixture that points XDG_STATE_HOME into the test's own files, so every copy a form writes lands
// where StateFolder() and StateEntries() look, and puts the previous value back after each test.
class Recovery : public TShellTest {
protected:
    void SetUp() override {
        TShellTest::SetUp();
        // Saved before it is overwritten, so TearDown can hand the next test the environment it
        // had.
        FPreviousState = qgetenv("XDG_STATE_HOME");
        // Set in SetUp, so every form a test body builds afterwards sees this state location.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(File("state")));
    }
    void TearDown() override {
        qputenv("XDG_STATE_HOME", FPreviousState);
        TShellTest::TearDown();
    }

    std::string StateFolder() const { return File("state/Notaro"); }
    // Path of the single-program copy of `dataFile`; a second program on the same file writes
    // elsewhere, as the two-program test checks.
    std::string CopyOf(const std::string& dataFile) const {
        return TTolvaneRecoveryFile::PathFor(StateFolder(), dataFile);
    }
    // Sorted names of everything in the state folder, copies, locks and kept-aside files alike; a
    // missing folder counts as empty rather than letting directory_iterator throw.
    std::vector<std::string> StateEntries() const {
        std::vector<std::string> names;
        if (std::filesystem::exists(StateFolder())) {
            for (const auto& entry : std::filesystem::directory_iterator(StateFolder())) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Edits the open document and waits until the copy holds the edit.
    static void EditAndWaitForCopy(TMainForm& form, std::int32_t mandant) {
        // Short delays, so a write comes well inside the ten-second wait below.
        form.Recovery()->SetDelays(20ms, 200ms, 5ms);
        // Counted before the edit, so the wait tells a new write from one already done.
        const int before = form.Recovery()->WritesDone();
        // Mandant is a value the copy and a later load of the file can both be checked against;
        // MarkGeaendert is what flags the document as changed.
        NotaroDatei->Mandant = mandant;
        NotaroDatei->MarkGeaendert();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Recovery()->WritesDone() > before; }, 10000));
    }
    // A copy as a program that crashed leaves it: `dataFile`'s content, changed by `edit`.
    void LeaveCopy(const std::string& dataFile, const std::function<void(TNotaroDatei&)>& edit,
                   const QDateTime& changedAt = QDateTime(QDate(2025, 12, 4), QTime(21, 47))) {
        // The copy is written straight to disk with no program holding it, as an orphan after a
        // crash. Its header holds the data file, the change time the question shows, and the
        // file's stamp at that moment, against which a later open compares the file.
        TTolvaneRecoveryHeader header;
        header.DataFile = dataFile;
        header.ChangedAtMs = changedAt.toMSecsSinceEpoch();
        header.Stamp = TTolvaneFileStamp::Of(dataFile);
        std::vector<unsigned char> bytes;
        // An empty name stands for a document that never had a file: `edit` is applied to a fresh
        // document instead of a loaded one.
        if (dataFile.empty()) {
            TNotaroDatei datei;
            edit(datei);
            bytes = Serialised(datei);
        } else {
            bytes = SerialisedFile(dataFile, edit);
        }
        // For an empty name CopyOf gives the path of the copy of a fileless document.
        TTolvaneRecoveryFile::Write(CopyOf(dataFile), header, bytes);
    }
    // The questions "Wiederherstellen" / "Später" / "Verwerfen" shown so far.
    std::vector<TMessageBoxRecorder::TShown> Questions() const {
        // A recovery question has three buttons, and the answer lists below use them as Yes for
        // Wiederherstellen, No for Verwerfen and Cancel for Später.
        return Shown(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    // The questions whether to discard for good.
    std::vector<TMessageBoxRecorder::TShown> Confirmations() const { return Shown(QMessageBox::Yes | QMessageBox::No); }
    // Keeps recorded boxes with the recovery caption and exactly `buttons`, in the order they were
    // shown, so a two-button confirmation never counts as a question and a question never counts
    // as a confirmation.
    std::vector<TMessageBoxRecorder::TShown> Shown(QMessageBox::StandardButtons buttons) const {
        std::vector<TMessageBoxRecorder::TShown> found;
        for (const auto& shown : Boxes.Shown()) {
            if (shown.Caption == kCaption && shown.Buttons == buttons) {
                found.push_back(shown);
            }
        }
        return found;
    }

private:
    // Value of XDG_STATE_HOME before SetUp changed it.
    QByteArray FPreviousState;
};

// A large sample school with a password, a signature and a changed column caption: the snapshot
// the copy is made from must equal a save's bytes exactly.
TEST_F(Recovery, TheCopyHoldsExactlyTheBytesASaveWouldWrite) {
    TNotaroDatei school;
    TSampleOptions options;
    options.Klassen = 4;
    options.SchuelerProKlasse = 30;
    options.Kennwort = "geheim";
    FillSampleSchool(school, options);
    school.Signatur = "Zeugnisse";
    school.VisibleCols.Spalte13.Caption = "x";
    school.Geaendert = true;
    EXPECT_EQ(TRecovery::Snapshot(school), Serialised(school));
    // Taking a snapshot must not clear the changed flag, or the unsaved document would look saved.
    EXPECT_TRUE(school.Geaendert);
}

TEST_F(Recovery, AChangeIsCopiedForTheUserAloneAndTheDocumentStaysChanged) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) {
        d.Mandant = 1;
        TSampleOptions options;
        options.Klassen = 20;
        options.SchuelerProKlasse = 50; // more than one slice
        FillSampleSchool(d, options);
    });
    // The file's bytes before any edit, to show the copy never writes through to the file.
    const std::vector<unsigned char> onDisk = ReadFileBytes(fileName);
    TMainForm form(Q(fileName));
    // Opening alone writes nothing into the state folder.
    EXPECT_TRUE(StateEntries().empty());
    EditAndWaitForCopy(form, 42);

    const TTolvaneRecoveryContent copy = TTolvaneRecoveryFile::Read(form.Recovery()->CurrentPath());
    EXPECT_EQ(copy.Header.DataFile, fileName);
    EXPECT_EQ(copy.Header.ChangedAtMs, QDateTime(QDate(2025, 12, 5), QTime(9, 30)).toMSecsSinceEpoch());
    // The file's stamp as it is now; a later open compares it to tell whether the file changed
    // outside since the copy.
    EXPECT_EQ(copy.Header.Stamp, TTolvaneFileStamp::Of(fileName));
    // The copy's document part is exactly what a save would write at this moment.
    EXPECT_EQ(copy.Document, Serialised(*NotaroDatei));
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(ReadFileBytes(fileName), onDisk); // nothing reaches the file until it is saved
    // The copy is readable and writable by its owner only, and the folder holding it is closed to
    // everyone else.
    EXPECT_EQ(ModeOf(form.Recovery()->CurrentPath()), 0600u);
    EXPECT_EQ(ModeOf(StateFolder()), 0700u);
    EXPECT_GT(form.Recovery()->LastSnapshotTime().count(), 0);
}

// Each case ends the unsaved state by saving, so the file then holds Mandant 42, or by dropping
// the edit, so it keeps 1; either way the state folder must be empty afterwards.
TEST_F(Recovery, TheCopyGoesWhenTheChangesAreSavedOrDropped) {
    const struct {
        const char* name;
        std::function<void(TMainForm&, TMessageBoxRecorder&, TFileDialogRecorder&, const std::string&)> act;
        bool saved;
    } cases[] = {
        {"F2",
         [](TMainForm& form, TMessageBoxRecorder&, TFileDialogRecorder&, const std::string&) {
             Trigger(form, "cmdDateiSpeichern");
         },
         true},
        {"Nein when opening another file",
         [](TMainForm& form, TMessageBoxRecorder& boxes, TFileDialogRecorder& dialogs, const std::string& other) {
             // The file dialog's and the box's answers are queued before the command fires,
             // because the command shows both while trigger() runs.
             dialogs.Answer(Q(other));
             // Nein to the save question drops the edit, so the file keeps 1.
             boxes.Answer(QMessageBox::No);
             Trigger(form, "cmdDateiOeffnen");
         },
         false},
        {"Ja when opening another file",
         [](TMainForm& form, TMessageBoxRecorder& boxes, TFileDialogRecorder& dialogs, const std::string& other) {
             dialogs.Answer(Q(other));
             boxes.Answer(QMessageBox::Yes);
             Trigger(form, "cmdDateiOeffnen");
         },
         true},
        {"another file opened without question",
         [](TMainForm& form, TMessageBoxRecorder&, TFileDialogRecorder&, const std::string& other) {
             // Opening another file directly asks nothing; the unsaved edit is dropped and its
             // copy must still go.
             form.OpenFile(Q(other));
         },
         false},
        {"normal end, Nein",
         [](TMainForm& form, TMessageBoxRecorder& boxes, TFileDialogRecorder&, const std::string&) {
             boxes.Answer(QMessageBox::No);
             // Closing the window asks whether to save; Nein drops the edit.
             form.close();
         },
         false},
        {"normal end, Ja",
         [](TMainForm& form, TMessageBoxRecorder& boxes, TFileDialogRecorder&, const std::string&) {
             boxes.Answer(QMessageBox::Yes);
             form.close();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again each round, so the 42 an earlier case saved does not carry
        // over.
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        const std::string other = WriteDataFile(File("5b.ntz"), [](TNotaroDatei& d) { d.Mandant = 2; });
        {
            TMainForm form(Q(fileName));
            form.show();
            EditAndWaitForCopy(form, 42);
            ASSERT_TRUE(std::filesystem::exists(form.Recovery()->CurrentPath()));
            c.act(form, Boxes, Dialogs, other);
            // Lets any write still running finish before the folder is checked, so a late write
            // cannot bring the copy back after the check.
            form.Recovery()->WaitForWrite();
            // On failure the message names the first entry left behind.
            EXPECT_TRUE(StateEntries().empty()) << (StateEntries().empty() ? "" : StateEntries().front());
            TNotaroDatei written;
            written.LoadFromFile(fileName);
            EXPECT_EQ(written.Mandant, c.saved ? 42 : 1);
        }
        // Nothing is left for the next start to offer.
        Boxes.Clear();
        // A new form on the same file, built after the first is gone, must find nothing to offer.
        TMainForm again(Q(fileName));
        EXPECT_TRUE(Questions().empty());
    }
}

TEST_F(Recovery, ACopyLeftByACrashIsOfferedWithItsTimeAndRestoredOverTheFile) {
    const struct {
        const char* name;
        std::vector<QMessageBox::StandardButton> answers;
        bool changedOnDiskSince;
    } cases[] = {
        {"Wiederherstellen", {QMessageBox::Yes}, false},
        {"Verwerfen, then Ja", {QMessageBox::No, QMessageBox::Yes}, false},
        {"Wiederherstellen, the file changed since", {QMessageBox::Yes}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        // An orphan copy holding Mandant 9 while the file holds 1.
        LeaveCopy(fileName, [](TNotaroDatei& d) { d.Mandant = 9; });
        // The copy's document bytes, which a restore must give back exactly.
        const std::vector<unsigned char> copied = TTolvaneRecoveryFile::Read(CopyOf(fileName)).Document;
        if (c.changedOnDiskSince) {
            // Rewriting the file after the copy changes its stamp, so the question has to say the
            // file was changed outside since.
            WriteDataFile(fileName, [](TNotaroDatei& d) { d.Mandant = 3; });
        }
        const std::vector<unsigned char> onDisk = ReadFileBytes(fileName);
        Boxes.Clear();
        // Answers are queued in order; in "Verwerfen, then Ja" the No answers the question and the
        // Yes confirms the discard.
        for (const QMessageBox::StandardButton answer : c.answers) {
            Boxes.Answer(answer);
        }
        // Whether the copy is restored depends on the first answer alone.
        const bool restore = c.answers.front() == QMessageBox::Yes;
        {
            TMainForm form(Q(fileName));
            const auto questions = Questions();
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].DefaultButton, QMessageBox::Yes);
            EXPECT_TRUE(questions[0].Text.contains(QStringLiteral("Für die Datei \"") + Q(fileName) +
                                                   QStringLiteral("\" gibt es Änderungen vom 04.12.2025 um 21:47 "
                                                                  "Uhr, die nicht gespeichert wurden.")))
                << questions[0].Text.toStdString();
            EXPECT_EQ(questions[0].Text.contains(QStringLiteral("seitdem außerhalb")), c.changedOnDiskSince);
            // In both branches the document keeps the file's name and the status bar shows it, so
            // a later save goes to this file.
            EXPECT_EQ(NotaroDatei->Dateiname, fileName);
            EXPECT_EQ(form.StatusText(), Q(fileName));
            // Neither restoring nor discarding writes the file.
            EXPECT_EQ(ReadFileBytes(fileName), onDisk);
            if (restore) {
                EXPECT_EQ(Serialised(*NotaroDatei), copied);
                EXPECT_TRUE(NotaroDatei->Geaendert);
                EXPECT_TRUE(std::filesystem::exists(CopyOf(fileName))); // still protects the restored changes
                // Saving after a restore writes exactly the copy's bytes over the file, even in
                // the case where the file changed since.
                Trigger(form, "cmdDateiSpeichern");
                EXPECT_EQ(ReadFileBytes(fileName), copied);
            } else {
                // After a confirmed discard the document is the file as it is on disk and counts
                // as unchanged.
                EXPECT_EQ(Serialised(*NotaroDatei), onDisk);
                EXPECT_FALSE(NotaroDatei->Geaendert);
            }
            // Once the restored changes are saved, or the copy is discarded, nothing is left in
            // the state folder.
            EXPECT_TRUE(StateEntries().empty());
        }
    }
}

TEST_F(Recovery, ACopyThatHoldsNothingNewIsRemovedUnasked) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    // The copy holds the file's own content unchanged, so it has nothing new to offer.
    LeaveCopy(fileName, [](TNotaroDatei&) {});
    TMainForm form(Q(fileName));
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(StateEntries().empty());
}

// Two programs on one file (the second opened it after "Ja" on the lock question): each keeps a copy of its
// own, neither touches the other's, and a crash of both leaves both to be offered, the newest first.
TEST_F(Recovery, EachProgramOnAFileKeepsItsOwnCopyAndAllOrphansAreOfferedNewestFirst) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    // The first program: its copy, locked while it runs.
    LeaveCopy(fileName, [](TNotaroDatei& d) { d.Mandant = 9; });
    // The first program's copy, kept to show the second program never touches it.
    const std::vector<unsigned char> first = ReadFileBytes(CopyOf(fileName));
    // Acquire plays a running program holding the copy; a held copy is not offered. Kept in a
    // unique_ptr so reset() can later stand for that program dying.
    auto running = std::make_unique<TTolvaneRecoveryFile>();
    ASSERT_TRUE(running->Acquire(CopyOf(fileName)));
    std::string second;
    {
        TMainForm form(Q(fileName));
        EXPECT_TRUE(Questions().empty()) << "a running program's copy is not offered";
        EXPECT_EQ(NotaroDatei->Mandant, 1);
        // This form's edit needs a copy of its own, because the usual path is held.
        EditAndWaitForCopy(form, 5);
        second = form.Recovery()->CurrentPath();
        ASSERT_FALSE(second.empty());
        EXPECT_NE(second, CopyOf(fileName));
        EXPECT_EQ(ReadFileBytes(CopyOf(fileName)), first) << "the other program's copy is untouched";
        EXPECT_EQ(TTolvaneRecoveryFile::Read(second).Document, Serialised(*NotaroDatei));
        // Then this program dies too: its copy stays, the destructor does not end normally.
        QDateTime later = QDateTime(QDate(2025, 12, 6), QTime(8, 15));
        // The second copy is rewritten with a later change time, so the offering order can be
        // checked as newest first.
        TTolvaneRecoveryHeader header = TTolvaneRecoveryFile::Read(second).Header;
        header.ChangedAtMs = later.toMSecsSinceEpoch();
        TTolvaneRecoveryFile::Write(second, header, TTolvaneRecoveryFile::Read(second).Document);
        NotaroDatei->Geaendert = false; // no question as the window goes
    }
    running.reset(); // the first program has died as well

    // Cancel (Später) answers the newer copy's question and Yes the older one's, in the order they
    // are asked.
    Boxes.Clear();
    Boxes.Answer(QMessageBox::Cancel);
    Boxes.Answer(QMessageBox::Yes);
    TMainForm form(Q(fileName));
    const auto questions = Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[0].Text.contains(QStringLiteral("06.12.2025 um 08:15"))) << questions[0].Text.toStdString();
    EXPECT_TRUE(questions[1].Text.contains(QStringLiteral("04.12.2025 um 21:47"))) << questions[1].Text.toStdString();
    EXPECT_EQ(NotaroDatei->Mandant, 9) << "the older, chosen after the newer was kept";
    // The restored older copy's path becomes the one this form writes to from now on.
    EXPECT_EQ(form.Recovery()->CurrentPath(), CopyOf(fileName)) << "the restored copy is this program's now";
    EXPECT_TRUE(std::filesystem::exists(second)) << "the one kept for later stays";
}

// Escape, the close box and "Später" keep the copy: the file opens as it is on disk and the copy is offered
// again at the next open. Only "Verwerfen", confirmed, deletes it; the confirmation says what is lost.
TEST_F(Recovery, OnlyAConfirmedVerwerfenDeletesTheCopy) {
    // Three ways to leave the box without choosing: the Escape key, the window's close box, and a
    // click on the button labelled Später.
    const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    const auto closeBox = [](QMessageBox& box) { box.close(); };
    const auto later = [](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QStringLiteral("Später")) {
                button->click();
            }
        }
    };
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
    } cases[] = {{"Escape", escape}, {"the close box", closeBox}, {"Später", later}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared, so each case starts with nothing but the copy it leaves.
        std::filesystem::remove_all(StateFolder());
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        LeaveCopy(fileName, [](TNotaroDatei& d) { d.Mandant = 9; });
        const std::vector<unsigned char> copy = ReadFileBytes(CopyOf(fileName));
        Boxes.Clear();
        // A real box, so the key, the close and the click go through Qt as they would for a user;
        // the recorder still notes the box.
        Boxes.SetShowBoxes(true); // a real box, answered as a teacher would
        bool answered = false;
        // Runs once the form's constructor has entered the box's modal loop: it waits for the box
        // to become the active modal widget, then answers it.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            answered = true;
            c.answer(*box);
        });
        {
            TMainForm form(Q(fileName));
            // Back to recorded answers for every box after this one.
            Boxes.SetShowBoxes(false);
            EXPECT_TRUE(answered);
            EXPECT_EQ(Questions().size(), 1u);
            EXPECT_TRUE(Confirmations().empty());
            EXPECT_EQ(NotaroDatei->Mandant, 1) << "the file as it is on disk";
            EXPECT_FALSE(NotaroDatei->Geaendert);
            EXPECT_EQ(ReadFileBytes(CopyOf(fileName)), copy) << "kept as it was";
        }
        Boxes.Clear();
        // On the next open the same copy is asked about again, and Yes restores its Mandant 9.
        Boxes.Answer(QMessageBox::Yes);
        TMainForm again(Q(fileName));
        EXPECT_EQ(Questions().size(), 1u) << "offered again";
        EXPECT_EQ(NotaroDatei->Mandant, 9);
    }
}

TEST_F(Recovery, VerwerfenAsksOnceMoreWithNeinAsTheDefault) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) {
        d.Mandant = 1;
        TSampleOptions options;
        options.Klassen = 1;
        options.SchuelerProKlasse = 3;
        FillSampleSchool(d, options);
    });
    // Two marks and a day of absence changed.
    LeaveCopy(fileName, [](TNotaroDatei& d) {
        // Three changes against the file, two marks and one day count; the confirmation must count
        // exactly these three.
        d.Schueler.Items(0)->Kurse.Items(0)->Note1 = -1;
        d.Schueler.Items(1)->Kurse.Items(0)->Endnote1 = -1;
        d.Schueler.Items(2)->Fehltage = 17;
    });
    // Verwerfen, Nein (back to the question), Verwerfen, Nein, Später.
    for (const auto answer :
         {QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::Cancel}) {
        Boxes.Answer(answer);
    }
    {
        TMainForm form(Q(fileName));
        // Each Nein to a confirmation leads back to the question, so the question comes three
        // times and the confirmation twice before Später ends it.
        EXPECT_EQ(Questions().size(), 3u);
        const auto confirmations = Confirmations();
        ASSERT_EQ(confirmations.size(), 2u);
        // The confirmation defaults to Nein, so Enter alone never deletes the copy.
        EXPECT_EQ(confirmations[0].DefaultButton, QMessageBox::No);
        EXPECT_TRUE(confirmations[0].Text.startsWith(
            QStringLiteral("3 Änderungen vom 04.12.2025 um 21:47 Uhr gehen damit verloren.")))
            << confirmations[0].Text.toStdString();
        // Später after two refused confirmations keeps the copy.
        EXPECT_TRUE(std::filesystem::exists(CopyOf(fileName)));
    }
    Boxes.Clear();
    // Verwerfen, then Ja to the confirmation: this time the copy is deleted.
    Boxes.Answer(QMessageBox::No);
    Boxes.Answer(QMessageBox::Yes);
    {
        TMainForm form(Q(fileName));
        EXPECT_EQ(Confirmations().size(), 1u);
        // The document opened is the file exactly as it is on disk.
        EXPECT_EQ(Serialised(*NotaroDatei), ReadFileBytes(fileName));
        EXPECT_TRUE(StateEntries().empty()) << "gone, lock and all";
    }
}

TEST_F(Recovery, ADamagedCopyIsReportedKeptAsideAndTheFileOpensAsItIs) {
    const struct {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"cut short", [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }},
        {"a changed byte", [](std::vector<unsigned char>& b) { b[b.size() - 30] ^= 0xff; }},
        {"not a copy at all", [](std::vector<unsigned char>& b) { b.assign(100, 'x'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        LeaveCopy(fileName, [](TNotaroDatei& d) { d.Mandant = 9; });
        std::vector<unsigned char> bytes = ReadFileBytes(CopyOf(fileName));
        c.damage(bytes);
        // The damaged bytes go back to the copy's own path, where an open looks for them.
        WriteFileBytes(CopyOf(fileName), bytes);
        Boxes.Clear();
        {
            TMainForm form(Q(fileName));
            // A damaged copy is never offered: one warning is shown instead, and the file opens as
            // it is on disk.
            EXPECT_TRUE(Questions().empty());
            ASSERT_EQ(Boxes.Shown().size(), 1u);
            EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Warning);
            EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QStringLiteral("kann nicht gelesen werden")));
            EXPECT_EQ(NotaroDatei->Mandant, 1);
            EXPECT_FALSE(NotaroDatei->Geaendert);
            EXPECT_EQ(NotaroDatei->Dateiname, fileName);
            // The damaged copy is the only entry left, renamed with a ".ntr.beschaedigt-" part
            // that the warning names, its bytes unchanged.
            const std::vector<std::string> entries = StateEntries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_NE(entries[0].find(".ntr.beschaedigt-"), std::string::npos);
            EXPECT_TRUE(Boxes.Shown()[0].Text.contains(Q(entries[0])));
            EXPECT_EQ(ReadFileBytes(StateFolder() + "/" + entries[0]), bytes); // kept as it was
            // Later changes get a copy of their own (with its lock) and leave it alone.
            EditAndWaitForCopy(form, 5);
            // The kept-aside copy plus the new copy and its lock.
            EXPECT_EQ(StateEntries().size(), 3u);
            // Saving removes the new copy; remove_all below clears the kept-aside one before the
            // next case.
            Trigger(form, "cmdDateiSpeichern");
        }
        std::filesystem::remove_all(StateFolder());
    }
}

TEST_F(Recovery, AProtectedFilesCopyIsOfferedOnlyAfterItsPassword) {
    const struct {
        const char* name;
        bool fileProtected;
        bool copyProtected;
        QString typed;
        bool passwordAsked;
        bool offered;
    } cases[] = {
        {"right password", true, true, QStringLiteral("geheim"), true, true},
        {"wrong password", true, true, QStringLiteral("falsch"), true, false},
        {"the copy has a password the file has not, right", false, true, QStringLiteral("geheim"), true, true},
        {"the copy has a password the file has not, wrong", false, true, QStringLiteral("falsch"), true, false},
        {"the file has a password the copy has not", true, false, QStringLiteral("geheim"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(StateFolder());
        // The file and the copy are protected separately, so every mix of a password on one side,
        // on the other or on both is covered.
        const std::string fileName = WriteDataFile(File("5a.ntz"), [&](TNotaroDatei& d) {
            d.Mandant = 1;
            if (c.fileProtected) {
                Protect(d, "geheim");
            }
        });
        LeaveCopy(fileName, [&](TNotaroDatei& d) {
            d.Mandant = 9;
            if (c.copyProtected) {
                Protect(d, "geheim");
            } else {
                // The copy is written without the extra data that carries a password.
                d.WeitereDaten = false;
            }
        });
        Boxes.Clear();
        const auto answer = AnswerPasswordDialog(c.typed, true);
        TMainForm form(Q(fileName));
        // A password is asked in every case, whether only the file or only the copy has one.
        EXPECT_EQ(answer->Shown, c.passwordAsked);
        EXPECT_EQ(Questions().size(), c.offered ? 1u : 0u);
        // An offered copy gives its 9. Otherwise a protected file refused by the same wrong
        // password is left with the -1 expected here, while an unprotected file opens with its own
        // 1.
        EXPECT_EQ(NotaroDatei->Mandant, c.offered ? 9 : (c.fileProtected ? -1 : 1));
        if (!c.offered) {
            ASSERT_FALSE(Boxes.Shown().empty());
            EXPECT_TRUE(Boxes.Shown().front().Text.startsWith(QStringLiteral("Sie haben ein falsches Kennwort")));
            // The copy is not lost: it stays where it was when the file itself was refused, else it is kept
            // aside.
            const std::vector<std::string> entries = StateEntries();
            // When not offered, the copy survives either at its own path or renamed with
            // ".ntr.gesperrt-"; it stays in place exactly when the file itself was protected.
            const bool keptInPlace =
                std::find(entries.begin(), entries.end(),
                          std::filesystem::path(CopyOf(fileName)).filename().string()) != entries.end();
            const bool keptAside = std::any_of(entries.begin(), entries.end(), [](const std::string& e) {
                return e.find(".ntr.gesperrt-") != std::string::npos;
            });
            EXPECT_TRUE(keptInPlace || keptAside);
            EXPECT_EQ(keptInPlace, c.fileProtected);
        }
    }
}

TEST_F(Recovery, ACopyOfADocumentWithoutFileIsOfferedAtStart) {
    // An empty file name leaves a copy of a document that never had a file.
    LeaveCopy({}, [](TNotaroDatei& d) { d.Signatur = "Entwurf"; });
    Boxes.Answer(QMessageBox::Yes);
    // A form started with no file finds that copy and offers it at start.
    TMainForm form;
    const auto questions = Questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].Text.contains(QStringLiteral("neues Dokument ohne Datei")));
    EXPECT_EQ(NotaroDatei->Signatur, "Entwurf");
    // A restored fileless document keeps no name, counts as changed, and the status bar shows no
    // file.
    EXPECT_TRUE(NotaroDatei->Dateiname.empty());
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_TRUE(form.StatusText().isEmpty());
}

// A teacher who types on and on, faster than the quiet the copy waits for, on a school whose copy takes several
// slices: measured by a clock the test moves, a copy is on disk at the latest ten seconds after the first
// change not yet copied, and it is the document as it was when the copy ended, although marks went in between
// its slices.
TEST_F(Recovery, NonStopTypingGetsACopyEveryTenSecondsThatIsAStateTheDocumentWasIn) {
    const std::string fileName = WriteDataFile(File("gross.ntz"), [](TNotaroDatei& d) {
        TSampleOptions options;
        options.Klassen = 40;
        options.SchuelerProKlasse = 50;
        FillSampleSchool(d, options);
    });
    TMainForm form(Q(fileName));
    // A clock the test moves itself, starting one hour past the clock's zero, so every time below
    // is test time, not wall time.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    form.Recovery()->SetClock([&now] { return now; });
    // Marks come every 100 ms of test clock, so only the ten-second bound checked below can bring
    // a copy about.
    form.Recovery()->SetDelays(2000ms, 10000ms, 1ms);
    const int pupils = NotaroDatei->Schueler.Count();
    // Each mark toggles between two grades, so every call is a real change.
    const TNote* a = NotaroDatei->Noten.Items(0);
    const TNote* b = NotaroDatei->Noten.Items(1);
    std::vector<double> copiedAt; // seconds since the first mark, when each copy was on disk
    int written = 0;
    bool slicedWhileTyping = false;
    // Ten marks a second for 25 seconds, each through the edit path, every one a change.
    for (int step = 0; step < 250; ++step) {
        // Stepping by 7 through the pupils spreads the marks over the school rather than over one
        // pupil.
        TSchueler& schueler = *NotaroDatei->Schueler.Items((step * 7) % pupils);
        TKurs& kurs = *schueler.Kurse.Items(0);
        // Going through Bearbeitung counts each mark as an edit in Bearbeitungen, which makes it
        // undoable below.
        Bearbeitung().SetzeKurs(schueler, kurs, TFeld::Note1, kurs.Note1 == a->ID ? b->ID : a->ID);
        QTest::qWait(3); // the event loop runs: polls and slices
        // True once a copy was seen being written in more than one slice while marks kept coming.
        slicedWhileTyping = slicedWhileTyping || form.Recovery()->Slices().size() > 1;
        now += 100ms;
        // Waiting after the clock moves lets a copy due at this time finish, so it is counted at
        // this step.
        form.Recovery()->WaitForWrite();
        if (form.Recovery()->WritesDone() > written) {
            written = form.Recovery()->WritesDone();
            // Test time after step+1 marks at 0.1 s each; step 99, for example, gives 10.0
            // seconds.
            copiedAt.push_back(static_cast<double>(step + 1) / 10);
        }
    }
    ASSERT_GE(copiedAt.size(), 2u);
    EXPECT_LE(copiedAt[0], 10.0) << "the first copy within ten seconds";
    for (std::size_t i = 1; i < copiedAt.size(); ++i) {
        EXPECT_LE(copiedAt[i] - copiedAt[i - 1], 10.2) << "copy " << i;
    }
    EXPECT_TRUE(slicedWhileTyping) << "the school is big enough for a copy of several slices";

    // The last copy is the document at its edit count: undoing the marks typed since gives its very bytes.
    const TTolvaneRecoveryContent copy = TTolvaneRecoveryFile::Read(form.Recovery()->CurrentPath());
    ASSERT_LE(copy.Header.Edits, NotaroDatei->Bearbeitungen);
    // Edits made since the copy; with a copy at 240 edits and the document at 250, ten undos bring
    // the document back to the copy's state.
    const std::uint64_t since = NotaroDatei->Bearbeitungen - copy.Header.Edits;
    for (std::uint64_t i = 0; i < since; ++i) {
        ASSERT_NE(Bearbeitung().Rueckgaengig(), nullptr);
    }
    EXPECT_EQ(copy.Document, Serialised(*NotaroDatei));
    // Marked unchanged, so closing the form asks nothing.
    NotaroDatei->Geaendert = false;
}

// What a program that died while writing its copy left is cleared away; what is not ours or still being
// written stays. A state folder that is a link is not used, and the teacher learns that no copy is made.
TEST_F(Recovery, TheStateFolderIsKeptCleanAndAFolderPlantedAsALinkIsNotUsed) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    std::filesystem::create_directories(StateFolder());
    // A name like a temporary file of this file's own copy that nobody holds: cleared on open.
    const std::string leftover = CopyOf(fileName) + ".Ab3xY9";
    // Not a copy at all, so it stays.
    const std::string other = StateFolder() + "/notizen.txt";
    // A temporary file beside another file's copy, which the program below is holding, so it
    // stays.
    const std::string writing = TTolvaneRecoveryFile::PathFor(StateFolder(), "/x/7b.ntz") + ".Qw2eR4";
    for (const std::string& path : {leftover, other, writing}) {
        WriteFileBytes(path, {1, 2, 3});
    }
    TTolvaneRecoveryFile running; // a program writing its copy of another file right now
    ASSERT_TRUE(running.Acquire(TTolvaneRecoveryFile::PathFor(StateFolder(), "/x/7b.ntz")));
    {
        TMainForm form(Q(fileName));
        EXPECT_FALSE(std::filesystem::exists(leftover));
        EXPECT_TRUE(std::filesystem::exists(other));
        EXPECT_TRUE(std::filesystem::exists(writing));
        NotaroDatei->Geaendert = false;
    }

    // The folder planted as a link to somewhere else.
    std::filesystem::remove_all(StateFolder());
    std::filesystem::create_directories(File("elsewhere"));
    std::filesystem::permissions(File("elsewhere"), std::filesystem::perms::all);
    std::filesystem::create_directory_symlink(File("elsewhere"), StateFolder());
    TMainForm form(Q(fileName));
    form.show();
    form.Recovery()->SetDelays(20ms, 200ms, 5ms);
    NotaroDatei->Mandant = 5;
    NotaroDatei->MarkGeaendert();
    // The form gives up on the copy and reports why, instead of writing through the link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Recovery()->Problem().isEmpty(); }, 5000));
    EXPECT_TRUE(std::filesystem::is_empty(File("elsewhere"))) << "nothing written through the link";
    EXPECT_EQ(ModeOf(File("elsewhere")) & 0777, 0777u) << "nor its mode changed";
    // The reason is shown in the status bar and, with the same text, on the welcome view.
    auto* status = form.findChild<QLabel*>(QStringLiteral("StatusBarSicherung"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisibleTo(&form));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Sicherungskopie nicht möglich: ")))
        << status->text().toStdString();
    Trigger(form, "cmdAnsichtWillkommen");
    auto* welcome = form.findChild<QLabel*>(QStringLiteral("lblSicherung"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->text(), status->text());
    NotaroDatei->Geaendert = false;
}

// A copy passes the checks the file itself passes: one of another edition is kept aside, not restored.
TEST_F(Recovery, ACopyOfAnotherEditionIsKeptAsideNotRestored) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    LeaveCopy(fileName, [](TNotaroDatei& d) {
        d.Mandant = 9;
        // A copy from another edition of the file format: the same checks the file faces keep it
        // from being restored.
        d.Version = 7;
    });
    TMainForm form(Q(fileName));
    EXPECT_TRUE(Questions().empty());
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QStringLiteral("anderen Ausgabe")))
        << Boxes.Shown()[0].Text.toStdString();
    EXPECT_EQ(NotaroDatei->Mandant, 1);
    const std::vector<std::string> entries = StateEntries();
    ASSERT_EQ(entries.size(), 1u);
    // Kept aside under a name with ".ntr.andere-ausgabe-", not deleted.
    EXPECT_NE(entries[0].find(".ntr.andere-ausgabe-"), std::string::npos);
}

// The lock beside the file is there before anything is asked about the file.
TEST_F(Recovery, TheFileIsLockedBeforeItsPasswordIsAsked) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { Protect(d, "geheim"); });
    std::optional<TTolvaneLockState> whileAsked;
    // Runs while the password dialog is modal and notes who holds the lock beside the file at that
    // moment.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        whileAsked = TTolvaneLockFile::Inspect(fileName).State;
    });
    const auto answer = AnswerPasswordDialog(QStringLiteral("geheim"), true);
    TMainForm form(Q(fileName));
    EXPECT_TRUE(answer->Shown);
    ASSERT_TRUE(whileAsked.has_value());
    // The lock is already this program's while the password is asked.
    EXPECT_EQ(*whileAsked, TTolvaneLockState::Ours);
}

// The real program, killed with SIGKILL after a teacher typed marks and a day count into its views, and started
// again.
TEST_F(Recovery, AKilledProgramsMarksComeBackByteForByte) {
    TNotaroDatei school;
    TSampleOptions options;
    options.Klassen = 3;
    options.SchuelerProKlasse = 10;
    options.KurseProSchueler = 4;
    FillSampleSchool(school, options);
    // The file the helper opens; its bytes before the helper runs are kept in `original`.
    school.Dateiname = File("Schule.ntz");
    school.SaveToFile();
    const std::vector<unsigned char> original = ReadFileBytes(school.Dateiname);
    const std::string expected = File("erwartet.bin");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the same state folder as this test, so its copy is found here afterwards.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), Q(File("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The helper program, given the file, the path for the bytes it expects, and a settings folder
    // of its own.
    child.start(QStringLiteral(RECOVERY_CRASH_HELPER), {Q(school.Dateiname), Q(expected), Q(File("settings"))});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The helper ends by killing itself with SIGKILL, which QProcess reports as a crash.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    const std::vector<unsigned char> edited = ReadFileBytes(expected);
    ASSERT_FALSE(edited.empty());
    // The helper's edits really changed the document, and the file itself was never written.
    ASSERT_NE(edited, original);
    EXPECT_EQ(ReadFileBytes(school.Dateiname), original); // the killed program never saved

    Boxes.Answer(QMessageBox::Yes);
    TMainForm form(Q(school.Dateiname));
    ASSERT_EQ(Questions().size(), 1u);
    // The restored document is byte for byte what the helper would have saved.
    EXPECT_EQ(Serialised(*NotaroDatei), edited);
    // What was typed, the details included, is what came back.
    const std::optional<int> changes = ZaehleAenderungen(school, *NotaroDatei);
    ASSERT_TRUE(changes.has_value());
    EXPECT_GE(*changes, 2);
    int withSeventeen = 0;
    for (const TSchueler* schueler : NotaroDatei->Schueler) {
        withSeventeen += schueler->Fehltage == 17 ? 1 : 0;
    }
    EXPECT_GE(withSeventeen, 1) << "the days absent typed in \" Weitere Daten\"";
    EXPECT_TRUE(NotaroDatei->Geaendert);
    // Restoring writes nothing; only the save below puts the edits into the file and removes the
    // copy.
    EXPECT_EQ(ReadFileBytes(school.Dateiname), original);
    Trigger(form, "cmdDateiSpeichern");
    EXPECT_EQ(ReadFileBytes(school.Dateiname), edited);
    EXPECT_TRUE(StateEntries().empty());
}

} // namespace
