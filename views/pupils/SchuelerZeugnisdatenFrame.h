#pragma once

#include <QWidget>

#include "views/common/SchuelerSeitenFrame.h"

class QTabWidget;
class THeaderStrip;
class TSchueler;
class TSchuelerBemerkungenFrame;
class TSchuelerLeistungenFrame;
class TSchuelerZeugnisdetailsFrame;

// Everything the teacher enters for one pupil, on the page " Zeugnisdaten " of the pupils view: the marks on
// " Leistungen ", and the report-card details beside the remarks on " Weitere Daten", under a header with the
// pupil's name, buttons to go to the first, previous, next and last pupil of the document (Alt+Home,
// Alt+Left, Alt+Right, Alt+End) and the export of the marks list. The frame stores nothing itself; its three
// sub-frames do. The view's page keys (Ctrl+Tab, Ctrl+PgDown and back) switch between its two pages.
class TSchuelerZeugnisdatenFrame : public QWidget {
    Q_OBJECT

public:
    explicit TSchuelerZeugnisdatenFrame(QWidget* parent);

    void Init();
    // Shows `schueler`; the details of the pupil shown so far are stored first.
    void SetSchueler(TSchueler* schueler);
    // Stores what is pending: an edit still open in the marks grid, and the details. False when a typed mark
    // was refused.
    bool WriteBack();
    // Stores an edit still open in the marks grid; false when its text was refused.
    bool CommitEdit();
    void Done();

    TSchueler* Schueler() const { return FSchueler; }

    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnExcelExportClick();

    QTabWidget* PageControl() const { return FSeiten->PageControl(); }
    QWidget* Leistungen() const { return FSeiten->Leistungen(); }
    QWidget* Bemerkungen() const { return FSeiten->Bemerkungen(); }
    TSchuelerSeitenFrame* Seiten() const { return FSeiten; }
    TSchuelerLeistungenFrame* LeistungenFrame() const { return FSeiten->LeistungenFrame(); }
    TSchuelerBemerkungenFrame* BemerkungenFrame() const { return FSeiten->BemerkungenFrame(); }
    TSchuelerZeugnisdetailsFrame* ZeugnisdetailsFrame() const { return FSeiten->ZeugnisdetailsFrame(); }
    // Whether the page " Weitere Daten" is offered now.
    bool WeitereDatenShown() const { return FSeiten->WeitereDatenShown(); }
    // Gives the keyboard focus to the active page: the marks list, or the first of the details.
    void FocusActivePage() { FSeiten->FocusActivePage(); }

private:
    void ShowIndex(int index);
    void PageControlChange();

    THeaderStrip* FHeader;
    TSchuelerSeitenFrame* FSeiten;

    TSchueler* FSchueler = nullptr;
};
