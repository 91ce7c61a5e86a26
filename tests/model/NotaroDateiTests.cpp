/*
 * Checks how the whole document is read and written. At byte level, saved output is compared with
 * the hand-built images from Fixtures, and a loaded image must be written back unchanged. At file
 * level, any failure must leave the loaded document as it was, and saving must respect file and
 * folder permissions. Saving writes in place when it has to, and the next read completes a save
 * that was interrupted. Names that are not regular files, and files that are too large, are
 * refused. The fixture loads a good file and then makes unsaved changes, so any side effect of a
 * failing call becomes visible.
 */
#include "Fixtures.h"
#include "common/AllocationProbe.h"
#include "common/FileSizeLimit.h"
#include "common/StateFolder.h"
#include "common/TempDir.h"
#include "common/Unprivileged.h"

#include "model/NotaroDatei.h"
#include "persistence/SaveFault.h"
#include "persistence/Stream.h"
#include "persistence/TolvaneFiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serialises any persistent object, whether a whole document, a pupil or a list, into memory with
// the document's buffer size, and returns the bytes.
std::vector<unsigned char> Save(TTolvanePersistent& object) {
    TMemoryStream stream;
    object.SaveToStream(stream, TNotaroDatei::DateiPuffer);
    return stream.Bytes();
}

// Reads an object from the image bytes through the same buffered stream path as a file load.
void Load(TTolvanePersistent& object, const ByteImage& image) {
    TMemoryStream stream(image.Data);
    object.LoadFromStream(stream, TNotaroDatei::DateiPuffer);
}

// Returns the raw bit pattern, because a NaN never compares equal with == and only its bits show
// that the payload survived.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(NotaroDatei, NewDocumentIsThe168ByteFile) {
    TNotaroDatei datei;
    const auto bytes = Save(datei);
    EXPECT_EQ(bytes.size(), 168U);
    // Compared as hex so a mismatch shows the offset where the layouts part.
    EXPECT_EQ(Hex(bytes), Hex(NewDocumentImage().Data));
}

TEST(NotaroDatei, NewPupilIs180BytesAndReadsBackItsDefaults) {
    TSchueler neu;
    EXPECT_EQ(Hex(Save(neu)), Hex(NewPupilImage().Data));
    TSchuelerListe liste;
    liste.Add(std::make_unique<TSchueler>());
    // In a list each pupil costs 184 bytes, 4 more than alone, plus the 4-byte count: the list
    // writes a 4-byte value before each element.
    EXPECT_EQ(Save(liste).size(), 4U + 184U);

    TSchueler back;
    // Fields are preset to other values so the test proves loading overwrites them with the file's
    // defaults.
    back.Nachname = "x";
    back.Gruppe = 5;
    Load(back, NewPupilImage());
    EXPECT_EQ(back.Nachname, "");
    EXPECT_EQ(back.Gruppe, -1);
    EXPECT_EQ(back.Geburtsdatum, KeinDatum);
    EXPECT_EQ(back.Kennbuchstabe, (std::array<unsigned char, 2>{1, 'M'}));
    EXPECT_EQ(back.Zahl1, -1.0F);
    EXPECT_EQ(back.Unterrichtstage, -1);
}

