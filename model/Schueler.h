#pragma once

#include "Bemerkung.h"
#include "Kurs.h"

#include "persistence/AnsiString.h"
#include "persistence/ByteBool.h"
#include "persistence/TolvanePersistentList.h"

#include <array>
#include <cstdint>

// A date of the file: days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;
inline constexpr TDateTime KeinDatum = -700000.0;

// One pupil, with the courses and report-card remarks it owns.
class TSchueler : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TSchueler)

public:
    std::int32_t Wert1 = 0; // carried
    TZeugnisbemerkungen Bemerkungen;
    // Absence counters: -1 means not given.
    std::int32_t Fehlstunden = -1;
    std::int32_t FehlstundenU = -1;
    std::int32_t Fehltage = -1;
    std::int32_t FehltageU = -1;
    TDateTime Geburtsdatum = KeinDatum;
    // A one-character short string (length byte, character); carried.
    std::array<unsigned char, 2> Kennbuchstabe{1, 'M'};
    std::int32_t ID = -1;
    std::int32_t KlasseID = -1;
    std::int32_t Gruppe = -1;    // 1 ties the further-data page to the document's WeitereDatenGruppe1
    std::int32_t Mitarbeit = -1; // mark ID, -1 for none
    std::int32_t Verhalten = -1; // mark ID, -1 for none
    TKursListe Kurse;
    AnsiString Nachname;
    std::int32_t Wert2 = -1;    // carried
    ByteBool Schalter1 = false; // carried
    std::int32_t Unterrichtstage = -1;
    std::int32_t Versaeumnisse = -1;
    ByteBool Schalter2 = false; // carried
    AnsiString Vorname;
    // Carried fields.
    TDateTime Datum2 = KeinDatum;
    TDateTime Datum1 = KeinDatum;
    AnsiString Text1;
    TDateTime Datum3 = KeinDatum;
    AnsiString Text2;
    TDateTime Datum4 = KeinDatum;
    TDateTime Datum5 = KeinDatum;
    TDateTime Datum6 = KeinDatum;
    AnsiString Text3;
    AnsiString Text4;
    AnsiString Text5;
    TDateTime Datum7 = KeinDatum;
    float Zahl1 = -1.0F;
    AnsiString Text6;
    AnsiString Text7;
    TDateTime Datum8 = KeinDatum;
    float Zahl2 = -1.0F;

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
};

class TSchuelerListe : public TTypedPersistentList<TSchueler> {
    TOLVANE_PERSISTENT_CLASS(TSchuelerListe)
};
