/*
 * Tests the grid data source over one pupil's courses. GetValue maps each column to a course field
 * and shows marks by their catalogue text. SetValue parses grid input back: it caps Position,
 * looks marks up by text among those allowed for the pupil's class, and sets the document's
 * Geaendert flag when it stores something. Each helper builds a new TKursDataSource over the
 * pupil's Kurse for a single call, so no test depends on state kept in the source. The document
 * and its catalogue come from TPupilFixture.
 */
#include "PupilFixture.h"

#include "views/common/KursDataSource.h"

#include "persistence/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using C = TKursDataSource;

class PupilMarksKursDataSource : public TPupilFixture {
protected:
    // The source is constructed from non-const references, hence the cast; this helper only reads
    // through it.
    TCellValue Value(const TSchueler& schueler, int record, int column) {
        TSchueler& s = const_cast<TSchueler&>(schueler);
        return TKursDataSource(s.Kurse, s).GetValue(record, column);
    }
    // Stores one edit as the grid would.
    void Store(TSchueler& schueler, int record, int column, const TCellValue& value) {
        TKursDataSource(schueler.Kurse, schueler).SetValue(record, column, value);
    }
};

// Course 0 of the first pupil has Position 10 and Note1 ID 11 from the fixture. The test adds a
// mark with a suffix (12), a Typ-2 mark (30) and -1, while Note3 keeps the 0 of a new course.
TEST_F(PupilMarksKursDataSource, ReadsEachColumnFromItsField) {
    TKurs& kurs = *Anna->Kurse.Items(0);
    kurs.Note2 = 12;
    kurs.Endnote2 = 30;
    kurs.Note5 = -1;
    const struct {
        int Column;
        TCellValue Expected;
    } cases[] = {
        {C::Name, TCellValue::Text("Deutsch")},
        {C::Position, TCellValue::Integer(10)},
        {C::Unterrichtsart, TCellValue::Text("GK")},
        {C::Fachstatus, TCellValue::Text("schriftl.")},
        {C::Schwerpunkt, TCellValue::Text("Sprachen")},
        {C::Note1, TCellValue::Text("2")},          // ID 11
        {C::Note2, TCellValue::Text("2-")},         // ID 12
        {C::Note3, TCellValue::Text("")},           // 0 of a new course names no mark
        {C::Note5, TCellValue::Text("")},           // -1: none
        {C::Endnote2, TCellValue::Text("befreit")}, // ID 30
        {C::Merkmal, TCellValue::Text("bili")},
        {C::Tutor, TCellValue::Text("Hr. T\xFCtor")},
        {C::Fachlehrer, TCellValue::Text("Fr. Lehrer")},
        {C::ColumnCount, TCellValue::Null()}, // no such column
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value(*Anna, 0, c.Column), c.Expected) << "column " << c.Column;
    }
    // The record count is the number of the pupil's courses: three, one, and zero for a pupil with
    // no courses.
    EXPECT_EQ(TKursDataSource(Anna->Kurse, *Anna).GetRecordCount(), 3);
    EXPECT_EQ(TKursDataSource(Cem->Kurse, *Cem).GetRecordCount(), 1);
    TSchueler ohneKurse;
    EXPECT_EQ(TKursDataSource(ohneKurse.Kurse, ohneKurse).GetRecordCount(), 0);
}

