#include "View.h"

#include "PageKeys.h"

TView::TView(QWidget* workspace) : QWidget(workspace) {
    setAutoFillBackground(true);
    new TPageKeys(this); // every view turns its pages with the same keys
}

TView::~TView() = default;

bool TView::CanClose() {
    return WriteBackPending();
}

bool TView::WriteBackPending() {
    return true;
}

bool TView::Reveal(const TBearbeitungsZiel& /*ziel*/) {
    return false;
}
