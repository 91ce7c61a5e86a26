/*
 * Tests the command-line tool by calling RunNotaroTool in the same process and collecting its exit
 * code and both output streams. They cover deterministic sample files that resave byte for byte,
 * the figures reported by info, the first difference found by check, and the exit codes: 0 for
 * success, 1 for a difference, 2 for bad input and 64 for usage errors. The tests also check that
 * hash and new match what the file stores, and that a save killed halfway in a forked child is
 * completed by the next tool run and reported exactly once on stderr.
 */
#include "common/StateFolder.h"
#include "common/TempDir.h"
#include "model/Fixtures.h"

#include "NotaroTool.h"
#include "model/NotaroDatei.h"
#include "persistence/SaveFault.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One run of the tool: its exit code with everything it wrote to standard output and to standard
// error.
struct Result {
    int Code;
    std::string Out;
    std::string Err;
};

Result Tool(std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunNotaroTool(arguments, out, err);
    return {code, out.str(), err.str()};
}

// For each seed, a sample must pass check and must resave to identical bytes. The same seed is
// then expected to reproduce the same file, and a different seed to give a different one.
TEST(NotaroTool, SampleSchoolsRoundTripByteForByte) {
    TempDir dir;
    for (const char* seed : {"1", "2", "77"}) {
        const std::string file = dir.File(std::string("schule") + seed + ".ntz");
        const std::string copy = dir.File(std::string("kopie") + seed + ".ntz");
        ASSERT_EQ(Tool({"sample", file, "--classes", "4", "--pupils", "6", "--courses", "5", "--seed", seed}).Code, 0);
        const Result check = Tool({"check", file});
        EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
        EXPECT_EQ(check.Out, "OK\n");
        ASSERT_EQ(Tool({"resave", file, copy}).Code, 0);
        EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(file)) << "seed " << seed;
    }
    const std::string again = dir.File("nochmal.ntz");
    Tool({"sample", again, "--classes", "4", "--pupils", "6", "--courses", "5", "--seed", "2"});
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(dir.File("schule2.ntz"))) << "the same seed, the same file";
    EXPECT_NE(ReadFileBytes(again), ReadFileBytes(dir.File("schule1.ntz")));
}

TEST(NotaroTool, SampleSchoolIsRealisticEnoughToTryTheProgram) {
    TempDir dir;
    const std::string file = dir.File("schule.ntz");
    // With 9 classes of 10 pupils and 12 courses each, the file must hold 9 × 10 = 90 pupils and
    // 90 × 12 = 1080 courses.
    ASSERT_EQ(
        Tool({"sample", file, "--classes", "9", "--pupils", "10", "--courses", "12", "--password", "Geheim€"}).Code, 0);
    TNotaroDatei datei;
    datei.LoadFromFile(file);
    EXPECT_EQ(datei.Schueler.Count(), 90);
    EXPECT_EQ(datei.CountKurse(), 1080);
    EXPECT_TRUE(datei.KennwortAbfragen());
    // The hash is compared with the password whose last character is given as the single byte
    // shown, so the tool converts the UTF-8 argument before hashing.
    EXPECT_TRUE(SameKennwortHash(datei.KennwortHash, HashKennwort("Geheim\x80")));
    std::set<std::int32_t> typen;
    for (const TNote* note : datei.Noten) {
        typen.insert(note->Typ);
    }
    EXPECT_EQ(typen, (std::set<std::int32_t>{0, 1, 2}));
    std::set<std::int32_t> notentypen;
    bool umlaut = false;
    int mitBemerkungen = 0;
    for (const TSchueler* s : datei.Schueler) {
        notentypen.insert(datei.Klassen.FindByID(s->KlasseID)->Notentyp);
        umlaut = umlaut || s->Nachname.view().find_first_of("\xE4\xF6\xFC\xDF") != std::string_view::npos;
        mitBemerkungen += s->Bemerkungen.Count() > 0 ? 1 : 0;
        for (const TKurs* k : s->Kurse) {
            // Every mark a course refers to must exist and must fit the mark type of the pupil's
            // class; 0 means no mark.
            for (const std::int32_t id : {k->Note1, k->Note2, k->Endnote1}) {
                if (id > 0) {
                    const TNote* note = datei.Noten.FindByID(id);
                    ASSERT_NE(note, nullptr);
                    EXPECT_TRUE(note->PasstZuNotentyp(datei.Klassen.FindByID(s->KlasseID)->Notentyp));
                }
            }
        }
    }
    EXPECT_EQ(notentypen, (std::set<std::int32_t>{0, 1}));
    EXPECT_TRUE(umlaut);
    EXPECT_GT(mitBemerkungen, 0);
    EXPECT_GT(datei.CountOffeneNoten(), 0);
    EXPECT_GT(datei.Zeugnisbemerkungen.Count(), 0);
}

