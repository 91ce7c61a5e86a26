#pragma once

#include "grid/GridDataSource.h"

class TNotaroGrid;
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

    // Declares the columns of a grid that shows such a list, in the order of their IDs: read-only, sortable but
    // not groupable, the text as a memo whose rows grow to fit. A pupil's columns may be hidden by the user.
    static void DeclareColumns(TNotaroGrid& grid, TSpalten spalten);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;

private:
    const TZeugnisbemerkungen& FBemerkungen;
    TSpalten FSpalten;
};
