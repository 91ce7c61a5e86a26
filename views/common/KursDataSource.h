#pragma once

#include "grid/GridDataSource.h"

class TKursListe;
class TSchueler;

// The courses of one pupil with their marks, for the pupil marks grid: one record per course of the pupil's
// Kurse, in document order. Edits go into the course through the document's edit path (Bearbeitung); the
// pupil's class decides which mark texts may be entered. Owns neither the list nor the pupil.
class TKursDataSource : public TGridDataSource {
public:
    // Column IDs of the marks grid.
    enum TColumn {
        Name,
        Position,
        Unterrichtsart,
        Fachstatus,
        Schwerpunkt,
        Note1,
        Note2,
        Note3,
        Note4,
        Note5,
        Endnote1,
        Endnote2,
        Merkmal,
        Tutor,
        Fachlehrer,
        ColumnCount
    };
    // The highest Position a course can have; more is stored as this.
    static constexpr int MaxPosition = 100;

    TKursDataSource(TKursListe& kurse, TSchueler& schueler);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;
    // A mark text that is not a mark of the pupil's class leaves the mark as it was and raises ERefusedEntry
    // with a message for the user: a typing slip must not wipe out a mark without a word.
    void SetValue(int record, int column, const TCellValue& value) override;

private:
    TKursListe& FKurse;
    TSchueler& FSchueler;
};
