/*
 * Shows the document's remark catalogue in a grid and returns the index of the entry the teacher
 * confirms. OK is enabled only while the grid has a focused record. accept stores that record's
 * index in FChosen before closing, and SelectZeugnisbemerkung hands that index back. A test hook,
 * kept in one function-local static, replaces the whole dialog while it is set.
 */
#include "AssignZeugnisbemerkungenDlg.h"

#include "BemerkungenDataSource.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "ui/Translation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A function-local static, so every call of SelectZeugnisbemerkung and SetHook sees the same hook.
TAssignZeugnisbemerkungenDlg::THook& Hook() {
    static TAssignZeugnisbemerkungenDlg::THook hook;
    return hook;
}
} // namespace

TAssignZeugnisbemerkungenDlg::TAssignZeugnisbemerkungenDlg(QWidget* parent) : TCentredDialog(parent) {
    setObjectName(QStringLiteral("AssignZeugnisbemerkungenDlg"));
    setWindowTitle(N_("Zeugnisbemerkung einfügen"));

    lblHinweis = new QLabel(N_("Markieren Sie die gewünschte Bemerkung und bestätigen Sie mit OK."), this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));

    grdBemerkungenView = new TNotaroGrid(this);
    grdBemerkungenView->setObjectName(QStringLiteral("grdBemerkungenView"));
    TBemerkungenDataSource::DeclareColumns(*grdBemerkungenView, TBemerkungenDataSource::TSpalten::Katalog);
    // Keys arrive at the grid's inner view, so the filter is installed there rather than on the
    // grid.
    grdBemerkungenView->View()->installEventFilter(this);

    btnOK = new QPushButton(N_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TAssignZeugnisbemerkungenDlg::accept);
    btnCancel = new QPushButton(N_("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TAssignZeugnisbemerkungenDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHinweis);
    layout->addWidget(grdBemerkungenView, 1);
    layout->addLayout(buttons);
    setFixedSize(QSize(560, 400));

    TranslateForm(this);
    FDataSource = std::make_unique<TBemerkungenDataSource>(NotaroDatei->Zeugnisbemerkungen,
                                                           TBemerkungenDataSource::TSpalten::Katalog);
    // Bound before FocusedRecordChanged is connected, so the first focus is not reported; the
    // UpdateOK call below sets the button for it.
    grdBemerkungenView->SetDataSource(FDataSource.get());
    connect(grdBemerkungenView, &TNotaroGrid::FocusedRecordChanged, this, &TAssignZeugnisbemerkungenDlg::UpdateOK);
    // A double click goes through the same enabled check, so clicking with nothing focused does
    // nothing.
    connect(grdBemerkungenView, &TNotaroGrid::DoubleClicked, this, [this] {
        if (btnOK->isEnabled()) {
            accept();
        }
    });
    UpdateOK();
    grdBemerkungenView->setFocus();
}

TAssignZeugnisbemerkungenDlg::~TAssignZeugnisbemerkungenDlg() {
    // Unbound now, the grid has nothing to report while the source goes.
    grdBemerkungenView->SetDataSource(nullptr);
}

void TAssignZeugnisbemerkungenDlg::UpdateOK() {
    btnOK->setEnabled(grdBemerkungenView->FocusedRecordIndex() != -1);
}

void TAssignZeugnisbemerkungenDlg::accept() {
    if (!btnOK->isEnabled()) {
        return; // Enter with nothing focused: there is nothing to choose
    }
    // Stored before closing, so Chosen() can be read after exec returns.
    FChosen = grdBemerkungenView->FocusedRecordIndex();
    QDialog::accept();
}

bool TAssignZeugnisbemerkungenDlg::eventFilter(QObject* watched, QEvent* event) {
    // The grid keeps Enter for itself; here it means OK, as in the rest of the dialog.
    if (watched == grdBemerkungenView->View() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Enter without modifiers is taken here; with a modifier the key goes on to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            accept();
            return true;
        }
    }
    return TCentredDialog::eventFilter(watched, event);
}

int TAssignZeugnisbemerkungenDlg::SelectZeugnisbemerkung(QWidget* parent) {
    if (Hook()) {
        return Hook()();
    }
    TAssignZeugnisbemerkungenDlg dialog(parent);
    // The dialog lives on the stack, so it unbinds its grid and frees its source when this call
    // returns.
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}

void TAssignZeugnisbemerkungenDlg::SetHook(THook hook) {
    // An empty std::function clears the hook, and the dialog is shown again.
    Hook() = std::move(hook);
}