TEST(NotaroTool, InfoReportsTheFiguresOfAFile) {
    TempDir dir;
    const std::string file = dir.File("voll.ntz");
    WriteFileBytes(file, FullDocumentImage().Data);
    const Result json = Tool({"info", file, "--json"});
    EXPECT_EQ(json.Code, 0);
    // Two pupils with two courses each; 7 marks per course, columns visible where col % 3 != 0 (Note2, Note3,
    // Note5, Endnote1); the zero marks are the second course's first mark (Note1, hidden) only.
    EXPECT_EQ(json.Out, "{\"version\":8,\"mandant\":4711,\"signatur\":\"Signatur ß\",\"signatur_id\":-12,"
                        "\"zeitraum\":\"Zeitraum\",\"zeitraum_id\":20261,\"classes\":2,\"pupils\":2,\"courses\":4,"
                        "\"missing_marks\":0,\"password_protected\":false}\n");

    TNotaroDatei datei;
    datei.LoadFromFile(file);
    // Clearing one visible mark makes exactly one mark missing, and the password flags switch
    // protection on.
    datei.Schueler.Items(0)->Kurse.Items(0)->Note2 = 0;
    datei.WeitereDaten = true;
    datei.KeinKennwort = false;
    datei.Signatur = "\"zitat\"\x81";
    datei.Dateiname = file;
    datei.SaveToFile();
    const Result changed = Tool({"info", file, "--json"});
    // The quotes must be backslash-escaped, and the byte above 0x7F must come out as a two-byte
    // UTF-8 sequence.
    EXPECT_NE(changed.Out.find("\"signatur\":\"\\\"zitat\\\"\xC2\x81\""), std::string::npos) << changed.Out;
    EXPECT_NE(changed.Out.find("\"missing_marks\":1,\"password_protected\":true}"), std::string::npos) << changed.Out;

    const Result text = Tool({"info", file});
    EXPECT_NE(text.Out.find("Fehlende Noten:  1\n"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("Kennwortschutz:  ja\n"), std::string::npos) << text.Out;
}

TEST(NotaroTool, CheckFindsTheFirstDifference) {
    TempDir dir;
    const std::string file = dir.File("anhang.ntz");
    auto bytes = NewDocumentImage().Data;
    // The appended byte lies just past the new-document image. The resaved image ends there, so
    // the first difference is at offset 168, the image's size.
    bytes.push_back(0);
    WriteFileBytes(file, bytes);
    const Result result = Tool({"check", file});
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Out.find("Unterschied ab Byte 168"), std::string::npos) << result.Out;
}

