/*
 * Hosts the all-classes subject matrix as the only page of a tab control. The matrix is bound when
 * the view is created and unbound when it is destroyed. Write-back, Reveal and the header
 * navigation go straight to the matrix frame.
 */
#include "FaecherView.h"

#include "FaecherFaecherMatrixFrame.h"

#include "model/Bearbeitung.h"
#include "ui/Translation.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kPageBorder = 10;
} // namespace

TFaecherView::TFaecherView(QWidget* workspace) : TView(workspace) {
    setObjectName(QStringLiteral("FaecherView"));
    setWindowTitle(N_("Fächer"));

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    tshFaecherMatrix = new QWidget(FPageControl);
    tshFaecherMatrix->setObjectName(QStringLiteral("tshFaecherMatrix"));
    frmFaecherMatrix = new TFaecherFaecherMatrixFrame(tshFaecherMatrix);
    auto* page = new QVBoxLayout(tshFaecherMatrix);
    page->setContentsMargins(kPageBorder, kPageBorder, kPageBorder, kPageBorder);
    page->addWidget(frmFaecherMatrix);
    // Focus passes along a chain: the view hands it to this page, and the page hands it to the
    // matrix frame.
    tshFaecherMatrix->setFocusProxy(frmFaecherMatrix);
    FPageControl->addTab(tshFaecherMatrix, N_(" Fächer-Matrix "));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FPageControl);
    setFocusProxy(tshFaecherMatrix);

    FormCreate();
}

TFaecherView::~TFaecherView() {
    FormDestroy();
}

void TFaecherView::FormCreate() {
    TranslateForm(this);
    FPageControl->setCurrentWidget(tshFaecherMatrix);
    frmFaecherMatrix->Init();
}

void TFaecherView::FormDestroy() {
    frmFaecherMatrix->Done();
}

bool TFaecherView::WriteBackPending() {
    // Writing back is the matrix's CommitEdit, and its result is passed on unchanged.
    return frmFaecherMatrix->CommitEdit();
}

void TFaecherView::frmFaecherMatrixbtnFirstClick() {
    frmFaecherMatrix->btnFirstClick();
}

void TFaecherView::frmFaecherMatrixbtnPriorClick() {
    frmFaecherMatrix->btnPriorClick();
}

void TFaecherView::frmFaecherMatrixbtnNextClick() {
    frmFaecherMatrix->btnNextClick();
}

void TFaecherView::frmFaecherMatrixbtnLastClick() {
    frmFaecherMatrix->btnLastClick();
}

bool TFaecherView::Reveal(const TBearbeitungsZiel& ziel) {
    // Edits that name no course are left to other views. ziel.Feld selects the cell within the
    // course's marks.
    return ziel.Kurs != nullptr && frmFaecherMatrix->FocusKurs(ziel.Kurs, ziel.Feld);
}
