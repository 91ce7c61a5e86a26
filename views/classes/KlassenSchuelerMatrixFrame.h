#pragma once

#include "grid/GridDataSource.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class TGridLayoutSaver;
class THeaderStrip;
class TKlasse;
class TNotaroGrid;
class TSchueler;
class TSchuelerLeistungenFrame;
class TSchuelerSeitenFrame;
struct TBearbeitungsZiel;
class TSchuelerZeugnisdetailsFrame;

// The page " Schüler-Matrix " of the classes view: on the left the pupils of one class, on the right the
// focused pupil's marks on " Leistungen " and report-card details and remarks on " Weitere Daten", so that the
// teacher goes through a class pupil by pupil. The header names the class and moves to the first, previous,
// next and last pupil in the order the list shows them (Alt+Home, Alt+Left, Alt+Right, Alt+End); Tab goes from
// the list to the marks and Shift+Tab back. The frame itself changes nothing in the document; its hosted frames
// do. The layouts of the pupil list and of the marks grid are kept in the settings section "SchuelerInKlassen".
class TKlassenSchuelerMatrixFrame : public QWidget {
    Q_OBJECT

public:
    // The pupils of the shown class for the list on the left, in document order. Read-only.
    class TSchuelerDataSource : public TGridDataSource {
    public:
        enum TSpalte { spNachname, spVorname, spGeburtsdatum };
        explicit TSchuelerDataSource(const std::vector<TSchueler*>& schueler);
        int GetRecordCount() const override;
        TCellValue GetValue(int record, int column) const override;

    private:
        const std::vector<TSchueler*>& FSchueler;
    };

    static QString LayoutSection();

    explicit TKlassenSchuelerMatrixFrame(QWidget* parent);
    ~TKlassenSchuelerMatrixFrame() override;

    void Init();
    // Lets go of the list; the pending details of the pupil shown are stored.
    void Done();
    // Shows the pupils of `klasse`. The right-hand side keeps its pupil until the list reports a focused one.
    void SetKlasse(TKlasse* klasse);
    // Shows `schueler` on the right; the details of the pupil shown so far are stored first.
    void SetSchueler(TSchueler* schueler);
    // Stores what is pending: an edit still open in the marks grid, and the report-card details. False when a
    // typed mark was refused.
    bool WriteBack();
    // Stores an edit still open in the marks grid; false when its text was refused.
    bool CommitEdit();
    // Focuses the edited pupil of the class shown and the edited cell on the pupil's pages; false when the
    // pupil is not in the class shown or the page is not offered.
    bool Reveal(const TBearbeitungsZiel& ziel);

    TKlasse* Klasse() const { return FKlasse; }
    TSchueler* Schueler() const { return FSchueler; }
    // The pupils of the shown class, in document order: the records of the list.
    const std::vector<TSchueler*>& SchuelerListe() const { return FSchuelerListe; }
    TNotaroGrid* Grid() const { return grdSchuelerView; }
    THeaderStrip* Header() const { return FHeader; }
    TSchuelerSeitenFrame* Seiten() const { return FSeiten; }
    TSchuelerLeistungenFrame* LeistungenFrame() const;
    TSchuelerZeugnisdetailsFrame* ZeugnisdetailsFrame() const;

    void grdSchuelerViewFocusedRecordChanged();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnExcelExportClick();
    void cxPageControl2Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THeaderStrip* FHeader;
    QLabel* lblSchueler;
    TNotaroGrid* grdSchuelerView;
    QLabel* pnlSchuelerHeader;
    TSchuelerSeitenFrame* FSeiten;
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;

    TKlasse* FKlasse = nullptr;
    TSchueler* FSchueler = nullptr;
    std::vector<TSchueler*> FSchuelerListe;
    std::unique_ptr<TSchuelerDataSource> FDataSource;
};
