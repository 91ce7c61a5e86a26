/*
 * Builds the class-selection page: a bold header, a separator line, an empty button panel and a
 * two-column grid of class names and IDs. The frame emits Chosen on a double click or on a plain
 * Enter in the grid. The key is caught by an event filter on the grid's inner view. The grid's
 * layout is loaded from the settings when the frame is built and saved when it is destroyed.
 */
#include "KlassenAuswahlFrame.h"

#include "grid/GridLayoutSaver.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "ui/Translation.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TKlassenAuswahlFrame::TKlassenAuswahlFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmKlassenAuswahl"));

    lblHeader = new QLabel(N_("Liste der Klassen"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Room for commands on the class list; it has none yet.
    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));

    grdKlassenView = new TNotaroGrid(this);
    grdKlassenView->setObjectName(QStringLiteral("grdKlassenView"));
    // Nothing can be grouped: without a group-by box there would be no way back out of a grouping.
    grdKlassenView->AddColumn(
        {.ObjectName = QStringLiteral("grdKlassenViewName"), .Caption = N_("Name"), .Groupable = false, .Width = 104});
    // The ID is right-aligned in both cell and header, as numbers are.
    grdKlassenView->AddColumn({.ObjectName = QStringLiteral("grdKlassenViewID"),
                               .Caption = N_("ID"),
                               .Groupable = false,
                               .Width = 64,
                               .CellAlignment = Qt::AlignRight | Qt::AlignVCenter,
                               .HeaderAlignment = Qt::AlignRight | Qt::AlignVCenter});
    grdKlassenView->SetGroupByBoxVisible(false);
    // The filter goes on the inner view, since that is the object eventFilter compares against.
    grdKlassenView->View()->installEventFilter(this);
    connect(grdKlassenView, &TNotaroGrid::DoubleClicked, this, [this](int) { Q_EMIT Chosen(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(lblHeader);
    layout->addWidget(line);
    layout->addWidget(pnlButtons);
    layout->addWidget(grdKlassenView, 1);
    // Focusing the frame focuses the grid.
    setFocusProxy(grdKlassenView);

    // Load comes after AddColumn, once the columns whose layout it restores exist.
    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdKlassenView, QStringLiteral("KlassenAuswahlfenster"));
    FLayoutSaver->Load();
}

TKlassenAuswahlFrame::~TKlassenAuswahlFrame() {
    // The grid is still alive here: as a child widget, it is deleted only later by the QWidget
    // base destructor.
    FLayoutSaver->Save();
}

bool TKlassenAuswahlFrame::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a class chooses it, as a double click does.
    if (watched == grdKlassenView->View() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Return or keypad Enter without modifiers; with Shift or Ctrl held, the key goes on
        // to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            Q_EMIT Chosen();
            // Returning true swallows the key, so the grid does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
