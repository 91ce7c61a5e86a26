/*
 * Builds the pupil matrix of one class: a fixed-width list of the class's pupils on the left and,
 * on the right, the focused pupil's name over the pages of a TSchuelerSeitenFrame. SetKlasse
 * collects the pupils by KlasseID into FSchuelerListe, which TSchuelerDataSource reads by
 * reference, and hands a new source to the grid. Focus changes in the grid then drive SetSchueler,
 * which fills the name, the pages and the marks grid's title. The header buttons move through the
 * list or export the marks, each only after the open edit was committed. Init and Done bracket the
 * frame's use together with the pages.
 */
#include "KlassenSchuelerMatrixFrame.h"

#include "views/common/HeaderStrip.h"
#include "views/common/KursDataSource.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/common/SchuelerSeitenFrame.h"

#include "grid/Export2Modul.h"
#include "grid/GridLayoutSaver.h"
#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Command.h"
#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Pixel widths of the pupil list, of the detail column of the pages, and of the gap between left
// and right.
constexpr int kListWidth = 270;
constexpr int kDetailsWidth = 205;
constexpr int kGap = 8;
} // namespace

// Holds a reference to the frame's vector, so the vector must outlive the source, and the grid
// sees any change to it.
TKlassenSchuelerMatrixFrame::TSchuelerDataSource::TSchuelerDataSource(const std::vector<TSchueler*>& schueler)
    : FSchueler(schueler) {}

int TKlassenSchuelerMatrixFrame::TSchuelerDataSource::GetRecordCount() const {
    return static_cast<int>(FSchueler.size());
}

TCellValue TKlassenSchuelerMatrixFrame::TSchuelerDataSource::GetValue(int record, int column) const {
    // Precondition: 0 <= record < GetRecordCount().
    const TSchueler& schueler = *FSchueler[static_cast<std::size_t>(record)];
    switch (column) {
    case spNachname:
        return TCellValue::Text(schueler.Nachname.view());
    case spVorname:
        return TCellValue::Text(schueler.Vorname.view());
    case spGeburtsdatum:
        return TCellValue::Date(schueler.Geburtsdatum);
    default:
        return {};
    }
}

// One settings section serves both the list's layout saver and the pages, which receive it in the
// constructor.
QString TKlassenSchuelerMatrixFrame::LayoutSection() {
    return QStringLiteral("SchuelerInKlassen");
}

TKlassenSchuelerMatrixFrame::TKlassenSchuelerMatrixFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerMatrix"));

    FHeader = new THeaderStrip(this, THeaderStrip::SchuelerHints(), this);
    connect(FHeader->btnExcelExport, &QToolButton::clicked, this, Command([this] { btnExcelExportClick(); }));
    connect(FHeader->btnFirst, &QToolButton::clicked, this, Command([this] { btnFirstClick(); }));
    connect(FHeader->btnPrior, &QToolButton::clicked, this, Command([this] { btnPriorClick(); }));
    connect(FHeader->btnNext, &QToolButton::clicked, this, Command([this] { btnNextClick(); }));
    connect(FHeader->btnLast, &QToolButton::clicked, this, Command([this] { btnLastClick(); }));

    auto* pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(kListWidth);
    lblSchueler = new QLabel(N_("Schüler in der Klasse"), pnlLeft);
    lblSchueler->setObjectName(QStringLiteral("lblSchueler"));
    grdSchuelerView = new TNotaroGrid(pnlLeft);
    grdSchuelerView->setObjectName(QStringLiteral("grdSchuelerView"));
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerNachname"),
                                .Caption = N_("Nachname"),
                                .Groupable = false,
                                .Width = 100});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerVorname"),
                                .Caption = N_("Vorname"),
                                .Groupable = false,
                                .Width = 100});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerGeburtsdatum"),
                                .Caption = N_("Geb.datum"),
                                .Editor = TGridEditorKind::Date,
                                .Sortable = false,
                                .Groupable = false,
                                .Width = 70});
    grdSchuelerView->SetGroupByBoxVisible(false);
    grdSchuelerView->View()->installEventFilter(this);
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(lblSchueler);
    left->addWidget(grdSchuelerView, 1);

    auto* pnlRight = new QWidget(this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlSchuelerHeader = new QLabel(pnlRight);
    pnlSchuelerHeader->setObjectName(QStringLiteral("pnlSchuelerHeader"));
    QFont bold = pnlSchuelerHeader->font();
    bold.setBold(true);
    pnlSchuelerHeader->setFont(bold);
    FSeiten = new TSchuelerSeitenFrame(pnlRight, kDetailsWidth, LayoutSection());
    FSeiten->PageControl()->setObjectName(QStringLiteral("cxPageControl2"));
    // A change of page re-evaluates whether the export button is shown.
    connect(FSeiten, &TSchuelerSeitenFrame::ActivePageChanged, this, Command([this] { cxPageControl2Change(); }));
    // Until the teacher sorts otherwise, the courses come in the order of the report card.
    LeistungenFrame()->Grid()->SetDesignedSortOrder({{TKursDataSource::Position, TGridSortOrder::Ascending},
                                                     {TKursDataSource::Schwerpunkt, TGridSortOrder::Ascending}});
    // The marks grid's view is filtered too, so that Shift+Tab there leads back to the list.
    LeistungenFrame()->Grid()->View()->installEventFilter(this);
    auto* right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(pnlSchuelerHeader);
    right->addWidget(FSeiten, 1);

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
    // Focusing the frame lands on the list, and Tab runs from the list to the pages.
    setFocusProxy(grdSchuelerView);
    setTabOrder(grdSchuelerView, FSeiten);

    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdSchuelerView, LayoutSection());
    FLayoutSaver->Load();

    connect(grdSchuelerView, &TNotaroGrid::FocusedRecordChanged, this,
            Command([this] { grdSchuelerViewFocusedRecordChanged(); }));
}

