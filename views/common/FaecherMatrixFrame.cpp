/*
 * Pairs a subject list on the left with a TFachLeistungenFrame on the right, under a header strip
 * with navigation and export buttons. BuildFaecherListe collects each course name and ID from the
 * pupils that ZeigtSchueler lets through. Focusing a subject runs ShowFach, which refills the
 * marks frame with every shown pupil's courses of that subject's ID. The navigation and export
 * buttons first commit the open mark edit, and do nothing when it is refused. Tab and Shift+Tab
 * are caught to jump between the two grids.
 */
#include "FaecherMatrixFrame.h"

#include "FachDataSource.h"
#include "FachLeistungenFrame.h"
#include "FaecherListe.h"
#include "HeaderStrip.h"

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

TFaecherMatrixFrame::TFaecherMatrixFrame(QWidget* parent, bool alleKlassen, const QString& listCaption)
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
    lblFaecher = new QLabel(listCaption, pnlLeft);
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
    // `alleKlassen` picks the variant that has the Klasse column and the group-by box.
    frmFachLeistungen = alleKlassen ? new TFaecherFachLeistungenFrame(pnlRight) : new TFachLeistungenFrame(pnlRight);
    // As the teacher goes down a column: Enter moves on, the rows come by Nachname until sorted
    // otherwise, and the course's kind, status and focus can be sorted by.
    TNotaroGrid* marks = frmFachLeistungen->Grid();
    marks->SetEnterMovesToNextCell(true);
    // This reverses the marks frame's own unsortable setting for these three course columns.
    for (TFachLeistungenFrame::TFeld feld : {TFachLeistungenFrame::fUnterrichtsart, TFachLeistungenFrame::fFachstatus,
                                             TFachLeistungenFrame::fSchwerpunkt}) {
        marks->SetColumnSortable(frmFachLeistungen->ColumnOf(feld), true);
    }
    marks->SetDesignedSortOrder(
        {{frmFachLeistungen->ColumnOf(TFachLeistungenFrame::fNachname), TGridSortOrder::Ascending}});
    // Both views are filtered here so that eventFilter can handle Tab and Shift+Tab.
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

    // Saves only the subject list's layout, since the marks frame keeps its own.
    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdFaecherView, QStringLiteral("FaecherKlasse"));
    FLayoutSaver->Load();

    connect(grdFaecherView, &TNotaroGrid::FocusedRecordChanged, this,
            Command([this] { grdFaecherViewFocusedRecordChanged(); }));
}

TFaecherMatrixFrame::~TFaecherMatrixFrame() {
    FLayoutSaver->Save();
}

TNotaroGrid* TFaecherMatrixFrame::LeistungenGrid() const {
    return frmFachLeistungen->Grid();
}

void TFaecherMatrixFrame::Init() {
    // The marks frame's columns are set from the document here, but no subjects are listed until
    // BindFaecherListe.
    FFaecherListe->Clear();
    frmFachLeistungen->Init();
}

void TFaecherMatrixFrame::Done() {
    // Cut first, so that no focus change from here on runs ShowFach against a list that is being
    // emptied.
    grdFaecherView->disconnect(this);
    frmFachLeistungen->Done();
    FDataSource.reset();
    FFaecherListe->Clear();
}

// A name is listed once, with the ID of the first course met under it in pupil and course order.
// Two names with the same ID give two entries sharing that ID.
void TFaecherMatrixFrame::BuildFaecherListe() {
    FFaecherListe->Clear();
    for (const TSchueler* schueler : NotaroDatei->Schueler) {
        if (!ZeigtSchueler(*schueler)) {
            continue;
        }
        for (const TKurs* kurs : schueler->Kurse) {
            FFaecherListe->Add(kurs->Name, kurs->ID);
        }
    }
}

void TFaecherMatrixFrame::BindFaecherListe() {
    // The old source goes before the list it reads is rebuilt.
    FDataSource.reset();
    BuildFaecherListe();
    FDataSource = std::make_unique<TFachDataSource>(*FFaecherListe);
    grdFaecherView->SetDataSource(FDataSource.get());
}

void TFaecherMatrixFrame::grdFaecherViewFocusedRecordChanged() {
    ShowFach();
}

