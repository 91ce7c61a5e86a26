/*
 * Saves and loads one pupil as a fixed sequence of typed values through the Tolvane writer and
 * reader. WriteTo and ReadFrom must name the same fields in the same order and with the same
 * types, because the stream carries no field names: a moved, added or resized field shifts every
 * later value. The stored order is not the declaration order; Datum1, for example, is stored
 * before Datum2 although it is declared after it.
 */
#include "Schueler.h"

#include "persistence/TolvaneFiler.h"

void TSchueler::WriteTo(TTolvaneWriter& writer) {
    writer.WriteInteger(Wert1);
    // The remarks here, and the course list further on, go out as nested objects through
    // WriteObject; ReadObject fills them in place on load.
    writer.WriteObject(Bemerkungen);
    writer.WriteInteger(Fehlstunden);
    writer.WriteInteger(FehlstundenU);
    writer.WriteInteger(Fehltage);
    writer.WriteInteger(FehltageU);
    writer.WriteDouble(Geburtsdatum);
    // Both bytes of the short string go out raw, length byte included, with no count of their own.
    // ReadFrom takes back exactly Kennbuchstabe.size() bytes, so the array's size is part of the
    // format.
    writer.WriteBuffer(Kennbuchstabe.data(), Kennbuchstabe.size());
    writer.WriteInteger(ID);
    writer.WriteInteger(KlasseID);
    writer.WriteInteger(Mitarbeit);
    writer.WriteInteger(Verhalten);
    writer.WriteObject(Kurse);
    writer.WriteString(Nachname);
    writer.WriteInteger(Wert2);
    writer.WriteBoolean(Schalter1);
    writer.WriteInteger(Unterrichtstage);
    writer.WriteInteger(Versaeumnisse);
    writer.WriteBoolean(Schalter2);
    writer.WriteString(Vorname);
    writer.WriteDouble(Datum1);
    writer.WriteDouble(Datum2);
    writer.WriteDouble(Datum3);
    writer.WriteString(Text1);
    writer.WriteString(Text2);
    writer.WriteDouble(Datum4);
    writer.WriteDouble(Datum5);
    writer.WriteDouble(Datum6);
    writer.WriteString(Text3);
    writer.WriteString(Text4);
    writer.WriteString(Text5);
    writer.WriteDouble(Datum7);
    writer.WriteSingle(Zahl1);
    writer.WriteString(Text6);
    writer.WriteString(Text7);
    writer.WriteDouble(Datum8);
    writer.WriteSingle(Zahl2);
    writer.WriteInteger(Gruppe); // stored last although declared beside KlasseID
}

void TSchueler::ReadFrom(TTolvaneReader& reader) {
    Wert1 = reader.ReadInteger();
    reader.ReadObject(Bemerkungen);
    Fehlstunden = reader.ReadInteger();
    FehlstundenU = reader.ReadInteger();
    Fehltage = reader.ReadInteger();
    FehltageU = reader.ReadInteger();
    Geburtsdatum = reader.ReadDouble();
    reader.ReadBuffer(Kennbuchstabe.data(), Kennbuchstabe.size());
    ID = reader.ReadInteger();
    KlasseID = reader.ReadInteger();
    Mitarbeit = reader.ReadInteger();
    Verhalten = reader.ReadInteger();
    reader.ReadObject(Kurse);
    reader.ReadString(Nachname);
    Wert2 = reader.ReadInteger();
    Schalter1 = reader.ReadBoolean();
    Unterrichtstage = reader.ReadInteger();
    Versaeumnisse = reader.ReadInteger();
    Schalter2 = reader.ReadBoolean();
    reader.ReadString(Vorname);
    Datum1 = reader.ReadDouble();
    Datum2 = reader.ReadDouble();
    Datum3 = reader.ReadDouble();
    reader.ReadString(Text1);
    reader.ReadString(Text2);
    Datum4 = reader.ReadDouble();
    Datum5 = reader.ReadDouble();
    Datum6 = reader.ReadDouble();
    reader.ReadString(Text3);
    reader.ReadString(Text4);
    reader.ReadString(Text5);
    Datum7 = reader.ReadDouble();
    Zahl1 = reader.ReadSingle();
    reader.ReadString(Text6);
    reader.ReadString(Text7);
    Datum8 = reader.ReadDouble();
    Zahl2 = reader.ReadSingle();
    Gruppe = reader.ReadInteger();
}
