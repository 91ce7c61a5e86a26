#pragma once

#include <QString>

class TNotaroGrid;

// Keeps the layout of one grid (column widths, order, sorting, grouping and, where the user may hide columns,
// visibility) in a section of the settings storage: the frame that owns the grid loads it once the columns are
// declared and saves it when it goes away. Several grids may share a section, since each writes only the
// values of its own columns. A storage that cannot be read or written is reported in the default error box;
// the grid then keeps its declared layout. Without a settings storage nothing is loaded or saved.
class TGridLayoutSaver {
public:
    TGridLayoutSaver(TNotaroGrid& grid, QString section);

    const QString& Section() const { return FSection; }
    void Load();
    void Save();

private:
    TNotaroGrid& FGrid;
    QString FSection;
};
