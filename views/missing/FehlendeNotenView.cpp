/*
 * Builds the list of missing marks from the document when the view is made and hands it to a grid
 * through a data source that reads the view's own vector and caption array. The view then focuses
 * the row at the screen place where the teacher last chose a mark. That place is held in a
 * file-wide variable. Enter or a double click on a mark's row stores the row's place and emits the
 * mark twice, as NoteGewaehlt and as a MarkRequested target. The grid layout is loaded in the
 * constructor and saved, with the source detached, in the destructor.
 */
#include "FehlendeNotenView.h"

#include "views/common/HeaderStrip.h"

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

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Where on screen the teacher last chose a mark: the list shown next time opens there, which after the mark was
// entered is the mark that came after it.
int gLetzterRang = -1;

// The marks grids' own captions of the seven mark columns, for entries of the document's settings without one.
std::array<QString, TKurs::NotenAnzahl> EigeneSpaltennamen() {
    // The order matters: entry i is the caption of mark column i, five written marks and then two
    // final marks.
    return {Translate("Schriftl. Note 1"), Translate("Schriftl. Note 2"), Translate("Schriftl. Note 3"),
            Translate("Schriftl. Note 4"), Translate("Schriftl. Note 5"), Translate("Endnote 1"),
            Translate("Endnote 2")};
}

} // namespace

TFehlendeNotenView::TFehlendeNotenView(QWidget* workspace) : TView(workspace) {
    setObjectName(QStringLiteral("FehlendeNotenView"));
    setWindowTitle(N_("Fehlende Noten"));

    FHeader = new THeaderStrip(this,
                               {Translate("Erste fehlende Note"), Translate("Vorherige fehlende Note"),
                                Translate("Nächste fehlende Note"), Translate("Letzte fehlende Note")},
                               this);
    connect(FHeader->btnExcelExport, &QToolButton::clicked, this, Command([this] { btnExcelExportClick(); }));
    connect(FHeader->btnFirst, &QToolButton::clicked, this, Command([this] { btnFirstClick(); }));
    connect(FHeader->btnPrior, &QToolButton::clicked, this, Command([this] { btnPriorClick(); }));
    connect(FHeader->btnNext, &QToolButton::clicked, this, Command([this] { btnNextClick(); }));
    connect(FHeader->btnLast, &QToolButton::clicked, this, Command([this] { btnLastClick(); }));

    grdFehlendeNoten = new TNotaroGrid(this);
    grdFehlendeNoten->setObjectName(QStringLiteral("grdFehlendeNoten"));
    // GroupIndex 0 groups the rows by class from the start; a loaded layout may replace that
    // grouping.
    grdFehlendeNoten->AddColumn({.ObjectName = QStringLiteral("grdFehlendeNotenKlasse"),
                                 .Caption = N_("Klasse"),
                                 .Width = 80,
                                 .GroupIndex = 0});
    grdFehlendeNoten->AddColumn(
        {.ObjectName = QStringLiteral("grdFehlendeNotenNachname"), .Caption = N_("Nachname"), .Width = 160});
    grdFehlendeNoten->AddColumn(
        {.ObjectName = QStringLiteral("grdFehlendeNotenVorname"), .Caption = N_("Vorname"), .Width = 140});
    grdFehlendeNoten->AddColumn(
        {.ObjectName = QStringLiteral("grdFehlendeNotenFach"), .Caption = N_("Fach"), .Width = 160});
    grdFehlendeNoten->AddColumn(
        {.ObjectName = QStringLiteral("grdFehlendeNotenNote"), .Caption = N_("Note"), .Width = 140});
    grdFehlendeNoten->SetGroupByBoxVisible(true);
    // The filter lets eventFilter see Enter on the rows before the grid handles it.
    grdFehlendeNoten->View()->installEventFilter(this);
    // A record below 0 names no mark's row and chooses nothing.
    connect(grdFehlendeNoten, &TNotaroGrid::DoubleClicked, this, [this](int record) {
        if (record >= 0) {
            NoteWaehlen();
        }
    });

    lblAlleEingegeben = new QLabel(this);
    lblAlleEingegeben->setObjectName(QStringLiteral("lblAlleEingegeben"));
    lblAlleEingegeben->setAlignment(Qt::AlignCenter);
    QFont gross = lblAlleEingegeben->font();
    gross.setBold(true);
    gross.setPointSizeF(gross.pointSizeF() * 1.3);
    lblAlleEingegeben->setFont(gross);
    lblAlleEingegeben->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(FHeader);
    layout->addWidget(grdFehlendeNoten, 1);
    layout->addWidget(lblAlleEingegeben, 1);
    // Focus given to the view goes to the grid; FormCreate removes this again when the list is
    // empty and the grid is hidden.
    setFocusProxy(grdFehlendeNoten);

    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdFehlendeNoten, QStringLiteral("FehlendeNoten"));
    FLayoutSaver->Load();
    // Within its class, pupil by pupil, until the teacher's own sort says otherwise.
    grdFehlendeNoten->SetDesignedSortOrder(
        {{TSpalte::spNachname, TGridSortOrder::Ascending}, {TSpalte::spVorname, TGridSortOrder::Ascending}});

    FormCreate();
}

