/*
 * Serves a subject list to a one-column grid: each record's subject name, and a null cell for any
 * other column ID.
 */
#include "FachDataSource.h"

#include "FaecherListe.h"

TFachDataSource::TFachDataSource(const TFaecherListe& faecher) : FFaecher(faecher) {}

int TFachDataSource::GetRecordCount() const {
    return FFaecher.Count();
}

TCellValue TFachDataSource::GetValue(int record, int column) const {
    return column == spName ? TCellValue::Text(FFaecher.Items(record).Text.view()) : TCellValue::Null();
}
