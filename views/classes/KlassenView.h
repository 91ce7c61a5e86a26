#pragma once

#include "ui/View.h"

#include <memory>

class QTabWidget;
class TKlasse;
class TKlassenAuswahlFrame;
class TKlassenDataSource;
class TKlassenFaecherMatrixFrame;
class TKlassenSchuelerMatrixFrame;
class TKurs;
class TSchueler;

// The classes view (F8): on " Auswahl " the classes of the document; the focused class is shown on
// " Schüler-Matrix ", pupil by pupil, and on " Fächer-Matrix ", subject by subject. A double click or Enter on a
// class opens " Schüler-Matrix "; the page keys (Ctrl+PgDown, Ctrl+PgUp, Ctrl+Tab) go from page to page, through the
// pupil's own two pages on the way.
class TKlassenView : public TView {
    Q_OBJECT

public:
    explicit TKlassenView(QWidget* workspace);
    ~TKlassenView() override;

    // Stores open cell edits and the pending report-card details before the file is written.
    bool WriteBackPending() override;
    // The pupil's class is focused; a course edit is shown on " Fächer-Matrix " when that page is active and the
    // subject can show the course, every other edit on " Schüler-Matrix " with the pupil and the cell focused.
    bool Reveal(const TBearbeitungsZiel& ziel) override;

    // Shows `klasse` in both matrices.
    void SetKlasse(TKlasse* klasse);
    // Goes to one mark: `klasse` focused in the list and shown, " Fächer-Matrix " with the subject of `kurs`
    // focused and, in its marks, the row of `schueler` and `kurs` in the column of mark `note` (0..6,
    // Note1..Endnote2), the keyboard there to type it. False when the mark cannot be shown there (the class is not
    // in the document, or the course is not among the marks of the subject listed under its ID).
    bool ShowFach(TKlasse* klasse, TSchueler* schueler, TKurs* kurs, int note);

    QTabWidget* PageControl() const { return FPageControl; }
    QWidget* Auswahl() const { return tshAuswahl; }
    QWidget* SchuelerMatrix() const { return tshSchuelerMatrix; }
    QWidget* FaecherMatrix() const { return tshFaecherMatrix; }
    TKlassenAuswahlFrame* AuswahlFrame() const { return frmKlassenAuswahl; }
    TKlassenSchuelerMatrixFrame* SchuelerMatrixFrame() const { return frmSchuelerMatrix; }
    TKlassenFaecherMatrixFrame* FaecherMatrixFrame() const { return frmFaecherMatrix; }

    void frmKlassenAuswahlgrdKlassenViewFocusedRecordChanged();
    void frmKlassenAuswahlgrdKlassenViewDblClick();

private:
    void FormCreate();
    void FormDestroy();
    void SelectFocusedKlasse();
    void PageControlChange();

    QTabWidget* FPageControl;
    QWidget* tshAuswahl;
    QWidget* tshSchuelerMatrix;
    QWidget* tshFaecherMatrix;
    TKlassenAuswahlFrame* frmKlassenAuswahl;
    TKlassenSchuelerMatrixFrame* frmSchuelerMatrix;
    TKlassenFaecherMatrixFrame* frmFaecherMatrix;
    std::unique_ptr<TKlassenDataSource> FDataSource;
};
