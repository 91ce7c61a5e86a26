/*
 * Shows a remarks list in a grid by reading each row on demand from the referenced
 * TZeugnisbemerkungen, which must outlive the source; the catalogue differs only by a leading
 * Kuerzel column.
 */
#include "BemerkungenDataSource.h"

#include "model/Bemerkung.h"

TBemerkungenDataSource::TBemerkungenDataSource(const TZeugnisbemerkungen& bemerkungen, TSpalten spalten)
    : FBemerkungen(bemerkungen), FSpalten(spalten) {}

int TBemerkungenDataSource::GetRecordCount() const {
    return FBemerkungen.Count();
}

TCellValue TBemerkungenDataSource::GetValue(int record, int column) const {
    const TBemerkung& bemerkung = *FBemerkungen.Items(record);
    if (FSpalten == TSpalten::Katalog) {
        if (column == 0) {
            return TCellValue::Text(bemerkung.Kuerzel.view());
        }
        // For example, catalogue column 2 becomes 1 and shows Merkmal, as the pupil's column 1
        // does.
        --column; // the catalogue's other columns are the pupil's, one place further right
    }
    switch (column) {
    case 0:
        return TCellValue::Integer(bemerkung.Position);
    case 1:
        return TCellValue::Text(bemerkung.Merkmal.view());
    case 2:
        return TCellValue::Text(bemerkung.Text.view());
    default:
        return {};
    }
}
