#include "View.h"

TView::TView(QWidget* workspace) : QWidget(workspace) {
    setAutoFillBackground(true);
}

TView::~TView() = default;

bool TView::CanClose() {
    return true;
}

void TView::WriteBackPending() {}
