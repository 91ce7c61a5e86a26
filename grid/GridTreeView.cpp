/*
 * Implements the grid's row view. keyPressEvent handles deleting, pick lists, the column menu and
 * typing itself, and passes cursor moves to MoveByKey. MoveByKey picks a target cell with the row
 * walkers (TreeNeighbour, DataRowBeside, NextRow, Step) and hands it to SetCurrent, which opens
 * the enclosing groups, selects the row and scrolls. currentChanged then moves the cursor off
 * columns that cannot take it and records FPreferredColumn, which the walkers reuse so that
 * vertical moves and group rows keep the column. FFromLeft is set by ShowFromLeft and cleared by
 * keys, clicks and manual scrolling; while it holds, scrollTo, showEvent and resizeEvent align the
 * current cell to the left, and drawRow and paintEvent draw group rows and the empty grid by hand.
 */
#include "GridTreeView.h"

#include "DataSourceModel.h"
#include "GridDelegate.h"
#include "GridEditors.h"
#include "NotaroGrid.h"

#include "ui/MessageBox.h"
#include "ui/Translation.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

TGridTreeView::TGridTreeView(TNotaroGrid& grid) : QTreeView(&grid), FGrid(grid) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a typed character open the editor; edit() records that trigger so
    // EditStartedByTyping can report it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setAllColumnsShowFocus(false);
    setTabKeyNavigation(true);
    setUniformRowHeights(true);
    // Group rows draw their own branch indicators in drawRow, so no root column of decorations is
    // reserved.
    setRootIsDecorated(false);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAlternatingRowColors(true);
    setTreePosition(-1); // the tree follows the first column on screen, whichever that is
    setSortingEnabled(false);
    setAutoScroll(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Per-pixel horizontal scrolling makes the scroll bar value a pixel offset, which scrollTo
    // sets directly from header section positions.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling by hand ends showing the cursor from the left.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FFromLeft = false; });
}

// With no current cell the view just returns to its left edge; otherwise scrollTo does the
// aligning, now that FFromLeft is set.
void TGridTreeView::ShowFromLeft() {
    FFromLeft = true;
    if (currentIndex().isValid()) {
        scrollTo(currentIndex());
    } else {
        horizontalScrollBar()->setValue(0);
    }
}

void TGridTreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The base call first makes the cell visible; the horizontal offset is then overridden only
    // while FFromLeft holds and only for the current cell, so scrolling to any other index keeps
    // Qt's placement.
    QTreeView::scrollTo(index, hint);
    if (!FFromLeft || !index.isValid() || index != currentIndex()) {
        return;
    }
    // As far left as still shows the whole cell (its start, when it is wider than the view).
    const int left = header()->sectionPosition(index.column());
    const int right = left + header()->sectionSize(index.column());
    // Example: a cell at 300 px, 100 wide, in a 250 px viewport gives min(300, max(0, 400 - 250))
    // = 150, so its right edge meets the viewport's; a cell 400 wide gives min(300, 450) = 300,
    // its start. Group rows span the width and go to 0.
    const int value = IsGroupRow(index) ? 0 : std::min(left, std::max(0, right - viewport()->width()));
    horizontalScrollBar()->setValue(value);
}

void TGridTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The offset depends on the viewport width, so it is computed again after every resize while
    // FFromLeft holds.
    if (FFromLeft && currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
}

void TGridTreeView::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    // A ShowFromLeft call made while the view was hidden is applied again once it appears.
    if (FFromLeft && currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
}

void TGridTreeView::mousePressEvent(QMouseEvent* event) {
    // A click ends the left alignment before the base class moves the cursor, so the clicked cell
    // is scrolled to as Qt does by default.
    FFromLeft = false;
    QTreeView::mousePressEvent(event);
}

bool TGridTreeView::IsGroupRow(const QModelIndex& index) const {
    // A row is a group row when the model reports true for GroupRowRole; an invalid index never
    // is.
    return index.isValid() && index.data(GroupRowRole).toBool();
}

bool TGridTreeView::IsFocusable(int column) const {
    // Out-of-range columns, such as FPreferredColumn's initial -1, give false before the grid is
    // asked about them.
    return column >= 0 && column < FGrid.ColumnCount() && FGrid.Column(column).Focusable() &&
           !header()->isSectionHidden(column);
}

bool TGridTreeView::CanEdit(const QModelIndex& index) const {
    return index.isValid() && (index.flags() & Qt::ItemIsEditable) != 0;
}

