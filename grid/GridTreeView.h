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
//
// In a grid that takes entries (one with an editable column) the keyboard never leaves the cursor on a group row,
// where typing would go nowhere: entering the grid, the arrows, Page Up/Down, Ctrl+Home/End, Tab and Enter land on
// data rows in the column the cursor came from, opening the groups on the way. A key typed on a group row (one
// reached with the mouse) goes into the group's first row, or is refused with a notice where that row does not take
// it; so is a key typed on any other cell that takes no entry. A list to pick from walks over its group rows as a tree
// does.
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
    // Makes `index` the focused cell and shows it, opening the groups it is in.
    void SetCurrent(const QModelIndex& index);
    // Whether the grid takes entries: it has an editable column. Otherwise it is a list to pick from.
    bool TakesEntries() const;
    // The column the cursor was last in on a data row (kept while it is on a group row or the rows change); -1
    // before it was on any.
    int PreferredColumn() const { return FPreferredColumn; }
    // Puts the cursor on the first data row within `row` (the row itself when it is a data row, the first data row of
    // the grid when `row` is invalid), in the preferred column. False when there is no such row.
    bool EnterDataRow(const QModelIndex& row);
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
    void focusInEvent(QFocusEvent* event) override;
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
    // The cell of a data row in `column`, or in the preferred column, or the row's first focusable cell.
    QModelIndex CellFor(const QModelIndex& row, int column) const;
    // The row next to `row` in on-screen order, every group counted as open; invalid past either end. From an
    // invalid index forward: the grid's first row.
    QModelIndex TreeNeighbour(const QModelIndex& row, bool forward) const;
    // The row next to `row` in on-screen order that Tab, Enter and the arrows may land on: in a grid that takes
    // entries the next data row (in a closed group too), in a list to pick from the next row shown.
    QModelIndex NextRow(const QModelIndex& row, bool forward) const;
    // The next data row after (or before) `row`, every group counted as open; invalid when there is none.
    QModelIndex DataRowBeside(const QModelIndex& row, bool forward) const;
    // The first data row within `row` (itself for a data row, the grid's first for an invalid index).
    QModelIndex FirstDataRowIn(const QModelIndex& row) const;
    QModelIndex LastDataRow() const;
    // Opens the groups around a focused data row that a click closed, so that what is typed goes where it is seen.
    void RevealCurrent();
    // A key typed in a grid that takes entries while no data row is focused: into the first row from there.
    void TypeIntoDataRow(QKeyEvent* event);
    // Tells the teacher that what she typed went nowhere, and why.
    void RefuseTyped(const QString& typed, const QString& why);
    // Why a key typed in a column went nowhere: it takes no entry.
    QString NoEntryIn(int column) const;
    // F4 or Alt+Down on a pick-list cell: opens its editor with the list dropped down.
    bool OpenPickList(const QModelIndex& index);
    // The focused column's header menu, at `at` or below the focused cell.
    void ShowColumnMenu(std::optional<QPoint> at);

    TNotaroGrid& FGrid;
    bool FEditByTyping = false;
    int FPreferredColumn = -1;
    bool FFromLeft = false;
};
