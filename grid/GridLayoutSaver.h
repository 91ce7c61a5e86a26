#pragma once

#include <QString>

class TNotaroGrid;

// Keeps the layout of a frame's grid (widths, column order, sorting, grouping, visibility the user may
// change) in one section of the settings storage, as a property saver does for other components: Load once the
// columns are declared and before the frame's own set-up, Save when the frame goes away. A failure to read or
// write is shown in the default error box and stops nothing; without a settings storage nothing happens.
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
