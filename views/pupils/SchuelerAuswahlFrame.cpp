/*
 * Shows the document's pupils in a grid with name, birth date, class and ID, and lets the teacher
 * pick one by Enter or a double click, which emits Chosen. Init makes the data source over the
 * document's pupil and class lists and must come before the grid shows data; Done frees the
 * source. Records are indexes into the document's pupil list, so FocusedSchueler and FocusSchueler
 * convert between record and pupil through that list. The column layout is loaded when the frame
 * is made and saved when it goes.
 */
#include "SchuelerAuswahlFrame.h"

#include "SchuelerDataSource.h"

#include "grid/DataSourceModel.h"
#include "grid/GridLayoutSaver.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "ui/Translation.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TSchuelerAuswahlFrame::TSchuelerAuswahlFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerAuswahl"));

    lblHeader = new QLabel(N_("Liste der Schüler"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    grdSchuelerView = new TNotaroGrid(this);
    grdSchuelerView->setObjectName(QStringLiteral("grdSchuelerView"));
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerViewVorname"),
                                .Caption = N_("Vorname"),
                                .Hideable = true,
                                .Width = 206});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerViewNachname"),
                                .Caption = N_("Nachname"),
                                .Hideable = true,
                                .Width = 200});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerViewGebDatum"),
                                .Caption = N_("Geb.datum"),
                                .Editor = TGridEditorKind::Date,
                                .Hideable = true,
                                .Width = 80});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerViewKlasse"),
                                .Caption = N_("Klasse"),
                                .Hideable = true,
                                .Width = 81});
    // Unlike the four columns above, ID is not declared hideable and keeps a fixed width of 64.
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerID"),
                                .Caption = N_("ID"),
                                .Width = 64,
                                .MinWidth = 64,
                                .FixedWidth = true,
                                .CellAlignment = Qt::AlignRight | Qt::AlignVCenter,
                                .HeaderAlignment = Qt::AlignRight | Qt::AlignVCenter});
    grdSchuelerView->SetGroupByBoxVisible(true);
    // The filter lets eventFilter see Enter before the grid does.
    grdSchuelerView->View()->installEventFilter(this);
    connect(grdSchuelerView, &TNotaroGrid::DoubleClicked, this, &TSchuelerAuswahlFrame::DoubleClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(lblHeader);
    layout->addWidget(line);
    layout->addWidget(grdSchuelerView, 1);
    setFocusProxy(grdSchuelerView);

    // The layout is loaded only after all five columns are declared, since the saver reads and
    // writes values of declared columns.
    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdSchuelerView, QStringLiteral("SchuelerAuswahlfenster"));
    FLayoutSaver->Load();
}

TSchuelerAuswahlFrame::~TSchuelerAuswahlFrame() {
    FLayoutSaver->Save();
}

void TSchuelerAuswahlFrame::Init() {
    // The source holds the pupil and class lists of the document current at this call.
    FDataSource = std::make_unique<TSchuelerDataSource>(NotaroDatei->Schueler, NotaroDatei->Klassen);
    grdSchuelerView->SetDataSource(FDataSource.get());
}

void TSchuelerAuswahlFrame::Done() {
    FDataSource.reset();
}

TSchueler* TSchuelerAuswahlFrame::FocusedSchueler() const {
    const int record = grdSchuelerView->FocusedRecordIndex();
    // The result is null when no row is focused (record below 0) or when the record lies beyond
    // the pupil list.
    return record >= 0 && record < NotaroDatei->Schueler.Count() ? NotaroDatei->Schueler.Items(record) : nullptr;
}

bool TSchuelerAuswahlFrame::FocusSchueler(const TSchueler* schueler) {
    // For a null pupil or one not in the list, the index is -1, the focus stays where it was and
    // the caller gets false.
    const int record = schueler != nullptr ? NotaroDatei->Schueler.IndexOf(schueler) : -1;
    if (record < 0) {
        return false;
    }
    grdSchuelerView->SetFocusedRecordIndex(record);
    return true;
}

void TSchuelerAuswahlFrame::DoubleClicked(int /*record*/) {
    // A double click on a group row opens or closes the group; it chooses no pupil.
    const QModelIndex current = grdSchuelerView->View()->currentIndex();
    if (current.isValid() && current.data(GroupRowRole).toBool()) {
        return;
    }
    // Chosen carries no pupil; the focused record names it.
    Q_EMIT Chosen();
}

bool TSchuelerAuswahlFrame::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a pupil's row chooses it, as a double click does; on a group row the grid opens the group.
    if (watched == grdSchuelerView->View() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
            grdSchuelerView->FocusedRecordIndex() >= 0) {
            // The key is consumed so the grid does not also act on it; any other key, and Enter on
            // a group row, goes on to QWidget::eventFilter.
            Q_EMIT Chosen();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
