// What keeps the teacher's file and other people's work safe around open and save: a file changed on disk by
// someone else is not overwritten unasked, a file another Notaro has open is not opened unasked, and a password
// that cannot be checked keeps the file closed.

#include "ShellFixture.h"

#include "common/ForeignLock.h"
#include "core/TolvaneLockFile.h"
#include "shell/DocumentPreload.h"
#include "shell/MainForm.h"

#include <QAction>

#include <openssl/evp.h>

#include <filesystem>

namespace {

const QString kQuestion = QStringLiteral("Änderungen in Datei \"%1\" speichern?");
// The overwrite question asked when the file on disk differs from the one the program last read or
// wrote.
const QString kChangedOnDisk = QStringLiteral("Die Datei \"%1\" wurde von einem anderen Programm geändert, seit "
                                              "Notaro sie geöffnet oder gespeichert hat.\nTrotzdem überschreiben?");

// Fires the menu action found by its object name, running the same handler as the menu entry.
void Trigger(TMainForm& form, const char* command) {
    form.findChild<QAction*>(QString::fromLatin1(command))->trigger();
}

// Reads the file back and returns its Mandant, the marker of which state reached disk.
std::int32_t MandantInFile(const std::string& fileName) {
    TNotaroDatei datei;
    datei.LoadFromFile(fileName);
    return datei.Mandant;
}

// What another program leaves in the file: another school number and one more class, so that also the size
// differs.
void OutsideChange(const std::string& fileName) {
    // Rewrites the file the way another program would: Mandant 77 and one extra class named 7c.
    WriteDataFile(fileName, [](TNotaroDatei& d) {
        d.Mandant = 77;
        auto klasse = std::make_unique<TKlasse>();
        klasse->Name = "7c";
        d.Klassen.Add(std::move(klasse));
    });
}

class FileGuard : public TShellTest {};

TEST_F(FileGuard, ASaveOverAFileChangedOnDiskAsksAndNoKeepsTheOutsideChange) {
    // answer is the reply to the overwrite question. NoButton marks the cases where that question
    // must not appear.
    const struct {
        const char* name;
        bool changedOutside;
        QMessageBox::StandardButton answer;
        const char* how; // the command that saves; none: the unsaved-changes question's Yes when closing
        bool written;
    } cases[] = {
        {"nobody else wrote it", false, QMessageBox::NoButton, "cmdDateiSpeichern", true},
        {"F2, No", true, QMessageBox::No, "cmdDateiSpeichern", false},
        {"F2, Yes", true, QMessageBox::Yes, "cmdDateiSpeichern", true},
        {"save as under its own name, No", true, QMessageBox::No, "cmdDateiSpeichernUnter", false},
        {"closing, Yes to saving, No to overwriting", true, QMessageBox::No, nullptr, false},
        {"closing, Yes to saving, Yes to overwriting", true, QMessageBox::Yes, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        TMainForm form(Q(fileName));
        form.show();
        // Saved once by the program itself: what counts is the file as it was written, not as it was read.
        NotaroDatei->Mandant = 2;
        NotaroDatei->Geaendert = true;
        // The assertion stops the case if this reference save did not clear the flag.
        Trigger(form, "cmdDateiSpeichern");
        ASSERT_FALSE(NotaroDatei->Geaendert);
        NotaroDatei->Mandant = 3;
        NotaroDatei->Geaendert = true;
        if (c.changedOutside) {
            OutsideChange(fileName);
        }
        const std::vector<unsigned char> before = ReadFileBytes(fileName);
        Boxes.Clear();
        // Replies go in the order the boxes come: the unsaved-changes Yes first, then the
        // overwrite answer.
        if (c.how == nullptr) {
            Boxes.Answer(QMessageBox::Yes);
        } else if (std::string(c.how) == "cmdDateiSpeichernUnter") {
            // Save as under the file's own name goes through the same check as a plain save.
            Dialogs.Answer(Q(fileName));
        }
        if (c.changedOutside) {
            Boxes.Answer(c.answer);
        }

        bool closed = false;
        if (c.how != nullptr) {
            Trigger(form, c.how);
        } else {
            closed = form.close();
        }

        std::vector<QString> texts;
        for (const auto& shown : Boxes.Shown()) {
            texts.push_back(shown.Text);
        }
        std::vector<QString> expected;
        if (c.how == nullptr) {
            expected.push_back(kQuestion.arg(Q(fileName)));
        }
        if (c.changedOutside) {
            expected.push_back(kChangedOnDisk.arg(Q(fileName)));
            // The overwrite question is the last box. Its default is No, so Enter keeps the
            // outside change.
            const auto& overwrite = Boxes.Shown().back();
            EXPECT_EQ(overwrite.Caption, QStringLiteral("Bestätigen"));
            EXPECT_EQ(overwrite.Buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(overwrite.DefaultButton, QMessageBox::No);
        }
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(NotaroDatei->Geaendert, !c.written);
        EXPECT_EQ(NotaroDatei->Dateiname, fileName);
        EXPECT_EQ(closed, c.how == nullptr && c.written) << "a close goes on only once the changes are saved";
        if (c.written) {
            EXPECT_EQ(MandantInFile(fileName), 3);
            // The file as written now is the one to compare with: the next save asks nothing.
            NotaroDatei->Geaendert = true;
            Boxes.Clear();
            Trigger(form, "cmdDateiSpeichern");
            EXPECT_TRUE(Boxes.Shown().empty());
            EXPECT_FALSE(NotaroDatei->Geaendert);
        } else {
            EXPECT_EQ(ReadFileBytes(fileName), before) << "the other program's change is kept";
            // Reset so that no pending change carries into the next case.
            NotaroDatei->Geaendert = false;
        }
    }
}

TEST_F(FileGuard, ASaveUnderANewNameOrOverAVanishedFileAsksNothing) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    TMainForm form(Q(fileName));
    // The outside change comes before the save as. The copy is a new file, so nothing is asked,
    // and the original keeps 77.
    OutsideChange(fileName);
    NotaroDatei->Mandant = 3;
    NotaroDatei->Geaendert = true;
    const std::string copy = File("5a-kopie.ntz");
    Dialogs.Answer(Q(copy));
    Trigger(form, "cmdDateiSpeichernUnter");
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(MandantInFile(copy), 3);
    EXPECT_EQ(MandantInFile(fileName), 77);

    // The copy is now the document's file. Once it is removed, a plain save writes it anew without
    // a question.
    std::filesystem::remove(copy);
    NotaroDatei->Geaendert = true;
    Trigger(form, "cmdDateiSpeichern");
    EXPECT_TRUE(Boxes.Shown().empty()) << "nobody's work is there to be overwritten";
    EXPECT_EQ(MandantInFile(copy), 3);
}

TEST_F(FileGuard, AFileAnotherNotaroHasOpenIsOpenedOnlyWhenTheTeacherSaysSo) {
    // The lock name for 5a.ntz in the same folder: ".~lock." plus the file name plus "#".
    const std::string lockFor = ".~lock.5a.ntz#";
    const struct {
        const char* name;
        std::string host;
        std::int64_t pid;
        QString who; // the line naming who has the file; empty: no question
        QMessageBox::StandardButton answer;
        bool opened;
    } cases[] = {
        {"no lock", {}, 0, {}, QMessageBox::NoButton, true},
        {"a running Notaro of this machine, No", ThisHost(), 1,
         QStringLiteral("Sie ist seit 05.12.2025 08:15 von kollege auf dem Rechner %1 geöffnet.").arg(Q(ThisHost())),
         QMessageBox::No, false},
        {"a running Notaro of this machine, Yes", ThisHost(), 1,
         QStringLiteral("Sie ist seit 05.12.2025 08:15 von kollege auf dem Rechner %1 geöffnet.").arg(Q(ThisHost())),
         QMessageBox::Yes, true},
        {"a Notaro of another machine, No", "lehrerzimmer-2", ::getpid(),
         QStringLiteral("Sie ist seit 05.12.2025 08:15 von kollege auf dem Rechner lehrerzimmer-2 geöffnet."),
         QMessageBox::No, false},
        {"a Notaro of this machine that has ended", ThisHost(), EndedProcessId(), {}, QMessageBox::NoButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string previous = WriteDataFile(File("alt.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 5; });
        const std::string lock = File(lockFor);
        if (!c.host.empty()) {
            WriteForeignLock(fileName, "kollege", c.host, c.pid, "2025-12-05T08:15:00");
        }
        const bool foreign = !c.who.isEmpty();
        // The foreign lock's bytes are kept to show that the open leaves them unchanged.
        const std::vector<unsigned char> foreignLock = foreign ? ReadFileBytes(lock) : std::vector<unsigned char>();
        {
            // The form lives in this block, so the locks left after its end can be checked.
            TMainForm form(Q(previous));
            const std::string previousLock = TTolvaneLockFile::PathFor(previous);
            ASSERT_TRUE(std::filesystem::exists(previousLock)) << "the open file is locked";
            NotaroDatei->Geaendert = true;
            Boxes.Clear();
            Boxes.Answer(QMessageBox::No); // the changes to the previous file are not saved
            if (foreign) {
                Boxes.Answer(c.answer);
            }
            Dialogs.Answer(Q(fileName));
            Trigger(form, "cmdDateiOeffnen");

            // One box for the unsaved-changes question, plus the lock question when another
            // program holds the file.
            ASSERT_EQ(Boxes.Shown().size(), foreign ? 2U : 1U);
            if (foreign) {
                const auto& question = Boxes.Shown()[1];
                EXPECT_EQ(question.Caption, QStringLiteral("Bestätigen"));
                EXPECT_EQ(question.Text, QStringLiteral("Die Datei \"%1\" ist bereits in einem anderen Notaro "
                                                        "geöffnet.\n%2\nWenn beide speichern, gehen die Änderungen "
                                                        "des einen verloren.\nTrotzdem öffnen?")
                                             .arg(Q(fileName), c.who));
                EXPECT_EQ(question.Buttons, QMessageBox::Yes | QMessageBox::No);
                EXPECT_EQ(question.DefaultButton, QMessageBox::No);
            }
            EXPECT_EQ(NotaroDatei->Dateiname, c.opened ? fileName : previous);
            EXPECT_EQ(NotaroDatei->Mandant, c.opened ? 5 : 1);
            EXPECT_EQ(std::filesystem::exists(previousLock), !c.opened) << "the lock goes with the file";
            if (foreign) {
                EXPECT_EQ(ReadFileBytes(lock), foreignLock) << "another's lock is never touched";
            } else {
                // Without a foreign lock, or with one whose process has ended, the opened file's
                // lock now belongs to this program.
                const TTolvaneLockInfo now = TTolvaneLockFile::Inspect(fileName);
                EXPECT_EQ(now.State, TTolvaneLockState::Ours);
            }
        }
        EXPECT_EQ(std::filesystem::exists(lock), foreign) << "the program's end removes its own lock only";
        EXPECT_FALSE(std::filesystem::exists(TTolvaneLockFile::PathFor(previous)));
        // Removed for the next case, which writes both files anew.
        std::filesystem::remove(lock);
    }
}

TEST_F(FileGuard, ALockedFileReadAtStartIsDroppedWhenNotToBeOpened) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 5; });
    WriteForeignLock(fileName, "kollege", ThisHost(), 1, "2025-12-05T08:15:00");
    // The file is read at start, and the lock question is then answered No.
    TDocumentPreload::Start(fileName);
    Boxes.Answer(QMessageBox::No);
    TMainForm form(Q(fileName));
    EXPECT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(NotaroDatei->Dateiname, "");
    // Mandant -1 marks the empty document, not the 5 stored in the file read at start.
    EXPECT_EQ(NotaroDatei->Mandant, -1) << "the new empty document, not the file read at start";
}

// The default properties of OpenSSL name a provider that does not exist while it lives: every digest is missing.
class TNoDigests {
public:
    // With a null library context this sets the default properties. Because the named provider is
    // never loaded, every digest fetch fails.
    TNoDigests() { EVP_set_default_properties(nullptr, "provider=nicht-vorhanden"); }
    // An empty string clears the default properties again when the object ends.
    ~TNoDigests() { EVP_set_default_properties(nullptr, ""); }
    TNoDigests(const TNoDigests&) = delete;
    TNoDigests& operator=(const TNoDigests&) = delete;
};

TEST_F(FileGuard, APasswordThatCannotBeCheckedKeepsTheFileClosed) {
    const std::string fileName = WriteDataFile(File("geschuetzt.ntz"), [](TNotaroDatei& d) {
        d.Mandant = 5;
        d.WeitereDaten = true;
        d.KeinKennwort = false;
        d.KennwortHash = HashKennwort("geheim");
    });
    const std::string previous = WriteDataFile(File("alt.ntz"));
    TMainForm form(Q(previous));
    {
        // Only this open runs without digests. The block ends before the second open.
        const TNoDigests noDigests;
        const auto password = AnswerPasswordDialog(QStringLiteral("geheim"), true);
        form.OpenFile(Q(fileName));
        // The dialog is still shown; the check fails only once the password is to be compared.
        EXPECT_TRUE(password->Shown);
    }
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Notaro"));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Boxes.Shown()[0].Text,
              QStringLiteral("Das Kennwort kann nicht geprüft werden: RIPEMD-160 steht nicht zur Verfügung."));
    EXPECT_EQ(NotaroDatei->Dateiname, "") << "the new empty document, as after a wrong password";
    EXPECT_EQ(NotaroDatei->Mandant, -1);
    EXPECT_EQ(form.StatusText(), QString());
    // Neither file stays locked: the previous file's lock went with it, and the refused file never
    // got one.
    EXPECT_FALSE(std::filesystem::exists(TTolvaneLockFile::PathFor(fileName)));
    EXPECT_FALSE(std::filesystem::exists(TTolvaneLockFile::PathFor(previous)));

    // With the digest back, the same file opens with its password.
    Boxes.Clear();
    // With the digest back, the same password now opens the file without a box.
    const auto password = AnswerPasswordDialog(QStringLiteral("geheim"), true);
    form.OpenFile(Q(fileName));
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(NotaroDatei->Mandant, 5);
}

} // namespace