TFehlendeNotenView::~TFehlendeNotenView() {
    FormDestroy();
}

void TFehlendeNotenView::FormCreate() {
    TranslateForm(this);
    // The list is built before the source is set, so the grid sees finished rows; ExpandAll opens
    // every class group before a row is focused.
    BuildListe();
    FDataSource = std::make_unique<TFehlendeNotenDataSource>(FNoten, FSpalten);
    grdFehlendeNoten->SetDataSource(FDataSource.get());
    grdFehlendeNoten->ExpandAll();
    const int count = grdFehlendeNoten->RecordCount();
    if (count > 0) {
        // A rank of -1 (nothing chosen yet, or after VergissLetzteWahl) clamps to 0, the first
        // row; a rank of 12 with 10 rows clamps to 9, the last. Because the rank is a place on
        // screen turned back into a record, the list opens where the chosen mark stood, now the
        // mark after it.
        const int rang = std::clamp(gLetzterRang, 0, count - 1);
        grdFehlendeNoten->SetFocusedRecordIndex(grdFehlendeNoten->ViewModel()->RecordAtRank(rang));
    }
    // The export names its page after the grid.
    grdFehlendeNoten->setWindowTitle(Translate("Fehlende Noten"));

    // When the list is empty, the label replaces the grid, export is disabled and the caption has
    // no count; otherwise it reads, for example, "Fehlende Noten: 17".
    const bool leer = FNoten.empty();
    grdFehlendeNoten->setVisible(!leer);
    lblAlleEingegeben->setVisible(leer);
    lblAlleEingegeben->setText(Translate("Alle Noten eingegeben"));
    FHeader->btnExcelExport->setEnabled(!leer);
    FHeader->SetCaption(leer ? Translate("Fehlende Noten")
                             : Translate("Fehlende Noten") + QStringLiteral(": ") + QString::number(FNoten.size()));
    if (leer) {
        setFocusProxy(nullptr);
    }
}

void TFehlendeNotenView::FormDestroy() {
    // The layout is saved while the grid still has its columns; then the grid's signals to this
    // view are cut and the source is detached before it is freed.
    FLayoutSaver->Save();
    grdFehlendeNoten->disconnect(this);
    grdFehlendeNoten->SetDataSource(nullptr);
    FDataSource.reset();
}

