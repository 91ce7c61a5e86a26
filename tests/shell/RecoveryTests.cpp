// Crash recovery: a copy of the unsaved document is kept in the state folder for the user alone, goes away
// when the changes are saved or dropped, and comes back after a crash byte for byte, only after the file's
// password, and never from a damaged copy.

#include "ShellFixture.h"

#include "app/tool/SampleSchool.h"
#include "core/TolvaneRecoveryFile.h"
#include "persistence/Stream.h"
#include "shell/MainForm.h"
#include "shell/Recovery.h"

#include <QAction>
#include <QProcess>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

const QString kCaption = QStringLiteral("Wiederherstellung");

std::vector<unsigned char> Serialised(TNotaroDatei& datei) {
    const bool changed = datei.Geaendert;
    TMemoryStream memory;
    datei.SaveToStream(memory, TNotaroDatei::DateiPuffer);
    datei.Geaendert = changed;
    return memory.TakeBytes();
}

std::vector<unsigned char> SerialisedFile(const std::string& fileName, const std::function<void(TNotaroDatei&)>& edit) {
    TNotaroDatei datei;
    datei.LoadFromFile(fileName);
    edit(datei);
    return Serialised(datei);
}

void Protect(TNotaroDatei& datei, std::string_view password) {
    datei.WeitereDaten = true;
    datei.KeinKennwort = false;
    datei.KennwortHash = HashKennwort(password);
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

void Trigger(TMainForm& form, const char* command) {
    form.findChild<QAction*>(QString::fromLatin1(command))->trigger();
}

class Recovery : public TShellTest {
protected:
    void SetUp() override {
        TShellTest::SetUp();
        FPreviousState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(File("state")));
    }
    void TearDown() override {
        qputenv("XDG_STATE_HOME", FPreviousState);
        TShellTest::TearDown();
    }

    std::string StateFolder() const { return File("state/Notaro"); }
    std::string CopyOf(const std::string& dataFile) const {
        return TTolvaneRecoveryFile::PathFor(StateFolder(), dataFile);
    }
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
        form.Recovery()->SetDelays(20ms, 200ms, 5ms);
        const int before = form.Recovery()->WritesDone();
        NotaroDatei->Mandant = mandant;
        NotaroDatei->MarkGeaendert();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Recovery()->WritesDone() > before; }, 10000));
    }
    // A copy as a program that crashed leaves it: `dataFile`'s content, changed by `edit`.
    void LeaveCopy(const std::string& dataFile, const std::function<void(TNotaroDatei&)>& edit,
                   const QDateTime& changedAt = QDateTime(QDate(2025, 12, 4), QTime(21, 47))) {
        TTolvaneRecoveryHeader header;
        header.DataFile = dataFile;
        header.ChangedAtMs = changedAt.toMSecsSinceEpoch();
        header.Stamp = TTolvaneFileStamp::Of(dataFile);
        std::vector<unsigned char> bytes;
        if (dataFile.empty()) {
            TNotaroDatei datei;
            edit(datei);
            bytes = Serialised(datei);
        } else {
            bytes = SerialisedFile(dataFile, edit);
        }
        TTolvaneRecoveryFile::Write(CopyOf(dataFile), header, bytes);
    }
    std::vector<TMessageBoxRecorder::TShown> Questions() const {
        std::vector<TMessageBoxRecorder::TShown> found;
        for (const auto& shown : Boxes.Shown()) {
            if (shown.Caption == kCaption && shown.Buttons == (QMessageBox::Yes | QMessageBox::No)) {
                found.push_back(shown);
            }
        }
        return found;
    }