// Every fixture field holds a distinct value, so a field read from the wrong offset shows up. Odd
// Boolean bytes and NaN payloads must come back exactly when the document is saved again.
TEST(NotaroDatei, FullFileReadsIntoTheRightFieldsAndWritesBackByteForByte) {
    const ByteImage image = FullDocumentImage();
    TNotaroDatei datei;
    Load(datei, image);

    EXPECT_EQ(datei.Wert1, 1234);
    // The raw byte 3 is kept and not reduced to 1, which the byte-exact save below needs.
    EXPECT_EQ(datei.KeinKennwort.Raw, 3);
    // The 20 hash bytes follow the flag, and the fixture set each one to 0xA0 plus its index.
    EXPECT_EQ(datei.KennwortHash[19], 0xA0 + 19);
    ASSERT_EQ(datei.Klassen.Count(), 2);
    EXPECT_EQ(datei.Klassen.Items(1)->Name, "Q1");
    EXPECT_EQ(datei.Klassen.Items(1)->Notentyp, 1);
    ASSERT_EQ(datei.Schueler.Count(), 2);
    const TSchueler& s = *datei.Schueler.Items(1);
    EXPECT_EQ(s.ID, 1001);
    EXPECT_EQ(s.KlasseID, 101);
    EXPECT_EQ(s.Mitarbeit, 901);
    EXPECT_EQ(s.Verhalten, 902);
    EXPECT_EQ(s.Gruppe, 1) << "read from the end of the pupil";
    EXPECT_EQ(s.Fehlstunden, 11);
    EXPECT_EQ(s.FehltageU, 14);
    EXPECT_EQ(s.Nachname, "M\xFC"
                          "ller");
    EXPECT_EQ(s.Vorname, "J\xFCrgen");
    EXPECT_EQ(s.Unterrichtstage, 190);
    EXPECT_EQ(s.Versaeumnisse, 4);
    EXPECT_EQ(s.Datum1, 1.0);
    EXPECT_EQ(s.Datum3, 3.0);
    EXPECT_EQ(s.Zahl2, 2.25F);
    // A signalling NaN keeps its exact bits through loading.
    EXPECT_EQ(Bits(s.Zahl1), 0x7F800001U);
    ASSERT_EQ(s.Bemerkungen.Count(), 2);
    EXPECT_EQ(s.Bemerkungen.Items(1)->Position, -20);
    EXPECT_EQ(s.Bemerkungen.Items(1)->Kuerzel, "K\x9D");
    ASSERT_EQ(s.Kurse.Count(), 2);
    const TKurs& k = *s.Kurse.Items(0);
    EXPECT_EQ(k.ID, 5);
    EXPECT_EQ(k.Name, "Mathematik");
    EXPECT_EQ(k.Fachstatus, "schriftl.");
    EXPECT_EQ(k.Note1, 1);
    EXPECT_EQ(k.Endnote2, 7);
    EXPECT_EQ(k.Unterrichtsart, "LK");
    EXPECT_EQ(k.Merkmal, "bili\x81");
    EXPECT_EQ(k.Position, 3);
    EXPECT_EQ(k.Kursnummer, 2);
    EXPECT_EQ(k.OhneKursnummer.Raw, 2);
    EXPECT_EQ(k.Tutor, "Hr. T\xFCtor");
    EXPECT_EQ(k.Fachlehrer, "Fr. Lehrer");
    EXPECT_EQ(datei.Noten.Items(2)->ID, 901);
    EXPECT_EQ(datei.Noten.Items(1)->Typ, 1);
    // The fixture wrote the five catalogues with texts "Eintrag 0" to "Eintrag 4", and
    // Abschlussarten receives the last one.
    EXPECT_EQ(datei.Abschlussarten.Items(0)->Text1, "Eintrag 4");
    EXPECT_EQ(datei.Mandant, 4711);
    EXPECT_EQ(datei.SignaturID, -12);
    EXPECT_EQ(datei.ZeitraumID, 20261);
    EXPECT_EQ(datei.Signatur, "Signatur \xDF");
    EXPECT_EQ(datei.VisibleCols.Note2.Caption, "Klausur");
    EXPECT_FALSE(datei.VisibleCols.Note1.Visible);
    // The fixture wrote col % 3 as the visibility byte, so Note1, Note2 and Note3 hold 0, 1 and 2.
    EXPECT_EQ(datei.VisibleCols.Note2.Visible.Raw, 1);
    EXPECT_EQ(datei.VisibleCols.Note3.Visible.Raw, 2);
    EXPECT_FALSE(datei.PositionEditierbar);
    EXPECT_EQ(datei.MerkmalEditierbar.Raw, 5);
    EXPECT_TRUE(datei.WeitereDaten) << "stored before WeitereDatenGruppe1";
    EXPECT_FALSE(datei.WeitereDatenGruppe1);

    // The flag is set first so that clearing it can be seen.
    datei.Geaendert = true;
    EXPECT_EQ(Hex(Save(datei)), Hex(image.Data));
    EXPECT_FALSE(datei.Geaendert) << "writing clears the modified flag";
}

