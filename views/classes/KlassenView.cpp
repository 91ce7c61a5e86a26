/*
 * Builds the classes view as a tab widget of three pages, each wrapping one frame: the class list,
 * the pupil matrix and the subject matrix. The class focused in the list is looked up in the
 * document and passed to both matrices, and choosing a class also brings the pupil matrix to the
 * front. Before a page change is let through, any open edit in both matrices is committed, and a
 * refused edit pulls its page back to the front. The signals are connected before the list is
 * bound and cut before the frames let go of their lists.
 */
#include "KlassenView.h"

#include "KlassenAuswahlFrame.h"
#include "KlassenDataSource.h"
#include "KlassenFaecherMatrixFrame.h"
#include "KlassenSchuelerMatrixFrame.h"

#include "views/common/SchuelerLeistungenFrame.h"
#include "views/common/SchuelerSeitenFrame.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/Command.h"
#include "ui/Translation.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPageBorder = 10;

// Moves `frame` into a new page with a margin of kPageBorder on every side; the focus proxy means
// that focusing the page, as PageControlChange does, hands the keyboard on to the frame.
QWidget* MakePage(const char* name, QWidget* frame, QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    frame->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageBorder, kPageBorder, kPageBorder, kPageBorder);
    layout->addWidget(frame);
    page->setFocusProxy(frame);
    return page;
}

} // namespace

TKlassenView::TKlassenView(QWidget* workspace) : TView(workspace) {
    setObjectName(QStringLiteral("KlassenView"));
    setWindowTitle(N_("Klassen"));

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    frmKlassenAuswahl = new TKlassenAuswahlFrame(FPageControl);
    frmSchuelerMatrix = new TKlassenSchuelerMatrixFrame(FPageControl);
    frmFaecherMatrix = new TKlassenFaecherMatrixFrame(FPageControl);
    tshAuswahl = MakePage("tshAuswahl", frmKlassenAuswahl, FPageControl);
    tshSchuelerMatrix = MakePage("tshSchuelerMatrix", frmSchuelerMatrix, FPageControl);
    tshFaecherMatrix = MakePage("tshFaecherMatrix", frmFaecherMatrix, FPageControl);
    FPageControl->addTab(tshAuswahl, N_(" Auswahl "));
    FPageControl->addTab(tshSchuelerMatrix, N_(" Schüler-Matrix "));
    FPageControl->addTab(tshFaecherMatrix, N_(" Fächer-Matrix "));
    const QString pageKeys = Translate("Strg+Bild auf/ab wechselt die Seite");
    for (int page = 0; page < FPageControl->count(); ++page) {
        FPageControl->setTabToolTip(page, pageKeys);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FPageControl);
    setFocusProxy(frmKlassenAuswahl);

    FormCreate();
}

TKlassenView::~TKlassenView() {
    FormDestroy();
}

void TKlassenView::FormCreate() {
    TranslateForm(this);
    FDataSource = std::make_unique<TKlassenDataSource>(NotaroDatei->Klassen);
    // Set before currentChanged is connected below, so choosing the start page does not run
    // PageControlChange.
    FPageControl->setCurrentWidget(tshAuswahl);
    // Both matrices are set up before the list is bound, since binding can already report a
    // focused class to them.
    frmSchuelerMatrix->Init();
    frmFaecherMatrix->Init();

    TNotaroGrid* klassen = frmKlassenAuswahl->Grid();
    connect(klassen, &TNotaroGrid::FocusedRecordChanged, this,
            Command([this] { frmKlassenAuswahlgrdKlassenViewFocusedRecordChanged(); }));
    connect(frmKlassenAuswahl, &TKlassenAuswahlFrame::Chosen, this,
            Command([this] { frmKlassenAuswahlgrdKlassenViewDblClick(); }));
    connect(FPageControl, &QTabWidget::currentChanged, this, Command([this] { PageControlChange(); }));
    // Bound last, so that the class the list focuses as it is bound reaches the matrices.
    klassen->SetDataSource(FDataSource.get());
}

void TKlassenView::FormDestroy() {
    // Nothing may reach the frames while they let go of their lists.
    frmKlassenAuswahl->Grid()->disconnect(this);
    frmKlassenAuswahl->disconnect(this);
    FPageControl->disconnect(this);
    FDataSource.reset();
    frmSchuelerMatrix->Done();
    frmFaecherMatrix->Done();
}

