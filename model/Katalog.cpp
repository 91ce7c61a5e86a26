/*
 * Writes a catalogue entry as Text1 then Text2 and reads them back in the same order.
 */
#include "Katalog.h"

#include "persistence/TolvaneFiler.h"

void TKatalogEintrag::WriteTo(TTolvaneWriter& writer) {
    writer.WriteString(Text1);
    writer.WriteString(Text2);
}

void TKatalogEintrag::ReadFrom(TTolvaneReader& reader) {
    reader.ReadString(Text1);
    reader.ReadString(Text2);
}
