#include "PageKeys.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

TPageKeys::TPageKeys(QWidget* scope, std::function<bool()> mayTurn)
    : QObject(scope), FScope(scope), FMayTurn(std::move(mayTurn)) {
    const struct {
        QKeySequence Keys;
        int Step;
    } bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& binding : bindings) {
        auto* shortcut = new QShortcut(binding.Keys, scope);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = binding.Step] { Turn(step); });
    }
}

QTabWidget* TPageKeys::PageControlAround(QWidget* focus, const QWidget* scope) {
    for (QWidget* widget = focus; widget != nullptr && widget != scope; widget = widget->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(widget);
        if (pages != nullptr && pages->currentWidget() != nullptr &&
            (focus == pages->currentWidget() || pages->currentWidget()->isAncestorOf(focus))) {
            return pages;
        }
    }
    return nullptr;
}

QWidget* TPageKeys::FirstFocusable(QWidget* page) {
    for (QWidget* widget = page->nextInFocusChain(); widget != nullptr && widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(page) &&
            (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr) {
            return widget;
        }
    }
    return nullptr;
}

namespace {

// The next page of `pages` from the current one by `step` that is shown and enabled; -1 when there is none.
int NextPage(const QTabWidget& pages, int step) {
    for (int index = pages.currentIndex() + step; index >= 0 && index < pages.count(); index += step) {
        if (pages.isTabVisible(index) && pages.isTabEnabled(index)) {
            return index;
        }
    }
    return -1;
}

} // namespace

bool TPageKeys::Turn(int step) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !FScope->isAncestorOf(focus)) {
        return false;
    }
    // Page controls inside one another count as one row of pages: the innermost turns first, and at its end the
    // one around it turns on, so that the keys lead through every page of the view.
    for (QTabWidget* pages = PageControlAround(focus, FScope); pages != nullptr;
         pages = PageControlAround(pages, FScope)) { // the next one out: pages lies on a page of it
        const int index = NextPage(*pages, step);
        if (index < 0) {
            continue;
        }
        if (FMayTurn && !FMayTurn()) {
            return true; // the key is spent: the page stays, with the keyboard where the teacher was told
        }
        pages->setCurrentIndex(index);
        QWidget* page = pages->currentWidget();
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || !page->isAncestorOf(now)) {
            if (QWidget* first = FirstFocusable(page)) {
                first->setFocus(Qt::TabFocusReason);
            }
        }
        return true;
    }
    return false;
}
