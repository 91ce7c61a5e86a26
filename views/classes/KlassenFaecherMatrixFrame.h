#pragma once

#include "model/Feld.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class TGridLayoutSaver;
class THeaderStrip;
class TFachDataSource;
class TFaecherListe;
class TFachLeistungenFrame;
class TKlasse;
class TKurs;
class TNotaroGrid;

// The page " Fächer-Matrix " of the classes view: on the left the subjects taught in one class (each course
// name once, sorted), on the right every pupil of the class who takes the focused subject with the marks to
// enter, so that the teacher enters a class's marks subject by subject. Courses belong to a subject by their
// ID: the ID of the first course met under the name; a pupil with two courses of that ID has two rows. Tab goes
// from the list to the marks and Shift+Tab back. The header names the class and moves to the first,
// previous, next and last subject in the order the list shows them (Alt+Home, Alt+Left, Alt+Right, Alt+End).
// The subject list's layout is kept in the settings section "FaecherKlasse".
class TKlassenFaecherMatrixFrame : public QWidget {
    Q_OBJECT

public:
    explicit TKlassenFaecherMatrixFrame(QWidget* parent);
    ~TKlassenFaecherMatrixFrame() override;

    void Init();
    void Done();
    // Shows the subjects of `klasse`. The marks keep showing the previous subject until the list reports a
    // focused one.
    void SetKlasse(TKlasse* klasse);
    // Stores an edit still open in the marks grid.
    void CommitEdit();
    // Focuses the cell of `feld` in the row of `kurs`, turning to the course's subject when another one is shown;
    // false when the class shown has no such subject.
    bool FocusKurs(const TKurs* kurs, TFeld feld);

    TKlasse* Klasse() const { return FKlasse; }
    const TFaecherListe& FaecherListe() const { return *FFaecherListe; }
    // The ID of the subject whose marks are shown; -1 before a subject was focused.
    std::int32_t FachID() const { return FFachID; }
    TNotaroGrid* Grid() const { return grdFaecherView; }
    THeaderStrip* Header() const { return FHeader; }
    TFachLeistungenFrame* FachLeistungenFrame() const { return frmFachLeistungen; }
    // The marks grid of the focused subject.
    TNotaroGrid* LeistungenGrid() const;

    void grdFaecherViewFocusedRecordChanged();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnExcelExportClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFaecherListe();
    void ShowFach();

    THeaderStrip* FHeader;
    QLabel* lblFaecher;
    TNotaroGrid* grdFaecherView;
    QLabel* pnlFachHeader;
    TFachLeistungenFrame* frmFachLeistungen;

    TKlasse* FKlasse = nullptr;
    std::unique_ptr<TFaecherListe> FFaecherListe;
    std::int32_t FFachID = -1;
    std::unique_ptr<TFachDataSource> FDataSource;
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;
};
