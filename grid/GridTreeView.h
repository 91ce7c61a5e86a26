#pragma once

#include <QTreeView>

#include <optional>

class TNotaroGrid;

// The rows of a grid: a tree view whose top level holds the data rows, or the outermost group rows when
// columns are grouped. It moves the cell cursor as a spreadsheet does (arrows, Tab, Home/End, Enter to the
// next cell where the grid asks for it), keeps the cursor in focusable columns, starts an edit when the user
// types or presses F2 (in a grid without editable columns typing finds a row instead, TNotaroGrid::TypeAhead), clears a
// cell on Delete or Backspace, opens a pick list on F4 or Alt+Down, opens the focused column's header menu on the menu
// key or Shift+F10 (sorting and grouping from the keyboard), draws group rows across the whole width and a grid
// without rows as a blank.
class TGridTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit TGridTreeView(TNotaroGrid& grid);

    // Whether a cell editor is open.
    bool Editing() const { return state() == EditingState; }
    // Whether the edit being opened was started by typing a character (then the arrows leave the cell).
    bool EditStartedByTyping() const { return FEditByTyping; }

    // Moves the cell cursor as the key would when no editor is open; after an editor closed on it too.
    void MoveByKey(int key, Qt::KeyboardModifiers modifiers);
    // Makes `index` the focused cell and shows it.
    void SetCurrent(const QModelIndex& index);
    // Shown columns (logical indexes) in on-screen order.
    QList<int> ShownColumns() const;
    // Lays the rows out again (row heights of memo columns depend on column widths).
    void RelayoutRows() { scheduleDelayedItemsLayout(); }
    // From now until the user moves or scrolls, the focused cell is shown with the view scrolled as far left as
    // it allows, also when the view is shown or resized later: a list just bound opens at its first columns.
    void ShowFromLeft();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void DoubleClickedAt(const QModelIndex& index);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool IsGroupRow(const QModelIndex& index) const;
    bool IsFocusable(int column) const;
    bool CanEdit(const QModelIndex& index) const;
    // The next cell in reading order (or the previous one), skipping what `accept` refuses; invalid when none.
    QModelIndex Step(const QModelIndex& from, bool forward, bool editableOnly) const;
    QModelIndex CellInRow(const QModelIndex& row, bool first) const;
    // F4 or Alt+Down on a pick-list cell: opens its editor with the list dropped down.
    bool OpenPickList(const QModelIndex& index);
    // The focused column's header menu, at `at` or below the focused cell.
    void ShowColumnMenu(std::optional<QPoint> at);

    TNotaroGrid& FGrid;
    bool FEditByTyping = false;
    int FPreferredColumn = -1;
    bool FFromLeft = false;
};