// Version 7 is read with the same layout and its number is kept. The two bytes after the end are
// neither rejected nor written back.
TEST(NotaroDatei, ReadsOtherVersionsWithTheSameLayoutAndIgnoresTrailingBytes) {
    ByteImage image = FullDocumentImage(7);
    const auto exact = image.Data;
    image.Bytes({0xDE, 0xAD});
    TNotaroDatei datei;
    Load(datei, image);
    EXPECT_EQ(datei.Version, 7);
    EXPECT_EQ(Hex(Save(datei)), Hex(exact));
}

class NotaroDateiFile : public ::testing::Test {
protected:
    // A loaded document with unsaved changes, to see that failures leave it alone.
    void SetUp() override {
        // After loading, Mandant and Geaendert are changed so the document holds unsaved state
        // that no failure may touch.
        WriteFileBytes(Good, FullDocumentImage().Data);
        Datei.LoadFromFile(Good);
        Datei.Mandant = 99;
        Datei.Geaendert = true;
    }
    // What every failing load or save must leave as it was: name, unsaved value, modified flag and
    // pupils.
    void ExpectUntouched() {
        EXPECT_EQ(Datei.Dateiname, Good);
        EXPECT_EQ(Datei.Mandant, 99);
        EXPECT_TRUE(Datei.Geaendert);
        EXPECT_EQ(Datei.Schueler.Count(), 2);
    }
    TestStateFolder State; // a file written in place keeps its journal there
    TempDir Dir;
    std::string Good = Dir.File("gut.ntz");
    TNotaroDatei Datei;
};

// A successful load replaces everything: name, flag, lists, Mandant back to -1 and the column
// captions.
TEST_F(NotaroDateiFile, LoadingTakesOverTheWholeFile) {
    const std::string other = Dir.File("neu.ntz");
    WriteFileBytes(other, NewDocumentImage().Data);
    Datei.LoadFromFile(other);
    EXPECT_EQ(Datei.Dateiname, other);
    EXPECT_FALSE(Datei.Geaendert);
    EXPECT_EQ(Datei.Schueler.Count(), 0);
    EXPECT_EQ(Datei.Mandant, -1);
    EXPECT_EQ(Datei.VisibleCols.Note2.Caption, "");
}

TEST_F(NotaroDateiFile, AFileCutShortAnywhereLeavesTheDocumentAsItWas) {
    const auto full = FullDocumentImage().Data;
    const std::string cut = Dir.File("kurz.ntz");
    // Each prefix from 0 bytes up to one byte short must fail with a read error that names the
    // file. ASSERT stops at the first wrong message instead of repeating it for every length.
    for (std::size_t length = 0; length < full.size(); ++length) {
        WriteFileBytes(cut, std::vector<unsigned char>(full.begin(), full.begin() + static_cast<long>(length)));
        try {
            Datei.LoadFromFile(cut);
            ADD_FAILURE() << "accepted a file cut after " << length << " bytes";
        } catch (const EFileReadError& error) {
            ASSERT_EQ(std::string(error.what()),
                      "Die Datei \"" + cut + "\" kann nicht gelesen werden: Stream-Lesefehler");
        }
        ExpectUntouched();
    }
}

