/*
 * Stores a class as ID, Name and Notentyp, read back in that order, and finds a class by ID.
 */
#include "Klasse.h"

#include "persistence/TolvaneFiler.h"

void TKlasse::WriteTo(TTolvaneWriter& writer) {
    writer.WriteInteger(ID);
    writer.WriteString(Name);
    writer.WriteInteger(Notentyp);
}

void TKlasse::ReadFrom(TTolvaneReader& reader) {
    ID = reader.ReadInteger();
    reader.ReadString(Name);
    Notentyp = reader.ReadInteger();
}

// A linear scan in list order: when IDs repeat, the earlier class wins; nullptr on an empty list
// or no match.
TKlasse* TKlassenListe::FindByID(std::int32_t id) const {
    for (TKlasse* klasse : *this) {
        if (klasse->ID == id) {
            return klasse;
        }
    }
    return nullptr;
}