// Walks header sections by visual position and maps each to its logical index, so moved columns
// come out in screen order: with logical column 2 dragged to the front, three columns give [2, 0,
// 1].
QList<int> TGridTreeView::ShownColumns() const {
    QList<int> columns;
    const QHeaderView* head = header();
    for (int visual = 0; visual < head->count(); ++visual) {
        const int logical = head->logicalIndex(visual);
        if (!head->isSectionHidden(logical)) {
            columns.push_back(logical);
        }
    }
    return columns;
}

// The first (or, reversed, the last) shown column that can take the cursor; invalid when the row
// has none.
QModelIndex TGridTreeView::CellInRow(const QModelIndex& row, bool first) const {
    QList<int> columns = ShownColumns();
    if (!first) {
        std::reverse(columns.begin(), columns.end());
    }
    for (const int column : columns) {
        if (IsFocusable(column)) {
            return row.siblingAtColumn(column);
        }
    }
    return {};
}

QModelIndex TGridTreeView::Step(const QModelIndex& from, bool forward, bool editableOnly) const {
    if (!from.isValid()) {
        return {};
    }
    const QList<int> columns = ShownColumns();
    QModelIndex row = from;
    // On a group row the start lies past the row's end in the walking direction, so the inner loop
    // scans none of its cells and the walk moves straight on; on a data row whose column is not
    // shown, indexOf gives -1 and a forward walk starts at the first column.
    qsizetype position = IsGroupRow(from) ? (forward ? columns.size() : -1) : columns.indexOf(from.column());
    // Walk the rows on screen; a row without a suitable cell is passed over.
    for (int guard = 0; guard < 1 << 22; ++guard) {
        // The position is advanced before it is tested, so the starting cell itself is never
        // returned.
        for (position += forward ? 1 : -1; position >= 0 && position < columns.size(); position += forward ? 1 : -1) {
            const QModelIndex cell = row.siblingAtColumn(columns.at(position));
            if (IsFocusable(cell.column()) && (!editableOnly || CanEdit(cell))) {
                return cell;
            }
        }
        row = NextRow(row, forward);
        if (!row.isValid()) {
            return {};
        }
        if (IsGroupRow(row)) {
            if (!editableOnly) {
                return row; // only in a list to pick from: NextRow passes over group rows elsewhere
            }
            // Position is left past the row's end, so the next pass scans none of the group row's
            // cells and goes on to the following row.
            continue;
        }
        // The next data row is scanned from its first shown column forward, or from its last one
        // backward.
        position = forward ? -1 : columns.size();
    }
    return {};
}

void TGridTreeView::SetCurrent(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    // Ancestors are collected outermost first and all expanded, so the row lies in an open branch
    // before it is selected and scrolled to.
    QModelIndexList groups;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        groups.push_front(parent);
    }
    for (const QModelIndex& group : groups) {
        expand(group);
    }
    // Selecting runs currentChanged, which may move the cursor on to a focusable column of the
    // same row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool TGridTreeView::TakesEntries() const {
    // A grid takes entries exactly when type-ahead is off.
    return !FGrid.TypeAheadEnabled();
}

// Falls back in three steps: the requested column, then FPreferredColumn, then the row's first
// focusable cell. Example: column 5 hidden and preferred column 2 focusable gives column 2.
QModelIndex TGridTreeView::CellFor(const QModelIndex& row, int column) const {
    if (!row.isValid()) {
        return {};
    }
    if (IsFocusable(column)) {
        return row.siblingAtColumn(column);
    }
    if (IsFocusable(FPreferredColumn)) {
        return row.siblingAtColumn(FPreferredColumn);
    }
    return CellInRow(row, true);
}

