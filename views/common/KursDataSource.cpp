/*
 * Maps one pupil's course list to grid cells: each record is the course at that index in the list,
 * and columns follow TColumn. Mark columns are shown through TMarkCells against the document's
 * mark table and turned back into a stored value with the pupil's class. Every write goes through
 * Bearbeitung, so it follows the document's edit path. Position and Merkmal are the only other
 * columns that take input.
 */
#include "KursDataSource.h"

#include "grid/MarkCells.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {
bool IsMark(int column) {
    // Relies on the seven mark columns being contiguous in TColumn, so column - Note1 gives the
    // mark index 0..6 (Note1 gives 0, Endnote2 gives 6).
    return column >= TKursDataSource::Note1 && column <= TKursDataSource::Endnote2;
}
} // namespace

TKursDataSource::TKursDataSource(TKursListe& kurse, TSchueler& schueler) : FKurse(kurse), FSchueler(schueler) {}

int TKursDataSource::GetRecordCount() const {
    return FKurse.Count();
}

TCellValue TKursDataSource::GetValue(int record, int column) const {
    const TKurs& kurs = *FKurse.Items(record);
    if (IsMark(column)) {
        return TMarkCells::Shown(NotaroDatei->Noten, kurs.NoteAt(column - Note1));
    }
    switch (column) {
    case Name:
        return TCellValue::Text(kurs.Name);
    case Position:
        return TCellValue::Integer(kurs.Position);
    case Unterrichtsart:
        return TCellValue::Text(kurs.Unterrichtsart);
    case Fachstatus:
        return TCellValue::Text(kurs.Fachstatus);
    case Schwerpunkt:
        return TCellValue::Text(kurs.Schwerpunkt);
    case Merkmal:
        return TCellValue::Text(kurs.Merkmal);
    case Tutor:
        return TCellValue::Text(kurs.Tutor);
    case Fachlehrer:
        return TCellValue::Text(kurs.Fachlehrer);
    default:
        return {};
    }
}

void TKursDataSource::SetValue(int record, int column, const TCellValue& value) {
    TKurs& kurs = *FKurse.Items(record);
    if (IsMark(column)) {
        const TKlasse* klasse = TMarkCells::KlasseOf(NotaroDatei->Klassen, FSchueler);
        const std::int32_t id = TMarkCells::ToStore(NotaroDatei->Noten, klasse, value, FSchueler, kurs);
        // The field is the mark's offset from Note1, e.g. Endnote1 (column 10) minus Note1 (column
        // 5) gives 5.
        Bearbeitung().SetzeKurs(FSchueler, kurs, static_cast<TFeld>(column - Note1), id);
    } else if (column == Position) {
        std::int32_t position = -1;
        // A number is clamped into int32 minimum..MaxPosition, e.g. 250 is stored as 100 while -3
        // stays -3. An empty cell stores -1, and any other text returns without storing.
        if (const std::optional<std::int64_t> number = value.ToInteger()) {
            position = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(*number, std::numeric_limits<std::int32_t>::min(), MaxPosition));
        } else if (!value.IsNull()) {
            return; // not a number: nothing to store
        }
        Bearbeitung().SetzeKurs(FSchueler, kurs, TFeld::Position, position);
    } else if (column == Merkmal) {
        Bearbeitung().SetzeKurs(FSchueler, kurs, TFeld::Merkmal, AnsiString(value.ToText()));
    }
    // any other column is not editable here
}
