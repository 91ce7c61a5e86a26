/*
 * Gives index access to a course's seven marks, builds the course's display name and number text,
 * and stores a course field by field. WriteTo and ReadFrom follow the file order, not the
 * declaration order in the header, and each must match the other.
 */
#include "Kurs.h"

#include "persistence/TolvaneFiler.h"
#include "persistence/Windows1252.h"

#include <stdexcept>

// Index 0..6 follows TFeld's first seven values, so a TFeld mark value cast to int picks the same
// field; anything else throws std::out_of_range.
std::int32_t& TKurs::NoteAt(int index) {
    switch (index) {
    case 0:
        return Note1;
    case 1:
        return Note2;
    case 2:
        return Note3;
    case 3:
        return Note4;
    case 4:
        return Note5;
    case 5:
        return Endnote1;
    case 6:
        return Endnote2;
    default:
        throw std::out_of_range("TKurs::NoteAt");
    }
}

// For example Kursnummer 3 with OhneKursnummer false gives "3"; with OhneKursnummer true the
// number is ignored, even a valid one.
std::string TKurs::Nummerntext() const {
    return OhneKursnummer ? std::string() : std::to_string(Kursnummer);
}

// Unterrichtsart is compared exactly: Name "Mathe", "GK", Kursnummer 2 gives "mathe2"; "LK" gives
// "MATHE2"; any other value, such as "gk", keeps "Mathe2".
std::string TKurs::Anzeigename() const {
    if (Unterrichtsart == "GK") {
        return AnsiLowerCase(Name) + Nummerntext();
    }
    if (Unterrichtsart == "LK") {
        return AnsiUpperCase(Name) + Nummerntext();
    }
    return Name.str() + Nummerntext();
}

// Changing this order changes the file format; ReadFrom must change with it.
void TKurs::WriteTo(TTolvaneWriter& writer) {
    writer.WriteInteger(ID);
    writer.WriteString(Fachstatus);
    writer.WriteInteger(Note1);
    writer.WriteInteger(Note2);
    writer.WriteInteger(Note3);
    writer.WriteInteger(Note4);
    writer.WriteInteger(Note5);
    writer.WriteInteger(Endnote1);
    writer.WriteInteger(Endnote2);
    writer.WriteString(Schwerpunkt);
    writer.WriteString(Unterrichtsart);
    writer.WriteString(Name);
    writer.WriteString(Merkmal);
    writer.WriteInteger(Position);
    writer.WriteInteger(Kursnummer);
    writer.WriteBoolean(OhneKursnummer);
    writer.WriteSingle(Zahl1);
    writer.WriteBoolean(Schalter1);
    writer.WriteString(Text1);
    writer.WriteString(Tutor);
    writer.WriteString(Fachlehrer);
}

void TKurs::ReadFrom(TTolvaneReader& reader) {
    ID = reader.ReadInteger();
    reader.ReadString(Fachstatus);
    Note1 = reader.ReadInteger();
    Note2 = reader.ReadInteger();
    Note3 = reader.ReadInteger();
    Note4 = reader.ReadInteger();
    Note5 = reader.ReadInteger();
    Endnote1 = reader.ReadInteger();
    Endnote2 = reader.ReadInteger();
    reader.ReadString(Schwerpunkt);
    reader.ReadString(Unterrichtsart);
    reader.ReadString(Name);
    reader.ReadString(Merkmal);
    Position = reader.ReadInteger();
    Kursnummer = reader.ReadInteger();
    OhneKursnummer = reader.ReadBoolean();
    Zahl1 = reader.ReadSingle();
    Schalter1 = reader.ReadBoolean();
    reader.ReadString(Text1);
    reader.ReadString(Tutor);
    reader.ReadString(Fachlehrer);
}
