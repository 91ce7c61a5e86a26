/*
 * Stores a catalogue mark as ID, Text, Zusatztext, Typ and Wert, and looks marks up by ID or by
 * text.
 */
#include "Note.h"

#include "persistence/TolvaneFiler.h"

void TNote::WriteTo(TTolvaneWriter& writer) {
    writer.WriteInteger(ID);
    writer.WriteString(Text);
    writer.WriteString(Zusatztext);
    writer.WriteInteger(Typ);
    writer.WriteSingle(Wert);
}

void TNote::ReadFrom(TTolvaneReader& reader) {
    ID = reader.ReadInteger();
    reader.ReadString(Text);
    reader.ReadString(Zusatztext);
    Typ = reader.ReadInteger();
    Wert = reader.ReadSingle();
}

TNote* TNoten::FindByID(std::int32_t id) const {
    for (TNote* note : *this) {
        if (note->ID == id) {
            return note;
        }
    }
    return nullptr;
}

// An unknown ID, including 0 or -1, gives an empty text rather than an error.
AnsiString TNoten::TextByID(std::int32_t id) const {
    const TNote* note = FindByID(id);
    return note != nullptr ? note->Text : AnsiString();
}

// For example, two marks with Text "1", Typ 1 first and Typ 2 second, and typ 3: the first does
// not fit, the second fits every class, so its ID is returned.
std::int32_t TNoten::IDByText(std::string_view text, std::int32_t typ) const {
    for (const TNote* note : *this) {
        if (note->Text == text && note->PasstZuNotentyp(typ)) {
            return note->ID;
        }
    }
    return -1;
}
