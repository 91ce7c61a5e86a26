#pragma once

#include "grid/GridDataSource.h"

class TKlassenListe;
class TSchuelerListe;

// The pupils of the document for the selection list, in list order: Vorname, Nachname, Geburtsdatum, the name
// of the pupil's class and the ID. The ID goes to the grid as decimal text, so that the list sorts it as a text
// ("10" before "9") like every other column of that list. The list is read-only; edits are ignored.
class TSchuelerDataSource : public TGridDataSource {
public:
    enum TSpalte { spVorname, spNachname, spGebDatum, spKlasse, spID };

    TSchuelerDataSource(const TSchuelerListe& schueler, const TKlassenListe& klassen);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;

private:
    const TSchuelerListe& FSchueler;
    const TKlassenListe& FKlassen;
};
