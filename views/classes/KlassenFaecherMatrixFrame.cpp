#include "KlassenFaecherMatrixFrame.h"

#include "FachDataSource.h"
#include "FaecherListe.h"

#include "views/common/FachLeistungenFrame.h"
#include "views/common/HeaderStrip.h"

#include "grid/Export2Modul.h"
#include "grid/GridLayoutSaver.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Command.h"
#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kListWidth = 170;
constexpr int kGap = 8;
} // namespace

TKlassenFaecherMatrixFrame::TKlassenFaecherMatrixFrame(QWidget* parent)
    : QWidget(parent), FFaecherListe(std::make_unique<TFaecherListe>()) {
    setObjectName(QStringLiteral("frmFaecherMatrix"));

    FHeader = new THeaderStrip(this, THeaderStrip::FachHints(), this);
    connect(FHeader->btnExcelExport, &QToolButton::clicked, this, Command([this] { btnExcelExportClick(); }));
    connect(FHeader->btnFirst, &QToolButton::clicked, this, Command([this] { btnFirstClick(); }));
    connect(FHeader->btnPrior, &QToolButton::clicked, this, Command([this] { btnPriorClick(); }));
    connect(FHeader->btnNext, &QToolButton::clicked, this, Command([this] { btnNextClick(); }));
    connect(FHeader->btnLast, &QToolButton::clicked, this, Command([this] { btnLastClick(); }));

    auto* pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(kListWidth);
    lblFaecher = new QLabel(N_("Fächer in der Klasse"), pnlLeft);
    lblFaecher->setObjectName(QStringLiteral("lblFaecher"));
    grdFaecherView = new TNotaroGrid(pnlLeft);
    grdFaecherView->setObjectName(QStringLiteral("grdFaecherView"));
    grdFaecherView->AddColumn(
        {.ObjectName = QStringLiteral("grdFaecherName"), .Caption = N_("Name"), .Groupable = false, .Width = 100});
    grdFaecherView->SetGroupByBoxVisible(false);
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(lblFaecher);
    left->addWidget(grdFaecherView, 1);

    auto* pnlRight = new QWidget(this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlFachHeader = new QLabel(pnlRight);
    pnlFachHeader->setObjectName(QStringLiteral("pnlFachHeader"));
    QFont bold = pnlFachHeader->font();
    bold.setBold(true);
    pnlFachHeader->setFont(bold);
    frmFachLeistungen = new TFachLeistungenFrame(pnlRight);
    frmFachLeistungen->setObjectName(QStringLiteral("frmFachLeistungen"));
    // As the teacher goes down a column of the class: Enter moves on, the rows come by Nachname until sorted
    // otherwise, and the course's kind, status and focus can be sorted by.
    TNotaroGrid* marks = frmFachLeistungen->Grid();
    marks->SetEnterMovesToNextCell(true);
    for (TFachLeistungenFrame::TFeld feld : {TFachLeistungenFrame::fUnterrichtsart, TFachLeistungenFrame::fFachstatus,
                                             TFachLeistungenFrame::fSchwerpunkt}) {
        marks->SetColumnSortable(frmFachLeistungen->ColumnOf(feld), true);
    }
    marks->SetDesignedSortOrder(
        {{frmFachLeistungen->ColumnOf(TFachLeistungenFrame::fNachname), TGridSortOrder::Ascending}});
    grdFaecherView->View()->installEventFilter(this);
    marks->View()->installEventFilter(this);
    auto* right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(pnlFachHeader);
    right->addWidget(frmFachLeistungen, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(kGap);
    body->addWidget(pnlLeft);
    body->addWidget(pnlRight, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(FHeader);
    layout->addLayout(body, 1);
    setFocusProxy(grdFaecherView);

    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdFaecherView, QStringLiteral("FaecherKlasse"));
    FLayoutSaver->Load();

    connect(grdFaecherView, &TNotaroGrid::FocusedRecordChanged, this,
            Command([this] { grdFaecherViewFocusedRecordChanged(); }));
}

TKlassenFaecherMatrixFrame::~TKlassenFaecherMatrixFrame() {
    FLayoutSaver->Save();
}

TNotaroGrid* TKlassenFaecherMatrixFrame::LeistungenGrid() const {
    return frmFachLeistungen->Grid();
}

void TKlassenFaecherMatrixFrame::Init() {
    FFaecherListe->Clear();
    frmFachLeistungen->Init();
}

void TKlassenFaecherMatrixFrame::Done() {
    grdFaecherView->disconnect(this);
    frmFachLeistungen->Done();
    FDataSource.reset();
    FFaecherListe->Clear();
}

void TKlassenFaecherMatrixFrame::BuildFaecherListe() {
    FFaecherListe->Clear();
    if (FKlasse == nullptr) {
        return;
    }
    for (const TSchueler* schueler : NotaroDatei->Schueler) {
        if (schueler->KlasseID != FKlasse->ID) {
            continue;
        }
        for (const TKurs* kurs : schueler->Kurse) {
            FFaecherListe->Add(kurs->Name, kurs->ID);
        }
    }
}

void TKlassenFaecherMatrixFrame::SetKlasse(TKlasse* klasse) {
    FKlasse = klasse;
    // The old source goes before the list it reads is rebuilt.
    FDataSource.reset();
    BuildFaecherListe();
    FDataSource = std::make_unique<TFachDataSource>(*FFaecherListe);
    grdFaecherView->SetDataSource(FDataSource.get());
    FHeader->SetCaption(klasse != nullptr ? AnsiToQString(klasse->Name.view()) : QString());
}

void TKlassenFaecherMatrixFrame::grdFaecherViewFocusedRecordChanged() {
    ShowFach();
}

void TKlassenFaecherMatrixFrame::ShowFach() {
    const int record = grdFaecherView->FocusedRecordIndex();
    if (record < 0 || record >= FFaecherListe->Count()) {
        return;
    }
    const TFaecherListe::TEintrag& fach = FFaecherListe->Items(record);
    FFachID = fach.ID;
    pnlFachHeader->setText(AnsiToQString(fach.Text.view()));

    frmFachLeistungen->ClearLeistungen();
    for (TSchueler* schueler : NotaroDatei->Schueler) {
        if (schueler->KlasseID != FKlasse->ID) {
            continue;
        }
        for (TKurs* kurs : schueler->Kurse) {
            if (kurs->ID == FFachID) {
                frmFachLeistungen->AddLeistung(schueler, kurs);
            }
        }
    }
    frmFachLeistungen->RefreshLeistungen();
    // The list export takes the grid's title as the title of the page it writes.
    LeistungenGrid()->setWindowTitle(AnsiToQString(FKlasse->Name.view()) + QStringLiteral(" – ") +
                                     AnsiToQString(fach.Text.view()));
}

void TKlassenFaecherMatrixFrame::CommitEdit() {
    frmFachLeistungen->CommitEdit();
}

void TKlassenFaecherMatrixFrame::btnFirstClick() {
    grdFaecherView->FocusFirstRecord();
}

void TKlassenFaecherMatrixFrame::btnPriorClick() {
    grdFaecherView->FocusPriorRecord();
}

void TKlassenFaecherMatrixFrame::btnNextClick() {
    grdFaecherView->FocusNextRecord();
}

void TKlassenFaecherMatrixFrame::btnLastClick() {
    grdFaecherView->FocusLastRecord();
}

void TKlassenFaecherMatrixFrame::btnExcelExportClick() {
    CommitEdit();
    ExportGrid(*LeistungenGrid(), false);
}

bool TKlassenFaecherMatrixFrame::eventFilter(QObject* watched, QEvent* event) {
    // Tab leaves the read-only list for the marks at once, and Shift+Tab goes back from the marks to the list and
    // on from there, rather than walking cell by cell through either and changing the row on the way.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grdFaecherView->View() && key->key() == Qt::Key_Backtab) {
            focusPreviousChild();
            return true;
        }
        if (watched == grdFaecherView->View() && key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            LeistungenGrid()->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == LeistungenGrid()->View() && key->key() == Qt::Key_Backtab) {
            grdFaecherView->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TKlassenFaecherMatrixFrame::FocusKurs(const TKurs* kurs, TFeld feld) {
    if (frmFachLeistungen->FocusKurs(kurs, feld)) {
        return true;
    }
    for (int i = 0; i < FFaecherListe->Count(); ++i) {
        if (FFaecherListe->Items(i).ID == kurs->ID) {
            grdFaecherView->SetFocusedRecordIndex(i);
            return frmFachLeistungen->FocusKurs(kurs, feld);
        }
    }
    return false;
}
