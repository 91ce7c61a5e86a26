/*
 * Places the header strip with its navigation and export buttons above the page frame, and passes
 * binding, storing and committing on to TSchuelerSeitenFrame. The pupil shown is FSchueler.
 * Navigation steps through the document's pupil list NotaroDatei->Schueler by index, and each step
 * first commits the open mark edit.
 */
#include "SchuelerZeugnisdatenFrame.h"

#include "views/common/HeaderStrip.h"

#include "grid/Export2Modul.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Command.h"
#include "ui/Translation.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kDetailsWidth = 201;
} // namespace

TSchuelerZeugnisdatenFrame::TSchuelerZeugnisdatenFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerZeugnisdaten"));

    FHeader = new THeaderStrip(this, THeaderStrip::SchuelerHints(), this);
    connect(FHeader->btnExcelExport, &QToolButton::clicked, this, Command([this] { btnExcelExportClick(); }));
    connect(FHeader->btnFirst, &QToolButton::clicked, this, Command([this] { btnFirstClick(); }));
    connect(FHeader->btnPrior, &QToolButton::clicked, this, Command([this] { btnPriorClick(); }));
    connect(FHeader->btnNext, &QToolButton::clicked, this, Command([this] { btnNextClick(); }));
    connect(FHeader->btnLast, &QToolButton::clicked, this, Command([this] { btnLastClick(); }));

    FSeiten = new TSchuelerSeitenFrame(this, kDetailsWidth);
    // Switching between the pages shows or hides the export button.
    connect(FSeiten, &TSchuelerSeitenFrame::ActivePageChanged, this, &TSchuelerZeugnisdatenFrame::PageControlChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(FHeader);
    layout->addWidget(FSeiten, 1);
}

void TSchuelerZeugnisdatenFrame::Init() {
    FSeiten->Init();
    // This runs once so the export button already matches the starting page before any page change
    // signal arrives.
    PageControlChange();
}

void TSchuelerZeugnisdatenFrame::SetSchueler(TSchueler* schueler) {
    // A null pupil leaves the pupil shown, the header and the grid title unchanged.
    if (schueler == nullptr) {
        return;
    }
    FSchueler = schueler;
    FSeiten->SetSchueler(schueler);
    const QString name = AnsiToQString(schueler->Vorname.view()) + u' ' + AnsiToQString(schueler->Nachname.view());
    FHeader->SetCaption(name);
    // The list export takes the grid's title as the title of the page it writes.
    LeistungenFrame()->Grid()->setWindowTitle(Translate("Leistungen") + QStringLiteral(" – ") + name);
}

bool TSchuelerZeugnisdatenFrame::WriteBack() {
    return FSeiten->WriteBack();
}

bool TSchuelerZeugnisdatenFrame::CommitEdit() {
    return FSeiten->CommitEdit();
}

void TSchuelerZeugnisdatenFrame::Done() {
    FSeiten->Done();
}

void TSchuelerZeugnisdatenFrame::PageControlChange() {
    // The export applies to the marks list only, so the button is hidden while " Weitere Daten" is
    // active.
    FHeader->btnExcelExport->setVisible(!FSeiten->WeitereDatenActive());
}

void TSchuelerZeugnisdatenFrame::ShowIndex(int index) {
    // Each caller below makes sure the index lies within 0..Count()-1 before calling.
    SetSchueler(NotaroDatei->Schueler.Items(index));
}

// A mark refused as it is left keeps the teacher in its cell: the pupil does not change under it.
void TSchuelerZeugnisdatenFrame::btnFirstClick() {
    if (CommitEdit() && NotaroDatei->Schueler.Count() > 0) {
        ShowIndex(0);
    }
}

void TSchuelerZeugnisdatenFrame::btnPriorClick() {
    const int index = NotaroDatei->Schueler.IndexOf(FSchueler);
    // The range check comes before CommitEdit, so on the first pupil, or on a pupil not found
    // (index -1), nothing is committed and nothing moves.
    if (index > 0 && CommitEdit()) {
        ShowIndex(index - 1);
    }
}

void TSchuelerZeugnisdatenFrame::btnNextClick() {
    // With no pupil shown the index is -1, and the next pupil is the first.
    const int index = FSchueler != nullptr ? NotaroDatei->Schueler.IndexOf(FSchueler) : -1;
    // With 5 pupils and index 4 shown, 4 < 4 fails and the pupil stays. With none shown, -1 < 4
    // leads to ShowIndex(0). An empty list gives -1 < -1 and no move.
    if (index < NotaroDatei->Schueler.Count() - 1 && CommitEdit()) {
        ShowIndex(index + 1);
    }
}

void TSchuelerZeugnisdatenFrame::btnLastClick() {
    const int count = NotaroDatei->Schueler.Count();
    if (count > 0 && CommitEdit()) {
        ShowIndex(count - 1);
    }
}

void TSchuelerZeugnisdatenFrame::btnExcelExportClick() {
    // The commit comes first, so the exported grid holds the mark just typed. If the mark is
    // refused, nothing is exported.
    if (!FSeiten->CommitEdit()) {
        return;
    }
    ExportGrid(*LeistungenFrame()->Grid(), false);
}
