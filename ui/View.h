#pragma once

#include <QWidget>

struct TBearbeitungsZiel;

// Base of the views the main window shows in its workspace, one at a time: a borderless widget created with
// the workspace as parent and filling it. The main window asks it before closing it and deletes it when another
// view replaces it or a file is opened, so a view never outlives a change of document. Wherever the keyboard is
// in a view, Ctrl+Tab and Ctrl+PgDown turn to the next page and Ctrl+Shift+Tab and Ctrl+PgUp to the previous one
// (TPageKeys).
class TView : public QWidget {
    Q_OBJECT

public:
    explicit TView(QWidget* workspace);
    ~TView() override;

    // Whether the view agrees to be closed now: when what is still being typed could be stored.
    virtual bool CanClose();
    // Stores what is still being typed (an open cell editor, a number half typed) into the document. The main
    // window calls it before every save, undo and close. False when a typed text was refused: the teacher has
    // been told, the keyboard is back where it was typed, and the caller must not go on.
    virtual bool WriteBackPending();
    // Brings what an undone or redone edit changed into sight and gives it the keyboard: the pupil (or the
    // subject) it belongs to, the page, the row and the cell of the field (`ziel.Feld`: a course field in the row
    // of `ziel.Kurs`, a details field, or the remark at `ziel.Bemerkung`). Returns false when this view cannot
    // show it; the main window then turns to the pupils view, which can show every edit. The default shows
    // nothing and returns false.
    virtual bool Reveal(const TBearbeitungsZiel& ziel);
};