void TFaecherMatrixFrame::ShowFach() {
    // An index that is out of range in a non-empty list leaves the marks as they were.
    const int record = grdFaecherView->FocusedRecordIndex();
    if (record < 0 || record >= FFaecherListe->Count()) {
        if (FFaecherListe->Count() == 0) {
            // No subject (a class without courses): no marks either, never those of the subject shown before.
            FFachID = -1;
            pnlFachHeader->clear();
            frmFachLeistungen->ClearLeistungen();
            frmFachLeistungen->RefreshLeistungen();
            LeistungenGrid()->setWindowTitle(QString());
        }
        return;
    }
    const TFaecherListe::TEintrag& fach = FFaecherListe->Items(record);
    FFachID = fach.ID;
    const QString name = AnsiToQString(fach.Text.view());
    pnlFachHeader->setText(name);

    frmFachLeistungen->ClearLeistungen();
    for (TSchueler* schueler : NotaroDatei->Schueler) {
        if (!ZeigtSchueler(*schueler)) {
            continue;
        }
        for (TKurs* kurs : schueler->Kurse) {
            // Rows are matched by ID, not by name, so courses whose name differs only in case
            // still appear when they share the entry's ID.
            if (kurs->ID == FFachID) {
                frmFachLeistungen->AddLeistung(schueler, kurs);
            }
        }
    }
    frmFachLeistungen->RefreshLeistungen();
    // The list export takes the grid's title as the title of the page it writes.
    LeistungenGrid()->setWindowTitle(ExportTitel(name));
}

bool TFaecherMatrixFrame::CommitEdit() {
    return frmFachLeistungen->CommitEdit();
}

// A mark refused as it is left keeps the teacher in its cell: the subject does not change under it.
void TFaecherMatrixFrame::btnFirstClick() {
    if (CommitEdit()) {
        grdFaecherView->FocusFirstRecord();
    }
}

void TFaecherMatrixFrame::btnPriorClick() {
    if (CommitEdit()) {
        grdFaecherView->FocusPriorRecord();
    }
}

void TFaecherMatrixFrame::btnNextClick() {
    if (CommitEdit()) {
        grdFaecherView->FocusNextRecord();
    }
}

void TFaecherMatrixFrame::btnLastClick() {
    if (CommitEdit()) {
        grdFaecherView->FocusLastRecord();
    }
}

// The export writes the marks grid, whose window title ShowFach has set.
void TFaecherMatrixFrame::btnExcelExportClick() {
    if (CommitEdit()) {
        ExportGrid(*LeistungenGrid(), false);
    }
}

bool TFaecherMatrixFrame::ShowLeistung(const TSchueler* schueler, const TKurs* kurs, int note) {
    // `note` indexes one of the course's marks, from 0 up to NotenAnzahl - 1, and is mapped to the
    // column fNote1 + note.
    if (schueler == nullptr || kurs == nullptr || note < 0 || note >= TKurs::NotenAnzahl) {
        return false;
    }
    // The entry of the course's own name, if it is the subject of that ID; else any entry of that ID.
    int fach = FFaecherListe->IndexOf(kurs->Name);
    if (fach < 0 || FFaecherListe->Items(fach).ID != kurs->ID) {
        fach = -1;
        for (int i = 0; i < FFaecherListe->Count() && fach < 0; ++i) {
            fach = FFaecherListe->Items(i).ID == kurs->ID ? i : -1;
        }
    }
    if (fach < 0) {
        return false;
    }
    // The subject is refocused only when it is not already the focused one and the one whose rows
    // are shown.
    if (grdFaecherView->FocusedRecordIndex() != fach || FFachID != kurs->ID) {
        grdFaecherView->SetFocusedRecordIndex(fach);
    }
    int row = -1;
    // Looks for this exact pupil and course among the rows that are shown now. The result is false
    // when the pupil is not shown.
    for (int i = 0; i < frmFachLeistungen->LeistungenCount() && row < 0; ++i) {
        const TSchuelerKurs& leistung = frmFachLeistungen->Leistung(i);
        row = leistung.Schueler == schueler && leistung.Kurs == kurs ? i : -1;
    }
    if (row < 0) {
        return false;
    }
    TNotaroGrid* marks = LeistungenGrid();
    marks->SetFocusedRecordIndex(row);
    marks->SetFocusedColumn(
        frmFachLeistungen->ColumnOf(static_cast<TFachLeistungenFrame::TFeld>(TFachLeistungenFrame::fNote1 + note)));
    marks->setFocus(Qt::OtherFocusReason);
    return true;
}

// First tries the rows already shown. Otherwise it focuses the first subject entry carrying the
// course's ID and tries once more.
bool TFaecherMatrixFrame::FocusKurs(const TKurs* kurs, TFeld feld) {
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

bool TFaecherMatrixFrame::eventFilter(QObject* watched, QEvent* event) {
    // Tab leaves the read-only list for the marks at once, and Shift+Tab goes back from the marks to the list and
    // on from there, rather than walking cell by cell through either and changing the row on the way.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grdFaecherView->View() && key->key() == Qt::Key_Backtab) {
            // Shift+Tab in the list moves focus to the widget before it in this frame's tab chain.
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
    // Every other event, and every key not handled above, goes on to the usual handling.
    return QWidget::eventFilter(watched, event);
}
