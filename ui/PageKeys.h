#pragma once

#include <QObject>

#include <functional>

class QTabWidget;
class QWidget;

// The keys that turn the pages of a view, wherever in the view the keyboard is: Ctrl+Tab and Ctrl+PgDown go to
// the next page, Ctrl+Shift+Tab and Ctrl+PgUp to the previous one. Page controls inside one another are one row
// of pages: the innermost that holds the keyboard focus turns first (on the report card " Leistungen " and
// " Weitere Daten"), and at its end the one around it turns on (the view's own pages); at the first and the last
// page of the row the keys do nothing. Pages that are hidden or disabled are passed over. The new page takes the
// keyboard unless its owner already gave it to a widget on the page.
//
// Owned by the scope it serves (a view); it acts only while the focus is inside that scope.
class TPageKeys : public QObject {
    Q_OBJECT

public:
    // `mayTurn`, when given, is asked before a page turns (the view stores what is being typed); false keeps the
    // page.
    explicit TPageKeys(QWidget* scope, std::function<bool()> mayTurn = {});

    // Turns the pages around the focus by `step` (1 or -1) as described above; false when there is no page
    // control around the focus, or no other page to go to.
    bool Turn(int step);

    // The innermost page control inside `scope` whose current page holds `focus`, or none.
    static QTabWidget* PageControlAround(QWidget* focus, const QWidget* scope);
    // The widget of `page` that takes the keyboard first: the first in the tab chain that can have it.
    static QWidget* FirstFocusable(QWidget* page);

private:
    QWidget* FScope;
    std::function<bool()> FMayTurn;
};
