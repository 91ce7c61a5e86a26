#include "View.h"

#include "PageKeys.h"

TView::TView(QWidget* workspace) : QWidget(workspace) {
    setAutoFillBackground(true);
    // Every view turns its pages with the same keys, once what is being typed on the page was stored.
    new TPageKeys(this, [this] { return WriteBackPending(); });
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