private:
    QByteArray FPreviousState;
};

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
    const std::vector<unsigned char> onDisk = ReadFileBytes(fileName);
    TMainForm form(Q(fileName));
    EXPECT_TRUE(StateEntries().empty());
    EditAndWaitForCopy(form, 42);

    const TTolvaneRecoveryContent copy = TTolvaneRecoveryFile::Read(CopyOf(fileName));
    EXPECT_EQ(copy.Header.DataFile, fileName);
    EXPECT_EQ(copy.Header.ChangedAtMs, QDateTime(QDate(2025, 12, 5), QTime(9, 30)).toMSecsSinceEpoch());
    EXPECT_EQ(copy.Header.Stamp, TTolvaneFileStamp::Of(fileName));
    EXPECT_EQ(copy.Document, Serialised(*NotaroDatei));
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(ReadFileBytes(fileName), onDisk); // nothing reaches the file until it is saved
    EXPECT_EQ(ModeOf(CopyOf(fileName)), 0600u);
    EXPECT_EQ(ModeOf(StateFolder()), 0700u);
    EXPECT_GT(form.Recovery()->LastSnapshotTime().count(), 0);
}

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
             dialogs.Answer(Q(other));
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
             form.OpenFile(Q(other));
         },
         false},
        {"normal end, Nein",
         [](TMainForm& form, TMessageBoxRecorder& boxes, TFileDialogRecorder&, const std::string&) {
             boxes.Answer(QMessageBox::No);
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
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        const std::string other = WriteDataFile(File("5b.ntz"), [](TNotaroDatei& d) { d.Mandant = 2; });
        {
            TMainForm form(Q(fileName));
            form.show();
            EditAndWaitForCopy(form, 42);
            ASSERT_TRUE(std::filesystem::exists(CopyOf(fileName)));
            c.act(form, Boxes, Dialogs, other);
            form.Recovery()->WaitForWrite();
            EXPECT_TRUE(StateEntries().empty()) << (StateEntries().empty() ? "" : StateEntries().front());
            TNotaroDatei written;
            written.LoadFromFile(fileName);
            EXPECT_EQ(written.Mandant, c.saved ? 42 : 1);
        }
        // Nothing is left for the next start to offer.
        Boxes.Clear();
        TMainForm again(Q(fileName));
        EXPECT_TRUE(Questions().empty());
    }
}

TEST_F(Recovery, ACopyLeftByACrashIsOfferedWithItsTimeAndRestoredOverTheFile) {
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool changedOnDiskSince;
    } cases[] = {
        {"Wiederherstellen", QMessageBox::Yes, false},
        {"Verwerfen", QMessageBox::No, false},
        {"Wiederherstellen, the file changed since", QMessageBox::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
        LeaveCopy(fileName, [](TNotaroDatei& d) { d.Mandant = 9; });
        const std::vector<unsigned char> copied = TTolvaneRecoveryFile::Read(CopyOf(fileName)).Document;
        if (c.changedOnDiskSince) {
            WriteDataFile(fileName, [](TNotaroDatei& d) { d.Mandant = 3; });
        }
        const std::vector<unsigned char> onDisk = ReadFileBytes(fileName);
        Boxes.Clear();
        Boxes.Answer(c.answer);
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
            EXPECT_EQ(NotaroDatei->Dateiname, fileName);
            EXPECT_EQ(form.StatusText(), Q(fileName));
            EXPECT_EQ(ReadFileBytes(fileName), onDisk);
            if (c.answer == QMessageBox::Yes) {
                EXPECT_EQ(Serialised(*NotaroDatei), copied);
                EXPECT_TRUE(NotaroDatei->Geaendert);
                EXPECT_TRUE(std::filesystem::exists(CopyOf(fileName))); // still protects the restored changes
                Trigger(form, "cmdDateiSpeichern");
                EXPECT_EQ(ReadFileBytes(fileName), copied);
            } else {
                EXPECT_EQ(Serialised(*NotaroDatei), onDisk);
                EXPECT_FALSE(NotaroDatei->Geaendert);
            }
            EXPECT_TRUE(StateEntries().empty());
        }
    }
}

TEST_F(Recovery, ACopyThatHoldsNothingNewIsRemovedUnasked) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    LeaveCopy(fileName, [](TNotaroDatei&) {});
    TMainForm form(Q(fileName));
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(StateEntries().empty());
}