TKlassenSchuelerMatrixFrame::~TKlassenSchuelerMatrixFrame() {
    // The list grid, a child widget, still exists here; the QWidget base destructor deletes it
    // only afterwards.
    FLayoutSaver->Save();
}

TSchuelerLeistungenFrame* TKlassenSchuelerMatrixFrame::LeistungenFrame() const {
    return FSeiten->LeistungenFrame();
}

TSchuelerZeugnisdetailsFrame* TKlassenSchuelerMatrixFrame::ZeugnisdetailsFrame() const {
    return FSeiten->ZeugnisdetailsFrame();
}

void TKlassenSchuelerMatrixFrame::Init() {
    // Starts with no pupils and sets the export button for the page now shown.
    FSchuelerListe.clear();
    FSeiten->Init();
    cxPageControl2Change();
}

void TKlassenSchuelerMatrixFrame::Done() {
    // Disconnecting first keeps focus and page signals from reaching the frame while its source
    // and list are torn down.
    grdSchuelerView->disconnect(this);
    FSeiten->disconnect(this);
    // The source goes before the list it reads.
    FDataSource.reset();
    FSchuelerListe.clear();
    FSeiten->Done();
}

void TKlassenSchuelerMatrixFrame::SetKlasse(TKlasse* klasse) {
    FKlasse = klasse;
    // The old source goes before the list it reads is rebuilt. The grid then lets go of its focus, so that the
    // first pupil of the new list is reported even when both lists are alike in length.
    FDataSource.reset();
    FSchuelerListe.clear();
    // Example: with pupils in classes 3, 5, 3 in the file, a class of ID 3 lists the first and the
    // third in file order; a null class leaves the list empty.
    if (klasse != nullptr) {
        for (TSchueler* schueler : NotaroDatei->Schueler) {
            if (schueler->KlasseID == klasse->ID) {
                FSchuelerListe.push_back(schueler);
            }
        }
    }
    cxPageControl2Change();
    FDataSource = std::make_unique<TSchuelerDataSource>(FSchuelerListe);
    // The grid now reads the rebuilt list; its focus change leads to
    // grdSchuelerViewFocusedRecordChanged.
    grdSchuelerView->SetDataSource(FDataSource.get());
    FHeader->SetCaption(klasse != nullptr ? AnsiToQString(klasse->Name.view()) : QString());
}

void TKlassenSchuelerMatrixFrame::grdSchuelerViewFocusedRecordChanged() {
    const int record = grdSchuelerView->FocusedRecordIndex();
    // Checked before the index, since for an empty list the range check below would return and
    // keep the old pupil.
    if (FSchuelerListe.empty()) {
        // A class without pupils shows nobody, never a pupil of the class shown before.
        FSchueler = nullptr;
        pnlSchuelerHeader->clear();
        FSeiten->SetSchueler(nullptr);
        LeistungenFrame()->Grid()->setWindowTitle(QString());
        return;
    }
    // Any other index outside the list, such as -1 while no row is focused, leaves the current
    // pupil shown.
    if (record < 0 || record >= static_cast<int>(FSchuelerListe.size())) {
        return;
    }
    SetSchueler(FSchuelerListe[static_cast<std::size_t>(record)]);
}