// Each case first resets Position to 7 and clears Geaendert, so every store is checked on its own.
// The int64 minimum shows that values below the int32 range end at the int32 minimum rather than
// wrapping, and " 42 " shows that text is trimmed before it is read as a number.
TEST_F(PupilMarksKursDataSource, PositionIsCappedAt100AndClearedToMinusOne) {
    const struct {
        TCellValue Entered;
        std::int32_t Stored;
    } cases[] = {
        {TCellValue::Integer(250), 100},
        {TCellValue::Integer(101), 100},
        {TCellValue::Integer(100), 100},
        {TCellValue::Integer(0), 0},
        {TCellValue::Integer(-5), -5}, // no lower bound
        {TCellValue::Null(), -1},
        {TCellValue::Text(" 42 "), 42},
        {TCellValue::Integer(std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        Anna->Kurse.Items(1)->Position = 7;
        NotaroDatei->Geaendert = false;
        Store(*Anna, 1, C::Position, c.Entered);
        EXPECT_EQ(Anna->Kurse.Items(1)->Position, c.Stored) << c.Entered.ToText();
        EXPECT_TRUE(NotaroDatei->Geaendert) << c.Entered.ToText();
    }
    Store(*Anna, 1, C::Position, TCellValue::Null());
    EXPECT_EQ(Value(*Anna, 1, C::Position), TCellValue::Integer(-1)); // a cleared Position shows as -1

    Anna->Kurse.Items(1)->Position = 7;
    NotaroDatei->Geaendert = false;
    Store(*Anna, 1, C::Position, TCellValue::Text("sieben")); // no number: nothing to store
    EXPECT_EQ(Anna->Kurse.Items(1)->Position, 7);
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

// Which marks a pupil can be given depends on the Notentyp of the pupil's class; marks of Typ 2 fit every
// class; a pupil without a class of the document gets only those.
TEST_F(PupilMarksKursDataSource, MarksAreEnteredByTextForThePupilsClass) {
    // The fixture's catalogue has ID 11 ("2", Typ 0) before 13 ("2", Typ 2). So "2" resolves to 11
    // in a Typ-0 class but to 13 in a Typ-1 class: the first catalogue entry with that text that
    // fits the class wins.
    const struct {
        const char* Who;
        int Pupil; // 0 Anna (Typ 0), 1 Ben (Typ 1), 2 Cem (no class)
        const char* Text;
        std::int32_t Stored; // -2: refused, the mark stays
    } cases[] = {
        {"Typ-0 mark in a Typ-0 class", 0, "1", 10},
        {"first of two marks with one text", 0, "2", 11},
        {"Typ-2 mark in a Typ-0 class", 0, "befreit", 30},
        {"Typ-1 mark in a Typ-0 class", 0, "15", -2},
        {"texts are compared exactly", 0, "Befreit", -2},
        {"no trimming", 0, "1 ", -2},
        {"Typ-1 mark in a Typ-1 class", 1, "14", 21},
        {"the Typ-2 mark that shares its text with a Typ-0 one", 1, "2", 13},
        {"Typ-0 mark in a Typ-1 class", 1, "1", -2},
        {"Typ-2 mark without a class", 2, "befreit", 30},
        {"Typ-0 mark without a class", 2, "1", -2},
    };
    TSchueler* pupils[] = {Anna, Ben, Cem};
    for (const auto& c : cases) {
        TSchueler& schueler = *pupils[c.Pupil];
        // Every mark column from Note1 to Endnote2 runs the same case, since all of them take
        // marks from the one catalogue.
        for (int column = C::Note1; column <= C::Endnote2; ++column) {
            TKurs& kurs = *schueler.Kurse.Items(0);
            // 999 is no ID of the catalogue, so a refused edit shows plainly by leaving it in
            // place.
            kurs.NoteAt(column - C::Note1) = 999;
            NotaroDatei->Geaendert = false;
            // A refused text throws EConvertError and leaves both the mark and Geaendert as they
            // were.
            if (c.Stored == -2) {
                EXPECT_THROW(Store(schueler, 0, column, TCellValue::Text(c.Text)), EConvertError) << c.Who;
                EXPECT_EQ(kurs.NoteAt(column - C::Note1), 999) << c.Who << ", column " << column;
                EXPECT_FALSE(NotaroDatei->Geaendert) << c.Who;
            } else {
                Store(schueler, 0, column, TCellValue::Text(c.Text));
                EXPECT_EQ(kurs.NoteAt(column - C::Note1), c.Stored) << c.Who << ", column " << column;
                EXPECT_TRUE(NotaroDatei->Geaendert) << c.Who;
            }
        }
    }
}

// Clearing stores -1, not the 0 a new course starts with; each column starts from 10 with
// Geaendert cleared.
TEST_F(PupilMarksKursDataSource, ClearingStoresTheEmptyValueAndAnyEditMarksTheDocument) {
    TKurs& kurs = *Anna->Kurse.Items(0);
    for (int column = C::Note1; column <= C::Endnote2; ++column) {
        kurs.NoteAt(column - C::Note1) = 10;
        NotaroDatei->Geaendert = false;
        Store(*Anna, 0, column, TCellValue::Null());
        EXPECT_EQ(kurs.NoteAt(column - C::Note1), -1) << column;
        EXPECT_TRUE(NotaroDatei->Geaendert) << column;
    }

    NotaroDatei->Geaendert = false;
    Store(*Anna, 0, C::Merkmal, TCellValue::Text("Latein \x80")); // € as the file stores it
    EXPECT_EQ(kurs.Merkmal, "Latein \x80");
    EXPECT_TRUE(NotaroDatei->Geaendert);
    // Null clears a text column to the empty text instead of being refused.
    Store(*Anna, 0, C::Merkmal, TCellValue::Null());
    EXPECT_EQ(kurs.Merkmal, "");

    // With an empty catalogue nothing but clearing can be entered.
    NotaroDatei->Noten.Clear();
    kurs.Note1 = 10;
    EXPECT_THROW(Store(*Anna, 0, C::Note1, TCellValue::Text("1")), EConvertError);
    EXPECT_EQ(kurs.Note1, 10);
    Store(*Anna, 0, C::Note1, TCellValue::Null());
    EXPECT_EQ(kurs.Note1, -1);
}

// Read-only columns, and ColumnCount, which is one past the last column, drop the edit without
// throwing and without setting Geaendert.
TEST_F(PupilMarksKursDataSource, ColumnsThatCannotBeEditedIgnoreEdits) {
    for (const int column :
         {C::Name, C::Unterrichtsart, C::Fachstatus, C::Schwerpunkt, C::Tutor, C::Fachlehrer, C::ColumnCount}) {
        Store(*Anna, 0, column, TCellValue::Text("x"));
    }
    const TKurs& kurs = *Anna->Kurse.Items(0);
    EXPECT_EQ(kurs.Name, "Deutsch");
    EXPECT_EQ(kurs.Unterrichtsart, "GK");
    EXPECT_EQ(kurs.Fachstatus, "schriftl.");
    EXPECT_EQ(kurs.Schwerpunkt, "Sprachen");
    EXPECT_EQ(kurs.Tutor, "Hr. T\xFCtor");
    EXPECT_EQ(kurs.Fachlehrer, "Fr. Lehrer");
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

} // namespace