void TFehlendeNotenView::BuildListe() {
    const TNotaroDatei& datei = *NotaroDatei;
    const std::array<QString, TKurs::NotenAnzahl> eigene = EigeneSpaltennamen();
    // For each of the seven columns, the document's VisibleCols caption is used when it is not
    // empty, else the grid's own caption in the document's encoding; a conversion that yields
    // nothing gives empty text.
    for (std::size_t spalte = 0; spalte < FSpalten.size(); ++spalte) {
        const AnsiString& caption = datei.VisibleCols[static_cast<int>(spalte)].Caption;
        FSpalten[spalte] = !caption.empty() ? TCellValue::Text(caption.view())
                                            : TCellValue::Text(QStringToAnsi(eigene[spalte]).value_or(std::string()));
    }
    FNoten.clear();
    // The class of each pupil is looked up once for all its missing marks.
    const TSchueler* zuletzt = nullptr;
    const TKlasse* klasse = nullptr;
    ForEachOffeneNote(datei, [&](TSchueler& schueler, TKurs& kurs, int spalte) {
        // FindByID is asked only when the pupil changes from the previous visit; a null result
        // leaves the row without a class.
        if (&schueler != zuletzt) {
            zuletzt = &schueler;
            klasse = datei.Klassen.FindByID(schueler.KlasseID);
        }
        FNoten.push_back({{&schueler, &kurs, spalte}, klasse});
    });
}

void TFehlendeNotenView::NoteWaehlen() {
    const int record = grdFehlendeNoten->FocusedRecordIndex();
    // The focused record is checked against FNoten, so a focus on no mark's row does nothing.
    if (record < 0 || record >= static_cast<int>(FNoten.size())) {
        return;
    }
    // The rank is taken before either signal, while the grid still shows this list.
    gLetzterRang = grdFehlendeNoten->ViewModel()->RankOfRecord(record);
    // The mark is copied, so MarkRequested does not read FNoten after NoteGewaehlt handlers have
    // run.
    const TOffeneNote note = FNoten[static_cast<std::size_t>(record)].Note;
    Q_EMIT NoteGewaehlt(note);
    TBearbeitungsZiel ziel;
    ziel.Schueler = note.Schueler;
    ziel.Kurs = note.Kurs;
    // The mark's column number becomes the TFeld with the same value.
    ziel.Feld = static_cast<TFeld>(note.Spalte);
    Q_EMIT MarkRequested(ziel);
}

void TFehlendeNotenView::VergissLetzteWahl() {
    // FormCreate clamps -1 to 0, so the next list opens at its first row.
    gLetzterRang = -1;
}

void TFehlendeNotenView::btnFirstClick() {
    grdFehlendeNoten->FocusFirstRecord();
}

void TFehlendeNotenView::btnPriorClick() {
    grdFehlendeNoten->FocusPriorRecord();
}

void TFehlendeNotenView::btnNextClick() {
    grdFehlendeNoten->FocusNextRecord();
}

void TFehlendeNotenView::btnLastClick() {
    grdFehlendeNoten->FocusLastRecord();
}

void TFehlendeNotenView::btnExcelExportClick() {
    ExportGrid(*grdFehlendeNoten, false);
}

void TFehlendeNotenView::showEvent(QShowEvent* event) {
    TView::showEvent(event);
    // std::exchange returns the old flag and clears it, so only the first show scrolls; later
    // shows keep the teacher's scroll position.
    if (!std::exchange(FErstesZeigen, false)) {
        return;
    }
    // The focused mark in the middle of what is in sight, with the marks before it and its class's row, rather
    // than at the top edge where the rows were scrolled to before the view had its size.
    TGridTreeView* rows = grdFehlendeNoten->View();
    // At rank 0 or below, the view scrolls to the top, so the first class's group row stays in
    // sight.
    if (grdFehlendeNoten->ViewModel()->RankOfRecord(grdFehlendeNoten->FocusedRecordIndex()) <= 0) {
        rows->scrollToTop();
    } else {
        rows->scrollTo(rows->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
}

bool TFehlendeNotenView::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a mark's row goes to the mark; on a class's row it opens or closes the class as in every grid.
    if (watched == grdFehlendeNoten->View() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Enter with a mark's row focused is consumed, so the grid does not also act
        // on it; any other key goes on to the default handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
            grdFehlendeNoten->FocusedRecordIndex() >= 0) {
            NoteWaehlen();
            return true;
        }
    }
    return TView::eventFilter(watched, event);
}