void TKlassenSchuelerMatrixFrame::SetSchueler(TSchueler* schueler) {
    // Null is ignored here; clearing the pupil goes through the empty-list branch of
    // grdSchuelerViewFocusedRecordChanged.
    if (schueler == nullptr) {
        return;
    }
    FSchueler = schueler;
    // Example: Nachname N and Vorname V give the header "N V" and the marks title "Leistungen – N
    // V".
    const QString name = AnsiToQString(schueler->Nachname.view()) + u' ' + AnsiToQString(schueler->Vorname.view());
    pnlSchuelerHeader->setText(name);
    FSeiten->SetSchueler(schueler);
    // The list export takes the grid's title as the title of the page it writes.
    LeistungenFrame()->Grid()->setWindowTitle(Translate("Leistungen") + QStringLiteral(" – ") + name);
}

bool TKlassenSchuelerMatrixFrame::WriteBack() {
    // WriteBack and CommitEdit hand their result on unchanged from the pages; the navigation and
    // export below act only on true.
    return FSeiten->WriteBack();
}

bool TKlassenSchuelerMatrixFrame::CommitEdit() {
    return FSeiten->CommitEdit();
}

void TKlassenSchuelerMatrixFrame::cxPageControl2Change() {
    // The export is offered on every page except the one WeitereDatenActive reports.
    FHeader->btnExcelExport->setVisible(!FSeiten->WeitereDatenActive());
}

// A mark refused as it is left keeps the teacher in its cell: the pupil does not change under it.
void TKlassenSchuelerMatrixFrame::btnFirstClick() {
    if (CommitEdit()) {
        grdSchuelerView->FocusFirstRecord();
    }
}

void TKlassenSchuelerMatrixFrame::btnPriorClick() {
    if (CommitEdit()) {
        grdSchuelerView->FocusPriorRecord();
    }
}

void TKlassenSchuelerMatrixFrame::btnNextClick() {
    if (CommitEdit()) {
        grdSchuelerView->FocusNextRecord();
    }
}

void TKlassenSchuelerMatrixFrame::btnLastClick() {
    if (CommitEdit()) {
        grdSchuelerView->FocusLastRecord();
    }
}

void TKlassenSchuelerMatrixFrame::btnExcelExportClick() {
    if (CommitEdit()) {
        // The exported page takes its title from the window title SetSchueler gave the marks grid.
        ExportGrid(*LeistungenFrame()->Grid(), false);
    }
}

bool TKlassenSchuelerMatrixFrame::eventFilter(QObject* watched, QEvent* event) {
    // Tab leaves the read-only list for the marks at once, and Shift+Tab goes back from the marks to the list and
    // on from there, rather than walking cell by cell through either and changing the row on the way.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // No modifier test is needed: Qt reports Shift+Tab as Key_Backtab with Shift held.
        if (watched == grdSchuelerView->View() && key->key() == Qt::Key_Backtab) {
            // Moves focus to the widget before the frame's focus child, leaving the list
            // backwards.
            focusPreviousChild();
            return true;
        }
        if (watched == grdSchuelerView->View() && key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            FSeiten->FocusActivePage();
            return true;
        }
        if (watched == LeistungenFrame()->Grid()->View() && key->key() == Qt::Key_Backtab) {
            // BacktabFocusReason tells the list the focus arrived backwards.
            grdSchuelerView->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TKlassenSchuelerMatrixFrame::Reveal(const TBearbeitungsZiel& ziel) {
    // Only a pupil of the class shown can be revealed; for any other, false comes back without the
    // focus being touched.
    const auto found = std::find(FSchuelerListe.begin(), FSchuelerListe.end(), ziel.Schueler);
    if (found == FSchuelerListe.end()) {
        return false;
    }
    // Setting the focus may already show the pupil through the focus signal; the comparison avoids
    // showing it twice and still covers the case where no signal arrives, as when the row was
    // focused already.
    grdSchuelerView->SetFocusedRecordIndex(static_cast<int>(found - FSchuelerListe.begin()));
    if (FSchueler != ziel.Schueler) {
        SetSchueler(ziel.Schueler);
    }
    // The result is the pages' own: whether they could show the target within the pupil.
    return FSeiten->Reveal(ziel);
}
