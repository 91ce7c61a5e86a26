/*
 * Hosts the marks frame on one tab and the details and remarks frames side by side on a second,
 * and passes Init, SetSchueler, WriteBack and Done on to the three sub-frames. Leaving the marks
 * tab first stores an open grid edit; when that is refused, the tab switch is undone. The second
 * tab is hidden when the document has no further data, or for a group-1 pupil when the document
 * lacks that group's data. Reveal turns to the tab and control of an edited field of the shown
 * pupil.
 */
#include "SchuelerSeitenFrame.h"

#include "SchuelerBemerkungenFrame.h"
#include "SchuelerZeugnisdetailsFrame.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/PageKeys.h"
#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Searches the courses in order by name: the first match wins, and -1 means the pupil has no
// course of that name.
int IndexOfKurs(const TSchueler& schueler, std::string_view name) {
    for (int i = 0; i < schueler.Kurse.Count(); ++i) {
        if (schueler.Kurse.Items(i)->Name == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

TSchuelerSeitenFrame::TSchuelerSeitenFrame(QWidget* parent, int detailsWidth, const QString& leistungenSection)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerSeiten"));
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    tshLeistungen = new QWidget(FPageControl);
    tshLeistungen->setObjectName(QStringLiteral("tshLeistungen"));
    frmSchuelerLeistungen = new TSchuelerLeistungenFrame(tshLeistungen, leistungenSection);
    frmSchuelerLeistungen->setObjectName(QStringLiteral("frmSchuelerLeistungen"));
    auto* leistungen = new QVBoxLayout(tshLeistungen);
    leistungen->setContentsMargins(4, 4, 4, 4);
    leistungen->addWidget(frmSchuelerLeistungen);

    tshBemerkungen = new QWidget(FPageControl);
    tshBemerkungen->setObjectName(QStringLiteral("tshBemerkungen"));
    frmSchuelerZeugnisdetails = new TSchuelerZeugnisdetailsFrame(tshBemerkungen);
    frmSchuelerZeugnisdetails->setObjectName(QStringLiteral("frmSchuelerZeugnisdetails"));
    frmSchuelerZeugnisdetails->setFixedWidth(detailsWidth);
    frmSchuelerBemerkungen = new TSchuelerBemerkungenFrame(tshBemerkungen);
    auto* bemerkungen = new QHBoxLayout(tshBemerkungen);
    bemerkungen->setContentsMargins(4, 4, 4, 4);
    bemerkungen->setSpacing(6);
    bemerkungen->addWidget(frmSchuelerZeugnisdetails);
    // The remarks list takes the spare width, while the details keep the fixed width given to the
    // constructor.
    bemerkungen->addWidget(frmSchuelerBemerkungen, 1);

    FPageControl->addTab(tshLeistungen, N_(" Leistungen "));
    FPageControl->addTab(tshBemerkungen, N_(" Weitere Daten"));
    const QString pageKeys = Translate("Strg+Bild auf/ab wechselt die Seite");
    FPageControl->setTabToolTip(0, pageKeys);
    FPageControl->setTabToolTip(1, pageKeys);
    // The view's page keys (TPageKeys) turn these pages too. A mark still being typed is stored before its
    // page goes out of sight.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] {
        // Only a move away from the marks tab commits. When the commit fails, setCurrentWidget
        // fires this handler again with the marks tab current. That nested call skips the commit
        // and emits ActivePageChanged, so the outer call returns without emitting a second time.
        if (FPageControl->currentWidget() != tshLeistungen && !frmSchuelerLeistungen->CommitEdit()) {
            // A refused mark keeps its page in front, with the keyboard in its cell.
            FPageControl->setCurrentWidget(tshLeistungen);
            frmSchuelerLeistungen->Grid()->View()->setFocus(Qt::OtherFocusReason);
            return;
        }
        Q_EMIT ActivePageChanged();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPageControl);
}

void TSchuelerSeitenFrame::Init() {
    // The marks tab is made current before the sub-frames take the document's settings.
    FPageControl->setCurrentWidget(tshLeistungen);
    frmSchuelerLeistungen->Init();
    frmSchuelerBemerkungen->Init();
    frmSchuelerZeugnisdetails->Init();
    // SetSchueler only changes the tab's visibility while the document has further data, so a tab
    // hidden here stays hidden for every pupil.
    if (!NotaroDatei->WeitereDaten) {
        SetWeitereDatenShown(false);
    }
}

void TSchuelerSeitenFrame::SetSchueler(TSchueler* schueler) {
    if (schueler == nullptr) {
        // Nobody to show (a class without pupils): empty pages, never the pupil shown before.
        FSchueler = nullptr;
        frmSchuelerLeistungen->SetSchueler(nullptr);
        frmSchuelerBemerkungen->SetSchueler(nullptr);
        frmSchuelerZeugnisdetails->SetSchueler(nullptr);
        return;
    }
    // The teacher going through a class subject by subject stays on the course of the same name, when the
    // next pupil has one; the marks frame keeps the column.
    TNotaroGrid* marks = frmSchuelerLeistungen->Grid();
    // The focused row is read before the marks frame gets the new pupil and is turned into a
    // course name, since row numbers mean different courses for different pupils.
    const int row = marks->FocusedRecordIndex();
    std::string kurs;
    // The bounds check keeps a focused row outside the old pupil's courses from being looked up.
    if (FSchueler != nullptr && row >= 0 && row < FSchueler->Kurse.Count()) {
        kurs = FSchueler->Kurse.Items(row)->Name.str();
    }

    FSchueler = schueler;
    frmSchuelerLeistungen->SetSchueler(schueler);
    frmSchuelerBemerkungen->SetSchueler(schueler);
    frmSchuelerZeugnisdetails->SetSchueler(schueler);

    if (NotaroDatei->WeitereDaten) {
        // Example: WeitereDaten is set, the pupil is in Gruppe 1 and WeitereDatenGruppe1 is not
        // set, so the tab is hidden; for any other pupil it is shown.
        SetWeitereDatenShown(!(schueler->Gruppe == 1 && !NotaroDatei->WeitereDatenGruppe1));
    }

    // The course is looked up again by name in the new pupil's list.
    if (const int same = kurs.empty() ? -1 : IndexOfKurs(*schueler, kurs); same > 0) {
        marks->SetFocusedRecordIndex(same);
    }
}

bool TSchuelerSeitenFrame::WriteBack() {
    // The details are stored first in any case; only the marks commit decides the result.
    frmSchuelerZeugnisdetails->WriteBack();
    return frmSchuelerLeistungen->CommitEdit();
}

bool TSchuelerSeitenFrame::CommitEdit() {
    return frmSchuelerLeistungen->CommitEdit();
}

void TSchuelerSeitenFrame::Done() {
    frmSchuelerLeistungen->Done();
    frmSchuelerBemerkungen->Done();
    frmSchuelerZeugnisdetails->Done();
}

bool TSchuelerSeitenFrame::WeitereDatenShown() const {
    // Visibility is read from the tab itself, not from the document's flags.
    return FPageControl->isTabVisible(FPageControl->indexOf(tshBemerkungen));
}

bool TSchuelerSeitenFrame::WeitereDatenActive() const {
    return FPageControl->currentWidget() == tshBemerkungen;
}

void TSchuelerSeitenFrame::SetWeitereDatenShown(bool shown) {
    // When the tab's state is already the one asked for, nothing changes and no page switch
    // happens.
    if (shown == WeitereDatenShown()) {
        return;
    }
    // When the page the teacher is on goes, the marks take its place.
    if (!shown && FPageControl->currentWidget() == tshBemerkungen) {
        // The switch happens before the tab hides, so it runs through the currentChanged handler
        // and ActivePageChanged is emitted.
        FPageControl->setCurrentWidget(tshLeistungen);
    }
    FPageControl->setTabVisible(FPageControl->indexOf(tshBemerkungen), shown);
}

void TSchuelerSeitenFrame::FocusActivePage() {
    if (FPageControl->currentWidget() == tshLeistungen) {
        frmSchuelerLeistungen->Grid()->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* first = TPageKeys::FirstFocusable(FPageControl->currentWidget())) {
        first->setFocus(Qt::TabFocusReason);
    }
}

bool TSchuelerSeitenFrame::Reveal(const TBearbeitungsZiel& ziel) {
    // A target without a pupil, or one for another pupil, cannot be shown here.
    if (ziel.Schueler == nullptr || ziel.Schueler != FSchueler) {
        return false;
    }
    if (ziel.Kurs != nullptr) {
        // A course target always goes to the marks tab, and FocusKurs decides the result.
        FPageControl->setCurrentWidget(tshLeistungen);
        return frmSchuelerLeistungen->FocusKurs(ziel.Kurs, ziel.Feld);
    }
    // Remarks and details live on the second tab, so while it is hidden the target cannot be
    // shown.
    if (!WeitereDatenShown()) {
        return false;
    }
    FPageControl->setCurrentWidget(tshBemerkungen);
    if (ziel.Feld == TFeld::Bemerkung) {
        TNotaroGrid* grid = frmSchuelerBemerkungen->Grid();
        const int count = FSchueler->Bemerkungen.Count();
        if (count > 0) {
            // The remark index is clamped to the list. With 3 remarks, index 5 focuses row 2 and
            // -1 focuses row 0. With no remarks, no row is focused but the list still gets the
            // keyboard.
            grid->SetFocusedRecordIndex(std::clamp(ziel.Bemerkung, 0, count - 1));
        }
        grid->View()->setFocus();
    } else {
        // Any other field belongs to a details control.
        frmSchuelerZeugnisdetails->FocusFeld(ziel.Feld);
    }
    return true;
}
