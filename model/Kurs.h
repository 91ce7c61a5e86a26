#pragma once

#include "persistence/AnsiString.h"
#include "persistence/ByteBool.h"
#include "persistence/TolvanePersistentList.h"

#include <cstdint>
#include <string>

// One course of one pupil, with its marks. Courses of different pupils with the same ID are one subject.
class TKurs : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TKurs)

public:
    // Grouped by size to keep the millions of courses of a big school small; WriteTo gives the stored order.
    AnsiString Name;
    AnsiString Fachstatus;
    AnsiString Schwerpunkt;
    AnsiString Unterrichtsart; // "GK" and "LK" change the display name
    AnsiString Merkmal;
    AnsiString Text1; // carried
    AnsiString Fachlehrer;
    AnsiString Tutor;
    std::int32_t ID = -1;
    // The marks: IDs of catalogue marks; 0 in a new course (none chosen yet), -1 once a teacher cleared one.
    std::int32_t Note1 = 0;
    std::int32_t Note2 = 0;
    std::int32_t Note3 = 0;
    std::int32_t Note4 = 0;
    std::int32_t Note5 = 0;
    std::int32_t Endnote1 = 0;
    std::int32_t Endnote2 = 0;
    std::int32_t Kursnummer = -1;
    std::int32_t Position = -1;
    float Zahl1 = -1.0F; // carried
    ByteBool OhneKursnummer = true;
    ByteBool Schalter1 = true; // carried

    // The seven mark fields in column order: Note1..Note5, Endnote1, Endnote2.
    static constexpr int NotenAnzahl = 7;
    std::int32_t& NoteAt(int index);
    std::int32_t NoteAt(int index) const { return const_cast<TKurs*>(this)->NoteAt(index); }

    // Empty without a course number, else the number in decimal.
    std::string Nummerntext() const;
    // The name as the subject lists show it: lower case for "GK", upper case for "LK", then Nummerntext.
    std::string Anzeigename() const;

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
};

class TKursListe : public TTypedPersistentList<TKurs> {
    TOLVANE_PERSISTENT_CLASS(TKursListe)
};