TEST_F(Recovery, TheCopyOfANotaroStillRunningIsLeftToIt) {
    const std::string fileName = WriteDataFile(File("5a.ntz"), [](TNotaroDatei& d) { d.Mandant = 1; });
    LeaveCopy(fileName, [](TNotaroDatei& d) { d.Mandant = 9; });
    const std::vector<unsigned char> copy = ReadFileBytes(CopyOf(fileName));
    TTolvaneRecoveryFile running; // another Notaro that has the file open and is typing
    ASSERT_TRUE(running.Acquire(CopyOf(fileName)));
    {
        TMainForm form(Q(fileName));
        EXPECT_TRUE(Questions().empty());
        EXPECT_EQ(NotaroDatei->Mandant, 1);
        // Its own changes cannot take the other's copy.
        form.Recovery()->SetDelays(20ms, 200ms, 5ms);
        NotaroDatei->Mandant = 5;
        NotaroDatei->MarkGeaendert();
        QTest::qWait(300);
        EXPECT_EQ(form.Recovery()->CurrentPath(), "");
    }
    EXPECT_EQ(ReadFileBytes(CopyOf(fileName)), copy);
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
        WriteFileBytes(CopyOf(fileName), bytes);
        Boxes.Clear();
        {
            TMainForm form(Q(fileName));
            EXPECT_TRUE(Questions().empty());
            ASSERT_EQ(Boxes.Shown().size(), 1u);
            EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Warning);
            EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QStringLiteral("kann nicht gelesen werden")));
            EXPECT_EQ(NotaroDatei->Mandant, 1);
            EXPECT_FALSE(NotaroDatei->Geaendert);
            EXPECT_EQ(NotaroDatei->Dateiname, fileName);
            const std::vector<std::string> entries = StateEntries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_NE(entries[0].find(".ntr.beschaedigt-"), std::string::npos);
            EXPECT_TRUE(Boxes.Shown()[0].Text.contains(Q(entries[0])));
            EXPECT_EQ(ReadFileBytes(StateFolder() + "/" + entries[0]), bytes); // kept as it was
            // Later changes get a copy of their own (with its lock) and leave it alone.
            EditAndWaitForCopy(form, 5);
            EXPECT_EQ(StateEntries().size(), 3u);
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
                d.WeitereDaten = false;
            }
        });
        Boxes.Clear();
        const auto answer = AnswerPasswordDialog(c.typed, true);
        TMainForm form(Q(fileName));
        EXPECT_EQ(answer->Shown, c.passwordAsked);
        EXPECT_EQ(Questions().size(), c.offered ? 1u : 0u);
        EXPECT_EQ(NotaroDatei->Mandant, c.offered ? 9 : (c.fileProtected ? -1 : 1));
        if (!c.offered) {
            ASSERT_FALSE(Boxes.Shown().empty());
            EXPECT_TRUE(Boxes.Shown().front().Text.startsWith(QStringLiteral("Sie haben ein falsches Kennwort")));
            // The copy is not lost: it stays where it was when the file itself was refused, else it is kept
            // aside.
            const std::vector<std::string> entries = StateEntries();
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
    LeaveCopy({}, [](TNotaroDatei& d) { d.Signatur = "Entwurf"; });
    Boxes.Answer(QMessageBox::Yes);
    TMainForm form;
    const auto questions = Questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].Text.contains(QStringLiteral("neues Dokument ohne Datei")));
    EXPECT_EQ(NotaroDatei->Signatur, "Entwurf");
    EXPECT_TRUE(NotaroDatei->Dateiname.empty());
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_TRUE(form.StatusText().isEmpty());
}

// The real program, killed with SIGKILL after it entered marks, and started again.
TEST_F(Recovery, AKilledProgramsMarksComeBackByteForByte) {
    TNotaroDatei school;
    TSampleOptions options;
    options.Klassen = 3;
    options.SchuelerProKlasse = 10;
    options.KurseProSchueler = 4;
    FillSampleSchool(school, options);
    school.Dateiname = File("Schule.ntz");
    school.SaveToFile();
    const std::vector<unsigned char> original = ReadFileBytes(school.Dateiname);
    const std::string expected = File("erwartet.bin");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), Q(File("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RECOVERY_CRASH_HELPER), {Q(school.Dateiname), Q(expected), Q(File("settings"))});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    const std::vector<unsigned char> edited = ReadFileBytes(expected);
    ASSERT_FALSE(edited.empty());
    ASSERT_NE(edited, original);
    EXPECT_EQ(ReadFileBytes(school.Dateiname), original); // the killed program never saved

    Boxes.Answer(QMessageBox::Yes);
    TMainForm form(Q(school.Dateiname));
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Serialised(*NotaroDatei), edited);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(ReadFileBytes(school.Dateiname), original);
    Trigger(form, "cmdDateiSpeichern");
    EXPECT_EQ(ReadFileBytes(school.Dateiname), edited);
    EXPECT_TRUE(StateEntries().empty());
}

} // namespace
