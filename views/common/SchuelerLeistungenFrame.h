#pragma once

#include "KursDataSource.h"

#include "grid/GridLayoutSaver.h"
#include "model/Feld.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TKurs;
class TNotaroGrid;
class TSchueler;

// The marks of one pupil: a grid with one row per course, in which the teacher enters up to five marks, two
// final marks, a position and a characteristic (Merkmal) per course. Which columns show, their captions and
// whether Position and Merkmal can be edited come from the open document, so that one frame serves every
// kind of school file. Edits go straight into the pupil's courses.
//
// The hosting frame calls Init once after creating it, SetSchueler whenever another pupil is to be shown,
// CommitEdit before the document is saved, and Done before it goes away. The grid's layout is kept in the
// settings section given at construction.
class TSchuelerLeistungenFrame : public QWidget {
    Q_OBJECT

public:
    // The settings section of the pupils view's marks grid.
    static QString DefaultLayoutSection();

    explicit TSchuelerLeistungenFrame(QWidget* parent = nullptr, const QString& layoutSection = DefaultLayoutSection());
    ~TSchuelerLeistungenFrame() override;

    // Applies the open document's column settings: visibility and captions, editability of Position and Merkmal.
    void Init();
    // Shows the courses of `schueler` (none: no rows), with the mark pick lists of the pupil's class. An edit
    // still open in the grid is stored into the pupil shown so far first.
    void SetSchueler(TSchueler* schueler);
    // Stores an edit still open in the grid. The host calls it before the document is written. False when the
    // text was refused (the teacher was told, the keyboard is back in the cell).
    bool CommitEdit();
    // Stores an open edit and lets go of the pupil: the grid shows no rows.
    void Done();
    // Fills the pick lists of the seven mark columns with the marks the shown pupil's class may be given.
    void FillNotenItems();

    TSchueler* Schueler() const { return FSchueler; }
    // Focuses the cell of `feld` (a mark, Position or Merkmal) in the row of `kurs`, a course of the shown pupil;
    // false when the pupil shown has no such course.
    bool FocusKurs(const TKurs* kurs, TFeld feld);
    // The marks grid, for the list export.
    TNotaroGrid* Grid() const { return grdLeistungen; }

private:
    void AddColumns();
    // The first mark column on screen, for the cursor when a pupil is first shown; -1 when none is shown.
    int FirstEntryColumn() const;

    TNotaroGrid* grdLeistungen = nullptr;
    std::unique_ptr<TKursDataSource> FDataSource;
    TSchueler* FSchueler = nullptr;
    int FHoerer = 0; // listens to the edit path
    TGridLayoutSaver FLayoutSaver;
    // The captions as built (and translated), for entries of the document's settings without a caption.
    std::vector<QString> FDefaultCaptions;
};
