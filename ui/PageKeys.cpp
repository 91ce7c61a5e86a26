#include "PageKeys.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

TPageKeys::TPageKeys(QWidget* scope) : QObject(scope), FScope(scope) {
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

bool TPageKeys::Turn(int step) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !FScope->isAncestorOf(focus)) {
        return false;
    }
    QTabWidget* pages = PageControlAround(focus, FScope);
    if (pages == nullptr) {
        return false;
    }
    const int count = pages->count();
    const int from = pages->currentIndex();
    for (int i = 1; i < count; ++i) {
        const int index = ((from + step * i) % count + count) % count;
        if (pages->isTabVisible(index) && pages->isTabEnabled(index)) {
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
    }
    return false;
}
