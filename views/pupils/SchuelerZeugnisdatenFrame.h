#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;
class QToolButton;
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
    // Stores what is pending: an edit still open in the marks grid, and the details.
    void WriteBack();
    // Stores an edit still open in the marks grid.
    void CommitEdit();
    void Done();

    TSchueler* Schueler() const { return FSchueler; }

    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnExcelExportClick();

    QTabWidget* PageControl() const { return FPageControl; }
    QWidget* Leistungen() const { return tshLeistungen; }
    QWidget* Bemerkungen() const { return tshBemerkungen; }
    TSchuelerLeistungenFrame* LeistungenFrame() const { return frmSchuelerLeistungen; }
    TSchuelerBemerkungenFrame* BemerkungenFrame() const { return frmSchuelerBemerkungen; }
    TSchuelerZeugnisdetailsFrame* ZeugnisdetailsFrame() const { return frmSchuelerZeugnisdetails; }
    // Whether the page " Weitere Daten" is offered now.
    bool WeitereDatenShown() const;
    // Gives the keyboard focus to the active page: the marks list, or the first of the details.
    void FocusActivePage();

private:
    void ShowIndex(int index);
    void SetWeitereDatenShown(bool shown);
    void PageControlChange();

    QLabel* lblHeader;
    QToolButton* btnExcelExport;
    QToolButton* btnFirst;
    QToolButton* btnPrior;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QTabWidget* FPageControl;
    QWidget* tshLeistungen;
    QWidget* tshBemerkungen;
    TSchuelerLeistungenFrame* frmSchuelerLeistungen;
    TSchuelerZeugnisdetailsFrame* frmSchuelerZeugnisdetails;
    TSchuelerBemerkungenFrame* frmSchuelerBemerkungen;

    TSchueler* FSchueler = nullptr;
};
