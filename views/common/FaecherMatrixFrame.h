#pragma once

#include "model/Feld.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class TFachDataSource;
class TFachLeistungenFrame;
class TFaecherListe;
class TGridLayoutSaver;
class THeaderStrip;
class TKurs;
class TNotaroGrid;
class TSchueler;

// What the two subject matrices share: on the left a list of subjects (each course name once, sorted), on the
// right every pupil who takes the focused subject with the marks to enter, so that the teacher enters marks
// subject by subject. Courses belong to a subject by their ID: the ID of the first course met under the name; a
// pupil with two courses of that ID has two rows. Tab goes from the list to the marks and Shift+Tab back. The
// header moves to the first, previous, next and last subject in the order the list shows them (Alt+Home,
// Alt+Left, Alt+Right, Alt+End) and exports the marks of the subject shown. The subject list's layout is kept in
// the settings section "FaecherKlasse".
//
// A matrix differs only in the pupils whose courses it lists (ZeigtSchueler), the marks grid's variant and what
// the header names. It rebuilds its list through BindFaecherListe whenever those pupils change.
class TFaecherMatrixFrame : public QWidget {
    Q_OBJECT

public:
    ~TFaecherMatrixFrame() override;

    // Prepares the marks grid; the subject list is empty until BindFaecherListe.
    virtual void Init();
    void Done();
    // Stores an edit still open in the marks grid; false when its text was refused.
    bool CommitEdit();
    // Focuses the subject of `kurs` (by its ID) in the list and, in its marks, the row of `schueler` and `kurs`
    // in the column of mark `note` (0..6, Note1..Endnote2), with the keyboard in the marks. False when the matrix
    // has no subject of that ID or the row is not among its marks.
    bool ShowLeistung(const TSchueler* schueler, const TKurs* kurs, int note);
    // Focuses the cell of `feld` in the row of `kurs`, turning to the course's subject when another one is shown;
    // false when the matrix has no such subject.
    bool FocusKurs(const TKurs* kurs, TFeld feld);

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
    // `alleKlassen`: the marks grid of all classes, with the class column and the group-by box; `listCaption` the
    // caption above the subject list.
    TFaecherMatrixFrame(QWidget* parent, bool alleKlassen, const QString& listCaption);

    // Whether the pupil's courses belong in the matrix.
    virtual bool ZeigtSchueler(const TSchueler& schueler) const = 0;
    // What the list export's page is titled for a subject: the subject's name and, where the matrix shows one,
    // its class.
    virtual QString ExportTitel(const QString& fach) const = 0;

    // Rebuilds the subject list from the pupils the matrix shows and binds it anew; the list then reports the
    // subject it focuses, whose marks are shown.
    void BindFaecherListe();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFaecherListe();
    void ShowFach();

    THeaderStrip* FHeader;
    QLabel* lblFaecher;
    TNotaroGrid* grdFaecherView;
    QLabel* pnlFachHeader;
    TFachLeistungenFrame* frmFachLeistungen;

    std::unique_ptr<TFaecherListe> FFaecherListe;
    std::int32_t FFachID = -1;
    std::unique_ptr<TFachDataSource> FDataSource;
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;
};