// A walk over the whole tree in display order that ignores which groups are expanded.
QModelIndex TGridTreeView::TreeNeighbour(const QModelIndex& row, bool forward) const {
    const QAbstractItemModel* rows = model();
    if (rows == nullptr) {
        return {};
    }
    // Children are looked up under column 0 of a row, so any cell of the row serves as the start.
    QModelIndex at = row.siblingAtColumn(0);
    if (forward) {
        // Forward: the first child if there is one, else the next sibling of the row or of its
        // nearest ancestor that has one. Example: the last row of the first group goes to the
        // second group's row.
        if (rows->rowCount(at) > 0) {
            return rows->index(0, 0, at); // a group's first row, or the grid's first from nowhere
        }
        for (; at.isValid(); at = at.parent()) {
            if (at.row() + 1 < rows->rowCount(at.parent())) {
                return at.siblingAtRow(at.row() + 1);
            }
        }
        return {};
    }
    if (!at.isValid()) {
        return {};
    }
    // The first row inside a group steps back to the group row itself.
    if (at.row() == 0) {
        return at.parent();
    }
    at = at.siblingAtRow(at.row() - 1);
    // Otherwise the previous sibling's deepest last descendant is the row that a forward walk
    // reaches just before this one.
    while (rows->rowCount(at) > 0) {
        at = rows->index(rows->rowCount(at) - 1, 0, at); // the last row within the group before
    }
    return at;
}

QModelIndex TGridTreeView::NextRow(const QModelIndex& row, bool forward) const {
    // Pick lists follow what is shown: indexAbove and indexBelow respect closed groups and include
    // group rows.
    if (!TakesEntries()) {
        return forward ? indexBelow(row) : indexAbove(row);
    }
    const QModelIndex next = DataRowBeside(row, forward);
    // The caller's column is kept on the new row.
    return next.isValid() ? next.siblingAtColumn(row.column()) : next;
}

QModelIndex TGridTreeView::DataRowBeside(const QModelIndex& row, bool forward) const {
    QModelIndex at = row;
    // Bounded by the rows there are: each step visits another row.
    do {
        // Repeats TreeNeighbour until a row that is not a group row, or invalid past either end.
        at = TreeNeighbour(at, forward);
    } while (at.isValid() && IsGroupRow(at));
    return at;
}

QModelIndex TGridTreeView::FirstDataRowIn(const QModelIndex& row) const {
    const QAbstractItemModel* rows = model();
    if (rows == nullptr) {
        return {};
    }
    // An invalid row starts from the model's first top-level row; an empty model gives an invalid
    // index, which is not a group row, so the loop ends at once.
    QModelIndex at = row.isValid() ? row.siblingAtColumn(0) : rows->index(0, 0);
    while (IsGroupRow(at)) {
        // Descends through first children; a group without rows gives an invalid index and stops
        // the descent.
        at = rows->index(0, 0, at);
    }
    return at;
}

QModelIndex TGridTreeView::LastDataRow() const {
    const QAbstractItemModel* rows = model();
    if (rows == nullptr || rows->rowCount() == 0) {
        return {};
    }
    // Descends to the deepest last row; if that is an empty group row, the previous data row is
    // used instead.
    QModelIndex at = rows->index(rows->rowCount() - 1, 0);
    while (rows->rowCount(at) > 0) {
        at = rows->index(rows->rowCount(at) - 1, 0, at);
    }
    return IsGroupRow(at) ? DataRowBeside(at, false) : at;
}

bool TGridTreeView::EnterDataRow(const QModelIndex& row) {
    // With FPreferredColumn still -1, CellFor falls back to the row's first focusable cell.
    const QModelIndex cell = CellFor(FirstDataRowIn(row), FPreferredColumn);
    if (!cell.isValid()) {
        return false;
    }
    SetCurrent(cell);
    return true;
}

void TGridTreeView::RevealCurrent() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || IsGroupRow(current)) {
        return;
    }
    // Only when some enclosing group is closed does SetCurrent run again; it opens all of them and
    // scrolls to the cell.
    for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent)) {
            SetCurrent(current);
            return;
        }
    }
}

void TGridTreeView::TypeIntoDataRow(QKeyEvent* event) {
    const QString typed = event->text();
    // The cursor here is invalid or on a group row, so the first data row at or below it is looked
    // for.
    const QModelIndex row = FirstDataRowIn(currentIndex());
    if (!row.isValid() || IsGroupRow(row)) {
        RefuseTyped(typed, Translate("Hier gibt es keine Zeile, in die etwas eingegeben werden kann."));
        return;
    }
    const QModelIndex cell = CellFor(row, FPreferredColumn);
    SetCurrent(cell);
    // As if typed into that cell: the editor opens with the key.
    if (!cell.isValid() || !edit(cell, AnyKeyPressed, event)) {
        // edit() fails when the cell is not editable or no editor opens; the typed text is then
        // reported instead of lost.
        RefuseTyped(typed, NoEntryIn(cell.column()));
    }
}