TEST_F(NotaroDateiFile, MissingAndDamagedFilesAreReportedWithTheirName) {
    const std::string missing = Dir.File("fehlt.ntz");
    EXPECT_THROW(Datei.LoadFromFile(missing), EFOpenError);
    ExpectUntouched();

    ByteImage badClass;
    // Header and 20 hash bytes, then a class list that declares one entry followed by the value 1.
    // The message shows that this is rejected as exceeding the maximum.
    badClass.I32(8).I32(-1).Bool(0).Raw(std::string(20, '\0').data(), 20).I32(1).I32(1);
    const std::string damaged = Dir.File("kaputt.ntz");
    WriteFileBytes(damaged, badClass.Data);
    try {
        Datei.LoadFromFile(damaged);
        ADD_FAILURE() << "no error";
    } catch (const EFileReadError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Die Datei \"" + damaged + "\" kann nicht gelesen werden: Listenindex überschreitet das Maximum (1)");
    }
    ExpectUntouched();

    ByteImage hostile;
    // The class count is 0x7FFFFFFF but no entries follow. The load must fail without reserving
    // memory for that count, and the probe tracks the largest single allocation.
    hostile.I32(8).I32(-1).Bool(0).Raw(std::string(20, '\0').data(), 20).I32(0x7FFFFFFF).I32(0);
    WriteFileBytes(damaged, hostile.Data);
    AllocationProbe probe;
    EXPECT_THROW(Datei.LoadFromFile(damaged), EFileReadError);
    EXPECT_LT(probe.Largest(), std::size_t{256 * 1024});
    ExpectUntouched();
}

// The file must hold exactly the stream image, and no temporary file may remain beside it.
TEST_F(NotaroDateiFile, SavingWritesTheDocumentAndReplacesTheFile) {
    const auto expected = Save(Datei);
    Datei.Geaendert = true;
    Datei.SaveToFile();
    EXPECT_FALSE(Datei.Geaendert);
    EXPECT_EQ(ReadFileBytes(Good), expected);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"gut.ntz"});
}

// Both starting values of the flag are tried, to show that a failing save leaves it unchanged
// rather than setting it.
TEST_F(NotaroDateiFile, SavingIntoAMissingFolderChangesNothing) {
    Datei.Dateiname = Dir.File("fehlt/neu.ntz");
    EXPECT_THROW(Datei.SaveToFile(), EFCreateError);
    EXPECT_TRUE(Datei.Geaendert);
    Datei.Geaendert = false;
    EXPECT_THROW(Datei.SaveToFile(), EFCreateError);
    EXPECT_FALSE(Datei.Geaendert);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"gut.ntz"});
}

// Both flag values are tried, so the save must restore the earlier value rather than force one.
TEST_F(NotaroDateiFile, AFailureAfterWritingBeganRestoresTheFlagAndLeavesNoTemporaryFile) {
    // The disk takes 100 bytes of the temporary file, then no more.
    const auto before = ReadFileBytes(Good);
    for (const bool wasChanged : {true, false}) {
        Datei.Geaendert = wasChanged;
        {
            // The limit is active only inside this scope, so the checks below run without it.
            const FileSizeLimit full(100);
            EXPECT_THROW(Datei.SaveToFile(), EFileWriteError);
        }
        EXPECT_EQ(Datei.Geaendert, wasChanged);
        EXPECT_EQ(ReadFileBytes(Good), before);
        EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"gut.ntz"});
    }
}

