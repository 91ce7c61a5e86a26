#pragma once

#include "ui/View.h"

class QTabWidget;
class TKurs;
class TSchueler;
class TSchuelerAuswahlFrame;
class TSchuelerZeugnisdatenFrame;

// The pupils view (F9): on " Auswahl " the list of all pupils, on " Zeugnisdaten " the marks, remarks and
// report-card details of the pupil picked there. A double click or Enter in the list opens the pupil's report
// card; Escape there goes back to the list, which then shows the pupil the teacher has moved on to.
class TSchuelerView : public TView {
    Q_OBJECT

public:
    explicit TSchuelerView(QWidget* workspace);
    ~TSchuelerView() override;

    // Stores an open cell edit and the pending report-card details before the file is written.
    bool WriteBackPending() override;
    // Any edit: the pupil is focused in the list and shown on " Zeugnisdaten " with the edited cell focused.
    bool Reveal(const TBearbeitungsZiel& ziel) override;

    // Hands the pupil of the list's focused row to the report-card data.
    void ShowFocusedSchueler();
    // Goes to one mark: the report card of `schueler` on " Leistungen " with the cursor in the row of `kurs` and the
    // column of mark `note` (0..6, Note1..Endnote2), the keyboard there to type it. False when the pupil or the
    // course is not in the document.
    bool ShowNote(TSchueler* schueler, TKurs* kurs, int note);

    QTabWidget* PageControl() const { return FPageControl; }
    QWidget* Auswahl() const { return tshAuswahl; }
    QWidget* Zeugnisdaten() const { return tshZeugnisdaten; }
    TSchuelerAuswahlFrame* AuswahlFrame() const { return frmSchuelerAuswahl; }
    TSchuelerZeugnisdatenFrame* ZeugnisdatenFrame() const { return frmSchuelerZeugnisdaten; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void SchuelerChosen();
    void PageControlChange();

    QTabWidget* FPageControl;
    QWidget* tshAuswahl;
    QWidget* tshZeugnisdaten;
    TSchuelerAuswahlFrame* frmSchuelerAuswahl;
    TSchuelerZeugnisdatenFrame* frmSchuelerZeugnisdaten;
};
