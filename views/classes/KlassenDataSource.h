#pragma once

#include "grid/GridDataSource.h"

class TKlassenListe;

// The document's classes for the class list of the classes view, in list order: the name and the ID. The ID
// goes to the grid as an integer, so that the list sorts it numerically (9 before 10). Read-only.
class TKlassenDataSource : public TGridDataSource {
public:
    enum TSpalte { spName, spID };

    explicit TKlassenDataSource(const TKlassenListe& klassen);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;

private:
    const TKlassenListe& FKlassen;
};
