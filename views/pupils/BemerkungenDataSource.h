#pragma once

#include "grid/GridDataSource.h"

class TZeugnisbemerkungen;

// A list of report-card remarks for a grid: the remarks of one pupil (Position, Merkmal, Text) or the document's
// remark catalogue, which shows each entry's Kuerzel in front. The list changes only through the buttons of the
// frame that shows it, never through the grid; edits are ignored.
class TBemerkungenDataSource : public TGridDataSource {
public:
    enum class TSpalten {
        Schueler, // 0 Position, 1 Merkmal, 2 Text
        Katalog,  // 0 Kuerzel, 1 Position, 2 Merkmal, 3 Text
    };

    TBemerkungenDataSource(const TZeugnisbemerkungen& bemerkungen, TSpalten spalten);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;

private:
    const TZeugnisbemerkungen& FBemerkungen;
    TSpalten FSpalten;
};