QString TGridTreeView::NoEntryIn(int column) const {
    // A column outside the grid leaves an empty caption in the message.
    const QString caption =
        column >= 0 && column < FGrid.ColumnCount() ? FGrid.Column(column).Caption().simplified() : QString();
    return Translate("In der Spalte „%1“ kann nichts eingegeben werden. Gehen Sie mit den Pfeiltasten in eine Spalte, "
                     "die eine Eingabe annimmt.")
        .arg(caption);
}

void TGridTreeView::RefuseTyped(const QString& typed, const QString& why) {
    // The notice quotes the typed text followed by the reason.
    TMessageBox::ShowInformation(Translate("Hinweis"), Translate("„%1“ wurde nicht eingegeben. %2").arg(typed, why));
}

// Computes a target per key and passes it to SetCurrent; an invalid target is ignored there, so a
// key with nowhere to go leaves the cursor where it is.
void TGridTreeView::MoveByKey(int key, Qt::KeyboardModifiers modifiers) {
    FFromLeft = false;
    const bool entries = TakesEntries();
    if (entries) {
        // Opens the closed groups around the cursor first, so the move starts from a row that is
        // shown.
        RevealCurrent();
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        if (entries) {
            // With no cursor yet, an entry grid places it on the grid's first data row.
            EnterDataRow({});
        }
        return;
    }
    const bool group = IsGroupRow(current);
    // Where the arrows keep to: the cursor's column, or the one it came from when it is on a group row.
    const int column = group ? FPreferredColumn : current.column();
    QModelIndex target;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without this grid setting Enter yields no target, and the cursor stays.
        if (FGrid.EnterMovesToNextCell()) {
            // Enter goes on to the next cell that takes an entry; Tab visits every cell.
            target = Step(current, true, true);
            if (!target.isValid()) {
                // Past the last editable cell, Enter still moves on to any later cell.
                target = Step(current, true, false);
            }
        }
        break;
    case Qt::Key_Tab:
        target = Step(current, true, false);
        break;
    case Qt::Key_Backtab:
        target = Step(current, false, false);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (entries) {
            target = CellFor(DataRowBeside(current, key == Qt::Key_Down), column);
            break;
        }
        // In a pick list a group row is kept as it is; a data row takes the cursor's column.
        target = key == Qt::Key_Up ? indexAbove(current) : indexBelow(current);
        if (target.isValid() && !IsGroupRow(target)) {
            target = target.siblingAtColumn(column);
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool down = key == Qt::Key_PageDown;
        // moveCursor computes the page step as the base view would, which may land on a group row.
        target = moveCursor(down ? MovePageDown : MovePageUp, Qt::NoModifier);
        if (entries && IsGroupRow(target)) {
            // On into the group below (or above); at either end back to the nearest pupil's row.
            QModelIndex row = DataRowBeside(target, down);
            if (!row.isValid()) {
                row = DataRowBeside(target, !down);
            }
            target = row;
        }
        if (target.isValid() && !IsGroupRow(target)) {
            target = CellFor(target, column);
        }
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!group) {
            const QModelIndex next = Step(current, key == Qt::Key_Right, false);
            // Step may wrap to the next row; that result is refused, so Right on a row's last
            // focusable cell leaves the cursor there.
            if (next.isValid() && next.parent() == current.parent() && next.row() == current.row()) {
                target = next;
            }
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if ((modifiers & Qt::ControlModifier) != 0 && entries) {
            // Ctrl+Home/End in an entry grid go to the first or last data row in the kept column.
            target = CellFor(key == Qt::Key_Home ? FirstDataRowIn({}) : LastDataRow(), column);
        } else if ((modifiers & Qt::ControlModifier) != 0) {
            target = moveCursor(key == Qt::Key_Home ? MoveHome : MoveEnd, Qt::NoModifier);
        } else if (!group) {
            // Plain Home/End go to the first or last focusable cell of the current data row.
            target = CellInRow(current, key == Qt::Key_Home);
        }
        break;
    default:
        break;
    }
    // A data-row target in a column that cannot take the cursor moves to the preferred column (0
    // when there is none yet), then to the row's first focusable cell.
    if (target.isValid() && !IsGroupRow(target) && !IsFocusable(target.column())) {
        target = target.siblingAtColumn(FPreferredColumn >= 0 ? FPreferredColumn : 0);
        if (!IsFocusable(target.column())) {
            target = CellInRow(target, true);
        }
    }
    SetCurrent(target);
}

