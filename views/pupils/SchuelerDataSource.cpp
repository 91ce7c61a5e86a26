/*
 * Serves the document's pupils to the selection grid, row by row. The record count is the pupil
 * list's count, and each cell is read from the pupil at that index when the grid asks for it, so
 * the grid shows the lists as they stand at that moment.
 */
#include "SchuelerDataSource.h"

#include "model/Klasse.h"
#include "model/Schueler.h"

#include <string>

TSchuelerDataSource::TSchuelerDataSource(const TSchuelerListe& schueler, const TKlassenListe& klassen)
    : FSchueler(schueler), FKlassen(klassen) {}

int TSchuelerDataSource::GetRecordCount() const {
    return FSchueler.Count();
}

// The caller keeps record within 0..GetRecordCount()-1. A column outside TSpalte yields a
// default-constructed TCellValue.
TCellValue TSchuelerDataSource::GetValue(int record, int column) const {
    const TSchueler& schueler = *FSchueler.Items(record);
    switch (column) {
    case spVorname:
        return TCellValue::Text(schueler.Vorname.view());
    case spNachname:
        return TCellValue::Text(schueler.Nachname.view());
    case spGebDatum:
        return TCellValue::Date(schueler.Geburtsdatum);
    case spKlasse: {
        // A pupil whose class is missing from the file shows no class rather than failing.
        const TKlasse* klasse = FKlassen.FindByID(schueler.KlasseID);
        return klasse != nullptr ? TCellValue::Text(klasse->Name.view()) : TCellValue::Null();
    }
    case spID:
        return TCellValue::Text(std::to_string(schueler.ID));
    default:
        return {};
    }
}
