/*
 * Builds the pupils view from two tab pages, the selection frame and the report-card frame, and
 * keeps them in step. The list's focused row feeds the report card, and choosing a pupil, Reveal
 * or ShowNote switches to the report card. Every page change first commits the open mark edit. The
 * signals are connected in FormCreate only after both frames are bound, and they are cut in
 * FormDestroy before the frames let go of their sources.
 */
#include "SchuelerView.h"

#include "SchuelerAuswahlFrame.h"
#include "SchuelerZeugnisdatenFrame.h"

#include "views/common/KursDataSource.h"
#include "views/common/SchuelerLeistungenFrame.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/Command.h"
#include "ui/Translation.h"
#include "views/common/SchuelerSeitenFrame.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TSchuelerView::TSchuelerView(QWidget* workspace) : TView(workspace) {
    setObjectName(QStringLiteral("SchuelerView"));
    setWindowTitle(N_("Schüler"));

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    tshAuswahl = new QWidget(FPageControl);
    tshAuswahl->setObjectName(QStringLiteral("tshAuswahl"));
    frmSchuelerAuswahl = new TSchuelerAuswahlFrame(tshAuswahl);
    auto* auswahl = new QVBoxLayout(tshAuswahl);
    auswahl->setContentsMargins(0, 0, 0, 0);
    auswahl->addWidget(frmSchuelerAuswahl);

    tshZeugnisdaten = new QWidget(FPageControl);
    tshZeugnisdaten->setObjectName(QStringLiteral("tshZeugnisdaten"));
    frmSchuelerZeugnisdaten = new TSchuelerZeugnisdatenFrame(tshZeugnisdaten);
    auto* zeugnisdaten = new QVBoxLayout(tshZeugnisdaten);
    zeugnisdaten->setContentsMargins(0, 0, 0, 0);
    zeugnisdaten->addWidget(frmSchuelerZeugnisdaten);

    FPageControl->addTab(tshAuswahl, N_(" Auswahl "));
    FPageControl->addTab(tshZeugnisdaten, N_(" Zeugnisdaten "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FPageControl);
    // Focus given to the view goes on to the selection list.
    setFocusProxy(frmSchuelerAuswahl);

    FormCreate();
}

TSchuelerView::~TSchuelerView() {
    FormDestroy();
}

void TSchuelerView::FormCreate() {
    TranslateForm(this);
    // Both frames are bound before any connection below exists, so focusing the first row while
    // binding reaches no handler here.
    frmSchuelerAuswahl->Init();
    frmSchuelerZeugnisdaten->Init();
    FPageControl->setCurrentWidget(tshAuswahl);

    connect(frmSchuelerAuswahl->Grid(), &TNotaroGrid::FocusedRecordChanged, this,
            Command([this] { ShowFocusedSchueler(); }));
    connect(frmSchuelerAuswahl, &TSchuelerAuswahlFrame::Chosen, this, Command([this] { SchuelerChosen(); }));
    // This is connected after the page set above, so that first switch runs no handler. Every
    // later switch that actually changes the page, including those made by ShowNote,
    // SchuelerChosen, Reveal and Escape, goes through PageControlChange.
    connect(FPageControl, &QTabWidget::currentChanged, this, Command([this] { PageControlChange(); }));
    // The list focuses its first row as it is bound: the report card shows that pupil from the start.
    ShowFocusedSchueler();
}

void TSchuelerView::FormDestroy() {
    // Nothing may reach the frames while they let go of their sources.
    frmSchuelerAuswahl->Grid()->disconnect(this);
    FPageControl->disconnect(this);
    frmSchuelerAuswahl->Done();
    frmSchuelerZeugnisdaten->Done();
}

bool TSchuelerView::WriteBackPending() {
    return frmSchuelerZeugnisdaten->WriteBack();
}

void TSchuelerView::ShowFocusedSchueler() {
    // When no pupil row is focused, for example on a group row, the report card stays on its
    // current pupil.
    if (TSchueler* schueler = frmSchuelerAuswahl->FocusedSchueler()) {
        frmSchuelerZeugnisdaten->SetSchueler(schueler);
    }
}