bool TGridTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // FEditByTyping holds only during the base call, so an editor created inside it can tell a
    // typed start from F2 or a double-click; it is reset whatever the outcome.
    FEditByTyping = trigger == AnyKeyPressed;
    const bool opened = QTreeView::edit(index, trigger, event);
    FEditByTyping = false;
    return opened;
}

bool TGridTreeView::OpenPickList(const QModelIndex& index) {
    // Only editable data cells whose column uses the pick-list editor qualify.
    if (IsGroupRow(index) || !CanEdit(index) || FGrid.Column(index.column()).Editor() != TGridEditorKind::PickList) {
        return false;
    }
    if (!edit(index, EditKeyPressed, nullptr)) {
        return false;
    }
    // qobject_cast gives null when the index widget is another kind of editor, and then no popup
    // is shown.
    if (auto* pick = qobject_cast<TGridPickEdit*>(indexWidget(index))) {
        pick->showPopup();
    }
    return true;
}

void TGridTreeView::keyPressEvent(QKeyEvent* event) {
    // Any key ends the left alignment.
    FFromLeft = false;
    const QModelIndex current = currentIndex();
    const bool group = IsGroupRow(current);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) != 0 && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        event->ignore(); // switches pages, not cells
        return;
    }
    // Not every platform turns these keys into a context menu event by itself.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        ShowColumnMenu(std::nullopt);
        return;
    }
    const bool entries = TakesEntries();
    // Typing means a printable, non-space first character with no Ctrl, Alt or Meta; Shift is
    // allowed, so capitals count.
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() && !event->text().at(0).isSpace() &&
                        (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (entries && typing) {
        if (!current.isValid() || group) {
            TypeIntoDataRow(event);
            event->accept();
            return;
        }
        // On a data cell the closed groups around it open; the key then reaches the base class,
        // which opens the editor with it.
        RevealCurrent();
    }
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Only an unmodified key on an editable data cell clears it; otherwise the base class gets
        // the key.
        if (modifiers == Qt::NoModifier && !group && CanEdit(current)) {
            FGrid.Delegate()->ClearCell(current);
            event->accept();
            return;
        }
        break;
    case Qt::Key_F4:
        if (modifiers == Qt::NoModifier && OpenPickList(current)) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        // Alt+Down opens a pick list where there is one; otherwise it is handled like Up and Down.
        if (modifiers == Qt::AltModifier && OpenPickList(current)) {
            event->accept();
            return;
        }
        [[fallthrough]];
    case Qt::Key_Up:
        // A pick list leaves the arrows on data rows, and modified arrows on group rows, to the
        // base class.
        if (entries || (modifiers == Qt::NoModifier && group)) {
            // Down a column through a group's row: into the next group's rows in the column the cursor came from.
            MoveByKey(event->key(), modifiers);
            event->accept();
            return;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (entries) {
            MoveByKey(event->key(), modifiers);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a group row toggles its column-0 index; every branch accepts Enter, so the base
        // class never sees it.
        if (group) {
            setExpanded(current.siblingAtColumn(0), !isExpanded(current.siblingAtColumn(0)));
        } else if (FGrid.EnterMovesToNextCell()) {
            MoveByKey(event->key(), modifiers);
        } else if (CanEdit(current)) {
            edit(current, EditKeyPressed, event);
        }
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // In entry grids Step passes over group rows through NextRow; in pick lists it may land on
        // one.
        const QModelIndex target = Step(current, event->key() == Qt::Key_Tab, false);
        if (target.isValid()) {
            SetCurrent(target);
            event->accept();
        } else {
            event->ignore(); // past the last cell the focus leaves the grid
        }
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!group && modifiers == Qt::NoModifier) {
            MoveByKey(event->key(), modifiers);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Home and End are always handled here, with Ctrl choosing between the row and the whole
        // grid.
        MoveByKey(event->key(), modifiers);
        event->accept();
        return;
    default:
        break;
    }
    // All other keys, including typing on a data cell, go to the base class, which opens an editor
    // or falls back to keyboardSearch.
    QTreeView::keyPressEvent(event);
}

void TGridTreeView::keyboardSearch(const QString& search) {
    // Only reached when typing opened no editor. A list to pick from finds.
    if (!TakesEntries()) {
        FGrid.TypeAhead(search);
        return;
    }
    // Where entries are typed, a key on a cell that takes none is told, not dropped.
    const QModelIndex current = currentIndex();
    // Blank text, group rows and editable cells raise no notice.
    if (!search.trimmed().isEmpty() && current.isValid() && !IsGroupRow(current) && !CanEdit(current)) {
        RefuseTyped(search, NoEntryIn(current.column()));
    }
}

void TGridTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // A new current cell in a column that cannot take the cursor is moved to a focusable sibling,
    // and this call ends there.
    if (current.isValid() && !IsGroupRow(current) && !IsFocusable(current.column())) {
        QModelIndex cell = current.siblingAtColumn(FPreferredColumn >= 0 ? FPreferredColumn : 0);
        if (!IsFocusable(cell.column())) {
            cell = CellInRow(current, true);
        }
        if (cell.isValid() && cell != current) {
            // NoUpdate leaves the row selection as it is; setting the current index again runs
            // this method with the corrected cell.
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            return;
        }
    }
    QTreeView::currentChanged(current, previous);
    if (current.isValid() && !IsGroupRow(current)) {
        // Only data rows update the remembered column, so group rows and the rows below them keep
        // it.
        FPreferredColumn = current.column();
    }
    FGrid.ViewCurrentChanged();
}