// Who may write the file and its folder decides how it is saved, never whether the owner's rights are
// honoured: a file the user may not write is not replaced, even where the folder would allow it; a writable
// file in a folder that takes no new file is written in place.
TEST_F(NotaroDateiFile, SavingHonoursThePermissionsOfFileAndFolder) {
    struct Case {
        const char* Name;
        mode_t Folder;
        mode_t File;
        bool Saved;
    };
    const Case cases[] = {
        {"writable file and folder", 0755, 0644, true},
        {"read-only folder", 0555, 0644, true},
        {"read-only file", 0755, 0444, false},
        {"read-only file and folder", 0555, 0444, false},
    };
    const auto expected = Save(Datei);
    const auto before = ReadFileBytes(Good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ::chmod(Good.c_str(), 0644);
        WriteFileBytes(Good, before);
        // File and folder go to the test user, so that user has owner rights while running
        // unprivileged.
        ASSERT_EQ(::chown(Dir.Path.c_str(), TestUser(), TestGroup()), 0);
        ASSERT_EQ(::chown(Good.c_str(), TestUser(), TestGroup()), 0);
        ASSERT_EQ(::chmod(Good.c_str(), c.File), 0);
        ASSERT_EQ(::chmod(Dir.Path.c_str(), c.Folder), 0);
        struct stat old {};
        ASSERT_EQ(::stat(Good.c_str(), &old), 0);
        Datei.Geaendert = true;
        // The closure runs as the unprivileged test user and returns an empty string when the
        // outcome matches the case, otherwise what went wrong.
        const std::string problem = RunAsTestUser([&]() -> std::string {
            try {
                Datei.SaveToFile();
                if (!c.Saved) {
                    return "the save succeeded";
                }
                return Datei.Geaendert ? "Geaendert is still set" : "";
            } catch (const EFCreateError& error) {
                if (c.Saved) {
                    return std::string("refused: ") + error.what();
                }
                const std::string message = "Datei \"" + Good +
                                            "\" kann nicht gespeichert werden. Sie haben keine Schreibberechtigung "
                                            "für diese Datei.";
                if (error.what() != message) {
                    return std::string("wrong reason: ") + error.what();
                }
                return Datei.Geaendert ? "" : "Geaendert was cleared";
            } catch (const std::exception& error) {
                return std::string("unexpected error: ") + error.what();
            }
        });
        EXPECT_EQ(problem, "");
        ::chmod(Dir.Path.c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(Good), c.Saved ? expected : before);
        EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"gut.ntz"}) << "no temporary file is left";
        struct stat now {};
        ASSERT_EQ(::stat(Good.c_str(), &now), 0);
        // The file keeps its permission bits whether it was replaced or written in place.
        EXPECT_EQ(now.st_mode & 07777, c.File);
        if (c.Folder == 0555) {
            // In a read-only folder the save cannot create a new file, so the inode must stay the
            // same.
            EXPECT_EQ(now.st_ino, old.st_ino) << "written in place";
        }
    }

    // A new file in a folder that takes none.
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0555), 0);
    // A name that does not exist yet, in the read-only folder.
    Datei.Dateiname = Dir.File("neu.ntz");
    const std::string problem = RunAsTestUser([&]() -> std::string {
        try {
            Datei.SaveToFile();
            return "the save succeeded";
        } catch (const EFCreateError& error) {
            const std::string message = "Datei \"" + Datei.Dateiname +
                                        "\" kann nicht gespeichert werden. Sie haben keine Berechtigung, in diesem "
                                        "Ordner eine Datei anzulegen.";
            return error.what() == message ? "" : error.what();
        }
    });
    EXPECT_EQ(problem, "");
    ::chmod(Dir.Path.c_str(), 0755);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"gut.ntz"});
}

// A save that wrote the file in place (it has a second name) and was killed half way is completed when the file
// is next read, and the reader learns of it once.
TEST_F(NotaroDateiFile, ReadingCompletesAnInterruptedSaveAndSaysSo) {
    // A second hard link makes the save write the file in place instead of replacing it.
    ASSERT_EQ(::link(Good.c_str(), Dir.File("zweiter Name.ntz").c_str()), 0);
    const auto expected = Save(Datei);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child is given a fault during the in-place stage that kills it; the parent checks
        // below that it died by a signal and that the file was left half written.
        SetSaveFault(TSaveFault{TSaveStage::InPlace, 50, true});
        Datei.SaveToFile();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_NE(ReadFileBytes(Good), expected);

    TNotaroDatei read;
    std::vector<unsigned char> bytes;
    // This load finishes the interrupted save from the journal. It reports this, yields the
    // unsaved Mandant 99, and hands back the bytes the save meant to write.
    read.LoadFromFile(Good, bytes);
    EXPECT_EQ(read.UnterbrochenesSpeichern, TJournalOutcome::Completed);
    EXPECT_EQ(read.Mandant, 99);
    EXPECT_EQ(bytes, expected);
    // A second load finds nothing to complete, so the interruption is reported only once.
    read.LoadFromFile(Good);
    EXPECT_EQ(read.UnterbrochenesSpeichern, TJournalOutcome::None);
}