bool TKlassenView::WriteBackPending() {
    // Short-circuits: when the pupil matrix refuses its pending data, the edit in the subject
    // matrix is not committed and false is returned.
    return frmSchuelerMatrix->WriteBack() && frmFaecherMatrix->CommitEdit();
}

void TKlassenView::SetKlasse(TKlasse* klasse) {
    frmSchuelerMatrix->SetKlasse(klasse);
    frmFaecherMatrix->SetKlasse(klasse);
}

bool TKlassenView::ShowFach(TKlasse* klasse, TSchueler* schueler, TKurs* kurs, int note) {
    const int record = NotaroDatei->Klassen.IndexOf(klasse);
    if (record < 0) {
        return false;
    }
    TNotaroGrid* klassen = frmKlassenAuswahl->Grid();
    if (klassen->FocusedRecordIndex() != record) {
        klassen->SetFocusedRecordIndex(record); // shows the class through the list's focus change
    }
    // The list may already have had the record focused, in which case no focus change told the
    // matrices; SetKlasse is skipped when the subject matrix already shows the class.
    if (frmFaecherMatrix->Klasse() != klasse) {
        SetKlasse(klasse);
    }
    // Switching the page runs PageControlChange, which commits open edits before the mark is
    // shown.
    FPageControl->setCurrentWidget(tshFaecherMatrix);
    return frmFaecherMatrix->ShowLeistung(schueler, kurs, note);
}

void TKlassenView::SelectFocusedKlasse() {
    const int record = frmKlassenAuswahl->Grid()->FocusedRecordIndex();
    // A negative index means no record is focused, for example in an empty class list; the
    // matrices then keep what they show.
    if (record < 0 || record >= NotaroDatei->Klassen.Count()) {
        return;
    }
    SetKlasse(NotaroDatei->Klassen.Items(record));
}

void TKlassenView::frmKlassenAuswahlgrdKlassenViewFocusedRecordChanged() {
    SelectFocusedKlasse();
}

void TKlassenView::frmKlassenAuswahlgrdKlassenViewDblClick() {
    SelectFocusedKlasse();
    FPageControl->setCurrentWidget(tshSchuelerMatrix);
}

void TKlassenView::PageControlChange() {
    // A mark refused as its page goes keeps that page in front, with the keyboard in the mark's cell.
    if (!frmSchuelerMatrix->CommitEdit()) {
        FPageControl->setCurrentWidget(tshSchuelerMatrix);
        frmSchuelerMatrix->LeistungenFrame()->Grid()->View()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!frmFaecherMatrix->CommitEdit()) {
        FPageControl->setCurrentWidget(tshFaecherMatrix);
        frmFaecherMatrix->LeistungenGrid()->View()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With both commits done, the keyboard goes to the new page and, through its focus proxy, to
    // the frame.
    if (QWidget* page = FPageControl->currentWidget()) {
        page->setFocus(Qt::OtherFocusReason);
    }
}

bool TKlassenView::Reveal(const TBearbeitungsZiel& ziel) {
    if (ziel.Schueler == nullptr) {
        return false;
    }
    // A pupil whose KlasseID names no class of the document cannot be revealed here, so the call
    // gives false.
    const TKlasse* klasse = NotaroDatei->Klassen.FindByID(ziel.Schueler->KlasseID);
    const int record = klasse != nullptr ? NotaroDatei->Klassen.IndexOf(klasse) : -1;
    if (record < 0) {
        return false;
    }
    // The list is focused in every case; SetKlasse runs only when the pupil matrix still shows
    // another class, because the focus change may already have passed the class on.
    frmKlassenAuswahl->Grid()->SetFocusedRecordIndex(record);
    if (frmSchuelerMatrix->Klasse() != klasse) {
        SetKlasse(NotaroDatei->Klassen.Items(record));
    }
    // A course edit stays on the subject matrix only when that page is in front and FocusKurs
    // finds the course; otherwise, as for every edit without a course, the pupil matrix takes
    // over.
    if (ziel.Kurs != nullptr && FPageControl->currentWidget() == tshFaecherMatrix &&
        frmFaecherMatrix->FocusKurs(ziel.Kurs, ziel.Feld)) {
        return true;
    }
    FPageControl->setCurrentWidget(tshSchuelerMatrix);
    return frmSchuelerMatrix->Reveal(ziel);
}