void TGridTreeView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // Entering from the keyboard or by the program lands on a pupil's row. A click chooses its own cell, and a
    // closed menu or a window coming back leaves the cursor where the teacher put it.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
        !TakesEntries()) {
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid() || IsGroupRow(current)) {
        // An invalid cursor goes to the grid's first data row, a group row to its own first data
        // row.
        EnterDataRow(current);
    }
}

// Data rows are drawn as usual; a group row is painted as one band from the first shown column's
// left edge to the row's right edge.
void TGridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!IsGroupRow(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const QList<int> columns = ShownColumns();
    // The first shown column, or 0 when all are hidden.
    const int first = columns.isEmpty() ? 0 : columns.front();
    const int left = header()->sectionViewportPosition(first);
    const int level = index.data(GroupLevelRole).toInt();
    const QRect row = option.rect;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(QRect(left, row.y(), row.right() - left + 1, row.height()), palette.color(QPalette::Window));
    const bool selected = selectionModel()->isSelected(index);
    // The branch area grows by one indentation per level: at level 2 with a 20 px indentation it
    // is 60 px wide.
    const QRect branches(left, row.y(), indentation() * (level + 1), row.height());
    drawBranches(painter, branches, index);
    QRect text = QRect(branches.right() + 4, row.y(), row.right() - branches.right() - 4, row.height());
    if (selected) {
        const QRect band = text.adjusted(-2, 1, 0, -1);
        // The highlight uses the active colours only while the view has focus.
        painter->fillRect(band, palette.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        painter->setPen(palette.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
    } else {
        painter->setPen(palette.color(QPalette::WindowText));
    }
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.siblingAtColumn(0).data(Qt::DisplayRole).toString());
    painter->setPen(TNotaroGrid::GridLineColor(palette));
    // A grid line closes the band at the row's bottom.
    painter->drawLine(QPoint(left, row.bottom()), row.bottomRight());
    painter->restore();
}

void TGridTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    // The placeholder shows only when a model is set and it has no top-level rows; it is centred 8
    // px below the viewport's top.
    if (model() != nullptr && model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         TNotaroGrid::EmptyText());
    }
}

void TGridTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The index under the pointer is read before the base class handles the double-click, which
    // may open an editor or toggle a group, and it is emitted even when invalid.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClickedAt(index);
}

void TGridTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse-triggered menu opens at the pointer; a keyboard-triggered one opens below the
    // focused cell.
    ShowColumnMenu(event->reason() == QContextMenuEvent::Mouse ? std::optional<QPoint>(event->globalPos())
                                                               : std::nullopt);
}

void TGridTreeView::ShowColumnMenu(std::optional<QPoint> at) {
    // The header's menu for the focused column, so that a teacher without a mouse can sort and group too.
    QMenu menu(this);
    FGrid.FillHeaderMenu(menu, FGrid.FocusedColumn());
    // When the grid adds no entries, nothing is shown.
    if (menu.isEmpty()) {
        return;
    }
    const QRect cell = visualRect(currentIndex());
    if (!at) {
        // Without a position, the menu opens at the current cell's bottom-left, or at the
        // viewport's origin when there is no current cell.
        at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    }
    menu.exec(*at);
}
