/*
 * Writes a remark as Merkmal, Position, Text and Kuerzel, and reads it back in exactly that order.
 */
#include "Bemerkung.h"

#include "persistence/TolvaneFiler.h"

void TBemerkung::WriteTo(TTolvaneWriter& writer) {
    writer.WriteString(Merkmal);
    writer.WriteInteger(Position);
    writer.WriteString(Text);
    writer.WriteString(Kuerzel);
}

void TBemerkung::ReadFrom(TTolvaneReader& reader) {
    reader.ReadString(Merkmal);
    Position = reader.ReadInteger();
    reader.ReadString(Text);
    reader.ReadString(Kuerzel);
}
