#pragma once

#include "SchuelerLeistungenFrame.h"

#include <QString>
#include <QWidget>

class QTabWidget;
class TSchueler;
struct TBearbeitungsZiel;
class TSchuelerBemerkungenFrame;
class TSchuelerZeugnisdetailsFrame;

// The two pages on which the teacher enters everything for one pupil: the marks on " Leistungen ", and the
// report-card details beside the remarks on " Weitere Daten". The page " Weitere Daten" is offered only when the
// document has further data, and not for a pupil of group 1 unless the document has further data for that group
// too. The view's page keys switch between the pages. Shared by every frame that shows one pupil at a time;
// the host adds the header above.
//
// The host calls Init once, SetSchueler for each pupil to show, WriteBack before the document is written, and
// Done before it goes away.
class TSchuelerSeitenFrame : public QWidget {
    Q_OBJECT

public:
    // `detailsWidth`: the width of the details column on " Weitere Daten"; `leistungenSection`: the settings
    // section of the marks grid's layout.
    TSchuelerSeitenFrame(QWidget* parent, int detailsWidth,
                         const QString& leistungenSection = TSchuelerLeistungenFrame::DefaultLayoutSection());

    // " Leistungen " becomes the active page; the sub-frames take the document's settings; without further data
    // in the document " Weitere Daten" is hidden for good.
    void Init();
    // Shows `schueler` on both pages (none: nothing happens); the details of the pupil shown so far are stored
    // first. The marks grid stays on the course of the same name when the new pupil has one.
    void SetSchueler(TSchueler* schueler);
    // Stores what is pending: an edit still open in the marks grid, and the details. False when a typed mark
    // was refused (the teacher was told, the keyboard is back in its cell).
    bool WriteBack();
    // Stores an edit still open in the marks grid; false when its text was refused.
    bool CommitEdit();
    // Done of the marks, remarks and details frames, in this order; the details are stored.
    void Done();

    TSchueler* Schueler() const { return FSchueler; }

    QTabWidget* PageControl() const { return FPageControl; }
    QWidget* Leistungen() const { return tshLeistungen; }
    QWidget* Bemerkungen() const { return tshBemerkungen; }
    TSchuelerLeistungenFrame* LeistungenFrame() const { return frmSchuelerLeistungen; }
    TSchuelerBemerkungenFrame* BemerkungenFrame() const { return frmSchuelerBemerkungen; }
    TSchuelerZeugnisdetailsFrame* ZeugnisdetailsFrame() const { return frmSchuelerZeugnisdetails; }
    // Whether the page " Weitere Daten" is offered now.
    bool WeitereDatenShown() const;
    // Whether " Weitere Daten" is the active page: the marks list, and with it its export, is out of sight.
    bool WeitereDatenActive() const;
    // Gives the keyboard focus to the active page: the marks list, or the first of the details.
    void FocusActivePage();
    // Turns to the page of an edited field of the shown pupil and focuses its cell or control; false when the
    // target belongs to another pupil or its page is not offered.
    bool Reveal(const TBearbeitungsZiel& ziel);

Q_SIGNALS:
    // The active page changed, by the user or because " Weitere Daten" went away.
    void ActivePageChanged();

private:
    void SetWeitereDatenShown(bool shown);

    QTabWidget* FPageControl;
    QWidget* tshLeistungen;
    QWidget* tshBemerkungen;
    TSchuelerLeistungenFrame* frmSchuelerLeistungen;
    TSchuelerZeugnisdetailsFrame* frmSchuelerZeugnisdetails;
    TSchuelerBemerkungenFrame* frmSchuelerBemerkungen;

    TSchueler* FSchueler = nullptr;
};
