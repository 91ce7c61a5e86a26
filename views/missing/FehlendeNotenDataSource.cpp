/*
 * Answers the grid's questions about missing marks by reading rows straight from the vector and
 * the caption array the view passes by reference, so both must stay alive and in place while the
 * source is set.
 */
#include "FehlendeNotenDataSource.h"

#include "model/NotaroDatei.h"

TFehlendeNotenDataSource::TFehlendeNotenDataSource(const std::vector<TFehlendeNote>& noten,
                                                   const std::array<TCellValue, TKurs::NotenAnzahl>& spalten)
    : FNoten(noten), FSpalten(spalten) {}

int TFehlendeNotenDataSource::GetRecordCount() const {
    return static_cast<int>(FNoten.size());
}

TCellValue TFehlendeNotenDataSource::GetValue(int record, int column) const {
    const TFehlendeNote& fehlend = FNoten[static_cast<std::size_t>(record)];
    switch (column) {
    case spKlasse:
        return fehlend.Klasse != nullptr ? TCellValue::Text(fehlend.Klasse->Name) : TCellValue::Null();
    case spNachname:
        return TCellValue::Text(fehlend.Note.Schueler->Nachname);
    case spVorname:
        return TCellValue::Text(fehlend.Note.Schueler->Vorname);
    case spFach:
        return TCellValue::Text(fehlend.Note.Kurs->Anzeigename());
    case spNote:
        // The mark's column index picks its caption: Spalte 5, for instance, shows the sixth entry
        // of the array.
        return FSpalten[static_cast<std::size_t>(fehlend.Note.Spalte)];
    default:
        return {};
    }
}