bool TSchuelerView::ShowNote(TSchueler* schueler, TKurs* kurs, int note) {
    // The course's index in the pupil's course list is used as the row of the marks grid. It is -1
    // when there is no pupil or the pupil does not take kurs.
    const int record = schueler != nullptr ? schueler->Kurse.IndexOf(kurs) : -1;
    // All checks come before anything moves. FocusSchueler is evaluated last, so the list is
    // refocused only when the course and mark number are valid.
    if (record < 0 || note < 0 || note >= TKurs::NotenAnzahl || !frmSchuelerAuswahl->FocusSchueler(schueler)) {
        return false;
    }
    // SetSchueler is called only on a change, so the pupil already shown is not bound again.
    if (frmSchuelerZeugnisdaten->Schueler() != schueler) {
        frmSchuelerZeugnisdaten->SetSchueler(schueler);
    }
    // When the page really changes, this runs PageControlChange, which calls FocusActivePage. The
    // marks cell is focused afterwards, so it keeps the keyboard.
    FPageControl->setCurrentWidget(tshZeugnisdaten);
    frmSchuelerZeugnisdaten->PageControl()->setCurrentWidget(frmSchuelerZeugnisdaten->Leistungen());
    TNotaroGrid* marks = frmSchuelerZeugnisdaten->LeistungenFrame()->Grid();
    marks->SetFocusedRecordIndex(record);
    // Mark numbers count from Note1. For example, note 3 focuses column TKursDataSource::Note1 +
    // 3.
    marks->SetFocusedColumn(TKursDataSource::Note1 + note);
    marks->setFocus(Qt::OtherFocusReason);
    return true;
}

void TSchuelerView::SchuelerChosen() {
    ShowFocusedSchueler();
    // If the report card is already in front, no currentChanged is emitted. The explicit
    // FocusActivePage below covers that case.
    FPageControl->setCurrentWidget(tshZeugnisdaten);
    frmSchuelerZeugnisdaten->FocusActivePage();
}

void TSchuelerView::PageControlChange() {
    if (!frmSchuelerZeugnisdaten->CommitEdit()) {
        // A mark refused as its page goes keeps that page in front, with the keyboard in the mark's cell.
        FPageControl->setCurrentWidget(tshZeugnisdaten);
        frmSchuelerZeugnisdaten->LeistungenFrame()->Grid()->View()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The list catches up with the pupil the report card went on to, also inside a closed group.
    frmSchuelerAuswahl->FocusSchueler(frmSchuelerZeugnisdaten->Schueler());
    if (FPageControl->currentWidget() == tshAuswahl) {
        frmSchuelerAuswahl->setFocus(Qt::OtherFocusReason);
    } else {
        frmSchuelerZeugnisdaten->FocusActivePage();
    }
}

void TSchuelerView::keyPressEvent(QKeyEvent* event) {
    // Escape that no editor wanted: back from the report card to the list.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        FPageControl->currentWidget() == tshZeugnisdaten) {
        // This switch passes through PageControlChange, so a refused mark brings the report card
        // straight back.
        FPageControl->setCurrentWidget(tshAuswahl);
        event->accept();
        return;
    }
    TView::keyPressEvent(event);
}

bool TSchuelerView::Reveal(const TBearbeitungsZiel& ziel) {
    // Edits that name no pupil are not this view's to show.
    if (ziel.Schueler == nullptr) {
        return false;
    }
    // The report card is shown even when the pupil cannot be focused in the list. The result is
    // that of the page frame's Reveal.
    frmSchuelerAuswahl->FocusSchueler(ziel.Schueler);
    frmSchuelerZeugnisdaten->SetSchueler(ziel.Schueler);
    FPageControl->setCurrentWidget(tshZeugnisdaten);
    return frmSchuelerZeugnisdaten->Seiten()->Reveal(ziel);
}