// What is no regular file is neither read nor replaced, at once: reading a FIFO would wait for a writer.
TEST_F(NotaroDateiFile, NoRegularFileIsReadOrSaved) {
    // A FIFO, two devices and a directory holding a file. Each must be refused at once, when
    // loading and when saving, with the reason in the message.
    const std::string fifo = Dir.File("pipe.ntz");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = Dir.File("ordner.ntz");
    std::filesystem::create_directory(folder);
    WriteFileBytes(folder + "/inhalt", {1});
    struct Case {
        std::string Name;
        std::string Reason;
    };
    const Case cases[] = {
        {fifo, "Der Name bezeichnet keine gewöhnliche Datei, sondern eine benannte Pipe (FIFO)."},
        {"/dev/null", "Der Name bezeichnet keine gewöhnliche Datei, sondern ein Gerät."},
        {"/dev/zero", "Der Name bezeichnet keine gewöhnliche Datei, sondern ein Gerät."},
        {folder, "Der Name bezeichnet ein Verzeichnis."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Datei.LoadFromFile(c.Name);
            ADD_FAILURE() << "read";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(std::string(error.what()), "Datei \"" + c.Name + "\" kann nicht geöffnet werden. " + c.Reason);
        }
        ExpectUntouched();

        Datei.Dateiname = c.Name;
        try {
            Datei.SaveToFile();
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(std::string(error.what()), "Datei \"" + c.Name + "\" kann nicht gespeichert werden. " + c.Reason);
        }
        // The good name is restored so ExpectUntouched compares against it.
        Datei.Dateiname = Good;
        ExpectUntouched();
    }
    auto entries = Dir.Entries();
    // The entries are sorted because the order in which a folder lists them is not fixed.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"gut.ntz", "ordner.ntz", "pipe.ntz"}));
    EXPECT_EQ(ReadFileBytes(folder + "/inhalt"), std::vector<unsigned char>{1});
}

TEST_F(NotaroDateiFile, AFileLargerThanAnySchoolsIsRefusedBeforeReading) {
    const std::string huge = Dir.File("riesig.ntz");
    WriteFileBytes(huge, FullDocumentImage().Data);
    // One byte over the limit. The checks show the size is refused without a large allocation, so
    // the bytes are never read.
    ASSERT_EQ(::truncate(huge.c_str(), TNotaroDatei::MaxDateigroesse + 1), 0) << "sparse: takes no disk space";
    const std::string reason = "Die Datei \"" + huge +
                               "\" kann nicht gelesen werden: Die Datei ist größer als 1 GiB und damit keine "
                               "Notaro-Datei.";
    AllocationProbe probe;
    try {
        Datei.LoadFromFile(huge);
        ADD_FAILURE() << "read";
    } catch (const EFileReadError& error) {
        EXPECT_EQ(std::string(error.what()), reason);
    }
    std::vector<unsigned char> bytes;
    try {
        // The overload that hands back the bytes read must refuse the file in the same way.
        Datei.LoadFromFile(huge, bytes);
        ADD_FAILURE() << "read";
    } catch (const EFileReadError& error) {
        EXPECT_EQ(std::string(error.what()), reason);
    }
    EXPECT_LT(probe.Largest(), std::size_t{1024 * 1024});
    ExpectUntouched();

    // At its real size the same file loads, hands back its bytes and becomes the document's name.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(FullDocumentImage().Data.size())), 0);
    Datei.LoadFromFile(huge, bytes);
    EXPECT_EQ(bytes, FullDocumentImage().Data) << "the bytes read are handed back";
    EXPECT_EQ(Datei.Dateiname, huge);
}

TEST(NotaroDatei, GlobalDocumentIsCreatedAndFreed) {
    CreateNotaroDatei();
    ASSERT_NE(NotaroDatei, nullptr);
    NotaroDatei->Mandant = 5;
    // A second call replaces the global with a new, empty document, which the default Mandant of
    // -1 shows.
    CreateNotaroDatei();
    EXPECT_EQ(NotaroDatei->Mandant, -1) << "a new, empty document";
    FreeNotaroDatei();
    EXPECT_EQ(NotaroDatei, nullptr);
}

} // namespace
