#pragma once

#include "grid/GridDataSource.h"
#include "model/OffeneNoten.h"

#include <array>
#include <vector>

class TKlasse;

// One row of the list of missing marks: the mark, and the class of its pupil (none when the pupil's KlasseID
// names no class of the document).
struct TFehlendeNote {
    TOffeneNote Note;
    const TKlasse* Klasse = nullptr;
};

// The missing marks for the grid, record i addressing the i-th row of a list the view builds and owns.
// Read-only.
class TFehlendeNotenDataSource : public TGridDataSource {
public:
    enum TSpalte { spKlasse, spNachname, spVorname, spFach, spNote };

    // `spalten`: what the column "Note" shows for each of the seven marks, the caption the document gives the
    // mark column or else the marks grid's own.
    TFehlendeNotenDataSource(const std::vector<TFehlendeNote>& noten,
                             const std::array<TCellValue, TKurs::NotenAnzahl>& spalten);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;

private:
    const std::vector<TFehlendeNote>& FNoten;
    const std::array<TCellValue, TKurs::NotenAnzahl>& FSpalten;
};
