/*
 * Checks the lookup and display rules of the model's entities: finding marks by text or ID,
 * finding classes by ID, course display names, the password digest and the count of open marks.
 * Each test builds its objects in memory, and the lists take ownership through Add. List order
 * matters because every lookup returns the first match. Most tests run a table of cases, so a
 * failure names the input that broke.
 */
#include "model/Kennwort.h"
#include "model/NotaroDatei.h"

#include <gtest/gtest.h>

namespace {

// Appends a mark to the list, which takes ownership. Calling order sets list order, and the
// first-match lookups below depend on it.
void AddNote(TNoten& noten, std::int32_t id, const char* text, std::int32_t typ) {
    auto note = std::make_unique<TNote>();
    note->ID = id;
    note->Text = text;
    note->Typ = typ;
    noten.Add(std::move(note));
}

// An entry matches when its text is byte-for-byte equal and its Typ equals the asked class or is
// 2. Tracing "2"/1: entry 10 (Typ 0) is skipped and entry 11 (Typ 2) is found before 12. With no
// match, including empty text, the result is -1.
TEST(Noten, IDByTextMatchesExactlyAndOnlyMarksOfTheClassType) {
    TNoten noten;
    AddNote(noten, 10, "2", 0);
    AddNote(noten, 11, "2", 2);
    AddNote(noten, 12, "2", 1);
    AddNote(noten, 13, "gut", 1);
    AddNote(noten, 14, "gut", 1);
    struct Case {
        const char* Text;
        std::int32_t Typ;
        std::int32_t Expected;
    };
    const Case cases[] = {
        {"2", 1, 11},                    // skips Typ 0, takes the earlier Typ 2 entry
        {"2", 0, 10},    {"gut", 1, 13}, // of two matches the first
        {"gut", 0, -1},  {"Gut", 1, -1}, // letter case counts
        {"gut ", 1, -1},                 // so does a blank
        {"", 1, -1},     {"2", 7, 11},   // Typ 2 fits every class
    };
    for (const auto& c : cases) {
        // The message repeats text and type so a failing row can be found in the table.
        EXPECT_EQ(noten.IDByText(c.Text, c.Typ), c.Expected) << '"' << c.Text << "\" Typ " << c.Typ;
    }
}

TEST(Noten, TextByIDAndFindByIDFindTheFirstOrNothing) {
    TNoten noten;
    // On an empty list an unknown ID, including 0, gives an empty string rather than failing.
    EXPECT_EQ(noten.TextByID(-1), "");
    EXPECT_EQ(noten.TextByID(0), "");
    AddNote(noten, 0, "null", 0);
    AddNote(noten, 5, "f\xFCnf", 0);
    // A duplicate ID: TextByID(5) must still return the earlier text.
    AddNote(noten, 5, "doppelt", 0);
    EXPECT_EQ(noten.TextByID(0), "null");
    EXPECT_EQ(noten.TextByID(5), "f\xFCnf");
    EXPECT_EQ(noten.TextByID(-1), "");
    EXPECT_EQ(noten.FindByID(6), nullptr);

    TKlassenListe klassen;
    auto klasse = std::make_unique<TKlasse>();
    klasse->ID = 3;
    // Add returns the pointer to the element it now owns, and FindByID must give back that same
    // object.
    TKlasse* raw = klassen.Add(std::move(klasse));
    EXPECT_EQ(klassen.FindByID(3), raw);
    EXPECT_EQ(klassen.FindByID(-1), nullptr);
}

// Traced from the cases: "LK" upper-cases the name and "GK" lower-cases it, including the
// Windows-1252 umlauts, but ß is kept. Any other kind, even "gk", leaves the name as it is. Unless
// OhneKursnummer is set, the number is appended in decimal, so -1 yields "Deutsch-1".
TEST(Kurs, AnzeigenameFollowsTheKindOfCourse) {
    struct Case {
        const char* Name;
        const char* Unterrichtsart;
        bool OhneKursnummer;
        std::int32_t Kursnummer;
        std::string Expected;
    };
    const Case cases[] = {
        {"Mathematik", "LK", false, 2, "MATHEMATIK2"},
        {"\xD6kologie", "GK", true, 1, "\xF6kologie"}, // Ökologie -> ökologie
        {"Stra\xDF"
         "enbau \xFC"
         "ber",
         "LK", true, 0,
         "STRA\xDF"
         "ENBAU \xDC"
         "BER"},                               // ß stays
        {"Deutsch", "gk", true, 0, "Deutsch"}, // only the exact "GK"
        {"Deutsch", "", false, -1, "Deutsch-1"},
        {"Sport", "", true, 7, "Sport"},
    };
    for (const auto& c : cases) {
        // A fresh course for every case, so no field carries over from the row before.
        TKurs kurs;
        kurs.Name = c.Name;
        kurs.Unterrichtsart = c.Unterrichtsart;
        kurs.OhneKursnummer = c.OhneKursnummer;
        kurs.Kursnummer = c.Kursnummer;
        EXPECT_EQ(kurs.Anzeigename(), c.Expected) << c.Name;
    }
}

TEST(Kennwort, DigestIsRipemd160OfTheBytesAsTyped) {
    // Lower-case hex, two digits per byte, high nibble first, so the result can be compared with
    // the published vectors.
    const auto hex = [](const TKennwortHash& digest) {
        std::string out;
        for (const unsigned char b : digest) {
            static constexpr char kDigits[] = "0123456789abcdef";
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
        return out;
    };
    // Published RIPEMD-160 test vectors.
    EXPECT_EQ(hex(HashKennwort("")), "9c1185a5c5e9fc54612808977ee8f548b2258d31");
    EXPECT_EQ(hex(HashKennwort("abc")), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
    EXPECT_EQ(hex(HashKennwort("message digest")), "5d0689ef49d2fae572b881b123a85ffa21595f36");

    TKennwortHash a = HashKennwort("Geheim");
    TKennwortHash b = a;
    EXPECT_TRUE(SameKennwortHash(a, b));
    // Flipping one bit of the last byte must be noticed, so the comparison covers the whole
    // digest.
    b[19] ^= 1;
    EXPECT_FALSE(SameKennwortHash(a, b));
}

// Only a mark equal to exactly 0 in a visible column is open. Three pupils with two courses each,
// all marks 1, give 0. Setting Note2 to 0 gives 1; hiding Note2 gives 0. Then Note2 and Endnote2
// count, which gives 2, while -1 and 4711 do not.
TEST(NotaroDatei, CountOffeneNotenCountsZeroMarksInVisibleColumns) {
    TNotaroDatei datei;
    for (int s = 0; s < 3; ++s) {
        auto schueler = std::make_unique<TSchueler>();
        for (int c = 0; c < 2; ++c) {
            auto kurs = std::make_unique<TKurs>();
            // Every mark slot is filled through NoteAt, so none starts out open.
            for (int m = 0; m < TKurs::NotenAnzahl; ++m) {
                kurs->NoteAt(m) = 1;
            }
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
    datei.Schueler.Add(std::make_unique<TSchueler>()); // no courses: contributes nothing
    EXPECT_EQ(datei.CountOffeneNoten(), 0);

    TKurs& kurs = *datei.Schueler.Items(1)->Kurse.Items(0);
    kurs.Note2 = 0;
    EXPECT_EQ(datei.CountOffeneNoten(), 1);
    datei.VisibleCols.Note2.Visible = false;
    EXPECT_EQ(datei.CountOffeneNoten(), 0) << "a switched-off column never counts";
    // A visibility byte of 7 counts as visible, the same as 1.
    datei.VisibleCols.Note2.Visible = ByteBool::FromRaw(7);
    kurs.Endnote2 = 0;
    kurs.Note5 = -1;   // cleared by a teacher: entered
    kurs.Note4 = 4711; // a mark the catalogue lacks: entered
    EXPECT_EQ(datei.CountOffeneNoten(), 2);
}

} // namespace
