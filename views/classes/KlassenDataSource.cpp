/*
 * Feeds a grid the classes of a TKlassenListe in list order, one record per class, with its name
 * as text and its ID as an integer; any other column is empty.
 */
#include "KlassenDataSource.h"

#include "model/Klasse.h"

TKlassenDataSource::TKlassenDataSource(const TKlassenListe& klassen) : FKlassen(klassen) {}

int TKlassenDataSource::GetRecordCount() const {
    return FKlassen.Count();
}

TCellValue TKlassenDataSource::GetValue(int record, int column) const {
    const TKlasse& klasse = *FKlassen.Items(record);
    switch (column) {
    case spName:
        return TCellValue::Text(klasse.Name.view());
    case spID:
        return TCellValue::Integer(klasse.ID);
    default:
        return {};
    }
}