TEST(NotaroTool, ExitCodesTellUsageFromBadInput) {
    TempDir dir;
    const std::string missing = dir.File("fehlt.ntz");
    const std::string cut = dir.File("kurz.ntz");
    WriteFileBytes(cut, std::vector<unsigned char>(100, 0));
    const std::string good = dir.File("gut.ntz");
    WriteFileBytes(good, NewDocumentImage().Data);
    const std::string fifo = dir.File("pipe.ntz");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = dir.File("riesig.ntz");
    WriteFileBytes(huge, NewDocumentImage().Data);
    // One byte above the limit, so the file is rejected by its size alone.
    ASSERT_EQ(::truncate(huge.c_str(), TNotaroDatei::MaxDateigroesse + 1), 0); // sparse
    struct Case {
        std::vector<std::string> Arguments;
        int Code;
        std::string Message;
    };
    // Each case gives its arguments, the expected exit code, and a piece of text that stderr must
    // contain.
    const Case cases[] = {
        {{}, 64, "Aufruf:"},
        {{"zaubern"}, 64, "Unbekannter Befehl: zaubern"},
        {{"info"}, 64, "info erwartet genau eine Datei."},
        {{"info", cut, "--xml"}, 64, "Unbekannte Option: --xml"},
        {{"sample", dir.File("x.ntz"), "--pupils", "viele"}, 64, "Ungültiger Wert für --pupils"},
        {{"sample", dir.File("x.ntz"), "--seed"}, 64, "fehlt der Wert"},
        {{"resave", cut}, 64, "Falsche Anzahl"},
        {{"info", missing}, 2, "kann nicht geöffnet werden"},
        {{"check", cut}, 2, "Stream-Lesefehler"},
        {{"resave", cut, dir.File("y.ntz")}, 2, "kann nicht gelesen werden"},
        {{"new", dir.File("ordner/fehlt/z.ntz")}, 2, "kann nicht erstellt werden"},
        {{"hash", "Łódź"}, 2, "U+0141"},
        {{"check", fifo}, 2, "sondern eine benannte Pipe (FIFO)."},
        {{"info", fifo}, 2, "sondern eine benannte Pipe (FIFO)."},
        {{"check", "/dev/zero"}, 2, "sondern ein Gerät."},
        {{"resave", "/dev/null", dir.File("y.ntz")}, 2, "sondern ein Gerät."},
        {{"resave", good, "/dev/null"}, 2, "kann nicht gespeichert werden. Der Name bezeichnet keine"},
        {{"check", huge}, 2, "größer als 1 GiB"},
        {{"info", huge}, 2, "größer als 1 GiB"},
        {{"new", fifo}, 2, "Datei \"" + fifo + "\" kann nicht gespeichert werden. Der Name bezeichnet keine"},
        {{"new", "/dev/null"},
         2,
         "kann nicht gespeichert werden. Der Name bezeichnet keine gewöhnliche Datei, "
         "sondern ein Gerät."},
    };
    for (const auto& c : cases) {
        const Result result = Tool(c.Arguments);
        EXPECT_EQ(result.Code, c.Code) << result.Err;
        EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
    }
    // No failed resave may leave a target file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("y.ntz")));
}

TEST(NotaroTool, HashAndNewMatchWhatTheFileStores) {
    EXPECT_EQ(Tool({"hash", "abc"}).Out, "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc\n");
    EXPECT_EQ(Tool({"hash", "€"}).Out, Tool({"hash", "\xE2\x82\xAC"}).Out);
    TempDir dir;
    const std::string file = dir.File("leer.ntz");
    EXPECT_EQ(Tool({"new", file}).Code, 0);
    EXPECT_EQ(ReadFileBytes(file), NewDocumentImage().Data);
}

// A save of a file with two names (written in place) killed half way: whatever opens the file next completes
// the save first and says so where the output is not disturbed.
TEST(NotaroTool, AnInterruptedSaveIsCompletedBeforeTheFileIsReadAndToldOnTheSide) {
    // The file gets a second hard name, so the save writes in place. The child is expected to be
    // killed by a signal during that write, and the parent checks this with WIFSIGNALED. _exit
    // would only be reached if the save finished.
    const TestStateFolder state;
    TempDir dir;
    const std::string file = dir.File("schule.ntz");
    ASSERT_EQ(Tool({"sample", file, "--classes", "3", "--pupils", "5", "--courses", "4"}).Code, 0);
    ASSERT_EQ(::link(file.c_str(), dir.File("zweiter Name.ntz").c_str()), 0);
    TNotaroDatei datei;
    datei.LoadFromFile(file);
    datei.Mandant = 4711;
    const pid_t child = ::fork();
    if (child == 0) {
        SetSaveFault(TSaveFault{TSaveStage::InPlace, 200, true});
        datei.SaveToFile();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const Result info = Tool({"info", file, "--json"});
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_NE(info.Out.find("\"mandant\":4711"), std::string::npos) << info.Out;
    EXPECT_EQ(info.Err, "notaro-tool: Das letzte Speichern der Datei \"" + file +
                            "\" wurde unterbrochen. Notaro hat es jetzt abgeschlossen: Die Datei enthält, was damals "
                            "gespeichert wurde.\n");
    // The second run finds nothing left to complete and writes nothing to stderr.
    const Result again = Tool({"check", file});
    EXPECT_EQ(again.Code, 0);
    EXPECT_EQ(again.Err, "") << "told once";
}

} // namespace
