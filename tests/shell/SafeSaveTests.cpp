// The program's side of a file that always survives: a save interrupted by a crash is completed when the file
// is opened, and the teacher is told; a file name that is not UTF-8 opens and saves under its own bytes; the
// system's errors read in German.

#include "ShellFixture.h"

#include "persistence/SaveFault.h"
#include "shell/DocumentPreload.h"
#include "shell/FileName.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "ui/Command.h"

#include <QAction>

#include <filesystem>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class SafeSave : public TShellTest {};

// Loads the file afresh into a document of its own, so the result shows what is on disk, not what
// the open document holds.
std::int32_t MandantInFile(const std::string& fileName) {
    TNotaroDatei datei;
    datei.LoadFromFile(fileName);
    return datei.Mandant;
}

// The file with Mandant 1, saved with Mandant 2 by a program that is killed by `fault`. The file has a second
// name, so that the save writes it in place.
std::string InterruptedSave(const std::string& fileName, const TSaveFault& fault) {
    // The loop reuses one name, so what an earlier case left behind is removed first;
    // create_hard_link fails when its target already exists.
    std::filesystem::remove(fileName);
    std::filesystem::remove(fileName + ".zweiter Name");
    WriteDataFile(fileName, [](TNotaroDatei& d) { d.Mandant = 1; });
    // Both names share one file, so the checks on the second name below pass only if saving
    // rewrites the file itself instead of putting a new file under the first name.
    std::filesystem::create_hard_link(fileName, fileName + ".zweiter Name");
    TNotaroDatei datei;
    datei.LoadFromFile(fileName);
    datei.Mandant = 2;
    // The child saves with the fault set, so the fault ends the child at the chosen stage while
    // the parent, and the test, go on; _exit keeps the child from running the parent's cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        SetSaveFault(fault);
        datei.SaveToFile();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal end through _exit(0) would mean the fault never struck and the case tests nothing.
    EXPECT_TRUE(WIFSIGNALED(status));
    return fileName;
}

TEST_F(SafeSave, OpeningAFileWhoseSaveWasInterruptedMendsItTellsTheTeacherAndAsksNothingAtTheNextSave) {
    const QString completed = QStringLiteral("Das letzte Speichern der Datei \"%1\" wurde unterbrochen. Notaro hat es "
                                             "jetzt abgeschlossen: Die Datei enthält, was damals gespeichert wurde.");
    const QString discarded = QStringLiteral("Das letzte Speichern der Datei \"%1\" wurde unterbrochen, bevor die "
                                             "Datei verändert wurde. Sie enthält den Stand vor diesem Speichern.");
    const struct {
        const char* name;
        bool preloaded;
        TSaveFault fault;
        std::int32_t mandant;
        // A reference to completed or discarded, both of which outlive the loop.
        const QString& text;
    } cases[] = {
        {"opened, killed while writing the file", false, {TSaveStage::InPlace, 40, true}, 2, completed},
        {"read at start, killed while writing the file", true, {TSaveStage::InPlace, 40, true}, 2, completed},
        {"opened, killed while writing the journal", false, {TSaveStage::Journal, 40, true}, 1, discarded},
        {"read at start, killed while writing the journal", true, {TSaveStage::Journal, 40, true}, 1, discarded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = InterruptedSave(File("schule.ntz"), c.fault);
        Boxes.Clear();
        std::unique_ptr<TMainForm> form;
        // Both ways of opening must mend the file: read ahead at start, and opened from a running
        // window.
        if (c.preloaded) {
            TDocumentPreload::Start(fileName);
            form = std::make_unique<TMainForm>(Q(fileName));
        } else {
            form = std::make_unique<TMainForm>();
            form->OpenFile(Q(fileName));
        }
        ASSERT_EQ(Boxes.Shown().size(), 1U);
        EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Hinweis"));
        EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Information);
        EXPECT_EQ(Boxes.Shown()[0].Text, c.text.arg(Q(fileName)));
        EXPECT_EQ(NotaroDatei->Dateiname, fileName);
        EXPECT_EQ(NotaroDatei->Mandant, c.mandant);

        // The completion was the program's own doing, not someone else's change of the file.
        Boxes.Clear();
        NotaroDatei->Mandant = 3;
        NotaroDatei->Geaendert = true;
        form->findChild<QAction*>(QStringLiteral("cmdDateiSpeichern"))->trigger();
        // The streamed text is built only when the check fails, and then at least one box exists.
        EXPECT_TRUE(Boxes.Shown().empty()) << Boxes.Shown()[0].Text.toStdString();
        EXPECT_EQ(MandantInFile(fileName), 3);
        // Mandant 3 under the second name shows this save, too, wrote in place.
        EXPECT_EQ(MandantInFile(fileName + ".zweiter Name"), 3);
    }
}

TEST_F(SafeSave, AFileNameThatIsNotUtf8OpensFromTheCommandLineAndIsSavedUnderItsOwnBytes) {
    // Byte sequences, most of them not valid UTF-8; each must come back unchanged through decode
    // and encode.
    const std::string bytes[] = {
        "/tmp/caf\xE9.ntz",     // Latin-1
        "/tmp/caf\xC3\xA9.ntz", // UTF-8
        "a\xFF\xFE"
        "b",
        "\xC0\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xE2\x82",
        "\xF0\x9F\x98\x80 ok",
    };
    for (const std::string& name : bytes) {
        EXPECT_EQ(EncodeFileName(DecodeFileName(name)), name);
    }
    // Valid UTF-8 decodes to the ordinary text, and that text encodes back to the same bytes.
    EXPECT_EQ(DecodeFileName("/tmp/caf\xC3\xA9.ntz"), QStringLiteral("/tmp/café.ntz"));
    EXPECT_EQ(EncodeFileName(QStringLiteral("/tmp/café.ntz")), "/tmp/caf\xC3\xA9.ntz");

    const std::string fileName = WriteDataFile(File("caf\xE9.ntz"), [](TNotaroDatei& d) { d.Mandant = 5; });
    // The name arrives decoded, as the command line would give it; encoding the start file must
    // give back the bytes on disk.
    const QString start = StartFileFromArguments({QStringLiteral("notaro"), DecodeFileName(fileName)});
    EXPECT_EQ(EncodeFileName(start), fileName);
    TMainForm form(start);
    EXPECT_TRUE(Boxes.Shown().empty()) << Boxes.Shown()[0].Text.toStdString();
    EXPECT_EQ(NotaroDatei->Dateiname, fileName);
    EXPECT_EQ(NotaroDatei->Mandant, 5);

    NotaroDatei->Mandant = 6;
    NotaroDatei->Geaendert = true;
    form.findChild<QAction*>(QStringLiteral("cmdDateiSpeichern"))->trigger();
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(MandantInFile(fileName), 6);
    // No file may appear under the name that a lossy conversion of the Latin-1 byte would produce.
    EXPECT_FALSE(std::filesystem::exists(File("caf\xEF\xBF\xBD.ntz"))) << "no file under a mangled name";
}

TEST_F(SafeSave, AnErrorOfTheSystemIsShownInGerman) {
    // The path given as the error's text is kept and shown in parentheses after the German message
    // for the error code.
    RunCommand([] { throw std::system_error(EACCES, std::generic_category(), "/home/lehrer/5a.ntz"); });
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Keine Berechtigung für diesen Zugriff. (/home/lehrer/5a.ntz)"));
}

} // namespace
