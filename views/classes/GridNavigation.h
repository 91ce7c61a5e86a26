#pragma once

#include "grid/GridProxyModel.h"
#include "grid/NotaroGrid.h"

// First, previous, next and last row of a grid in the order shown. With no row focused, previous and next go
// to the first row; an empty grid does nothing.
inline void FocusRank(TNotaroGrid& grid, int step, bool toEnd) {
    const int count = grid.RecordCount();
    if (count == 0) {
        return;
    }
    const int rank = grid.ViewModel()->RankOfRecord(grid.FocusedRecordIndex());
    int target = 0;
    if (toEnd) {
        target = step < 0 ? 0 : count - 1;
    } else if (rank >= 0) {
        target = std::clamp(rank + step, 0, count - 1);
    }
    grid.SetFocusedRecordIndex(grid.ViewModel()->RecordAtRank(target));
}
inline void FocusFirst(TNotaroGrid& grid) {
    FocusRank(grid, -1, true);
}
inline void FocusPrior(TNotaroGrid& grid) {
    FocusRank(grid, -1, false);
}
inline void FocusNext(TNotaroGrid& grid) {
    FocusRank(grid, 1, false);
}
inline void FocusLast(TNotaroGrid& grid) {
    FocusRank(grid, 1, true);
}
