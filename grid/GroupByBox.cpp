/*
 * Shows the grouped columns as a staircase of header-like buttons and turns mouse actions into
 * grouping changes. Buttons() recomputes the layout from FGrid.GroupedColumns() on every call, so
 * painting, hit testing, size and drop levels all follow the grid's current grouping.
 * FPressedColumn links press, move and release: a release on the pressed button flips that group's
 * order, while a move past the drag distance starts a column drag instead and clears it. Drops
 * accept only groupable columns and insert them at the level given by the drop's x position.
 */
#include "GroupByBox.h"

#include "GridHeader.h"
#include "NotaroGrid.h"

#include "ui/Translation.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
// Space around the buttons and to the left of the hint text.
constexpr int kMargin = 6;
constexpr int kStep = 10; // each level sits a little further right and lower
// Space between a button's edge and its caption.
constexpr int kPadding = 10;
} // namespace

TGroupByBox::TGroupByBox(TNotaroGrid& grid) : QWidget(&grid), FGrid(grid) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip({});
}

const QString& TGroupByBox::Hint() {
    // Translated once on first use and kept for the program's lifetime.
    static const QString hint = Translate("Ziehen Sie ein Spalte hierher, um nach dieser Spalte zur gruppieren.");
    return hint;
}

QSize TGroupByBox::sizeHint() const {
    const int line = fontMetrics().height() + 8;
    const int levels = static_cast<int>(FGrid.GroupedColumns().size());
    // Example: a 16 px font gives a 24 px line, and three levels give 12 + 24 + 2 * 5 + 2 = 48 px;
    // the height is fixed by the size policy.
    return {200, 2 * kMargin + line + std::max(levels - 1, 0) * (kStep / 2) + 2};
}

std::vector<TGroupByBox::TButton> TGroupByBox::Buttons() const {
    std::vector<TButton> buttons;
    const int line = fontMetrics().height() + 8;
    int x = kMargin;
    int level = 0;
    for (const int column : FGrid.GroupedColumns()) {
        const QString caption = FGrid.Column(column).Caption().trimmed();
        // Caption width plus padding on both sides plus 12 px reserved for the sort arrow.
        const int width = fontMetrics().horizontalAdvance(caption) + 2 * kPadding + 12;
        buttons.push_back({column, QRect(x, kMargin + level * (kStep / 2), width, line)});
        // Each button starts kStep right of the previous one's end and kStep / 2 lower: a 92 px
        // first button at x 6 puts the second at x 108, y 11.
        x += width + kStep;
        ++level;
    }
    return buttons;
}

int TGroupByBox::LevelAt(int x) const {
    int level = 0;
    for (const TButton& button : Buttons()) {
        // The level is the number of buttons whose centre lies left of x: left of the first centre
        // gives 0, right of all gives their count, which appends.
        if (x < button.Rect.center().x()) {
            return level;
        }
        ++level;
    }
    return level;
}

int TGroupByBox::ColumnAt(const QPoint& pos) const {
    for (const TButton& button : Buttons()) {
        if (button.Rect.contains(pos)) {
            return button.Column;
        }
    }
    // -1 when the point hits no button.
    return -1;
}

void TGroupByBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const std::vector<TButton> buttons = Buttons();
    if (buttons.empty()) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, Hint());
        return;
    }
    const TButton* previous = nullptr;
    for (const TButton& button : buttons) {
        if (previous != nullptr) {
            // A connector from the outer level to the inner one.
            painter.setPen(palette().color(QPalette::Shadow));
            const int y = previous->Rect.bottom() + 1;
            // The connector drops from kStep inside the outer button's right edge to the inner
            // button's centre line, then runs across to its left edge.
            const int x = previous->Rect.right() - kStep;
            painter.drawLine(x, y, x, button.Rect.center().y());
            painter.drawLine(x, button.Rect.center().y(), button.Rect.left(), button.Rect.center().y());
        }
        // A button like a column header: caption and the group's sort arrow.
        const TGridColumn& column = FGrid.Column(button.Column);
        const bool pressed = button.Column == FPressedColumn;
        painter.setPen(palette().color(QPalette::Shadow));
        painter.setBrush(palette().color(pressed ? QPalette::Midlight : QPalette::Button));
        painter.drawRect(button.Rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(button.Rect.adjusted(kPadding, 0, -kPadding - 12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         column.Caption().trimmed());
        QStyleOption arrow;
        arrow.initFrom(this);
        // A 9 px box in the space reserved right of the caption.
        arrow.rect = QRect(button.Rect.right() - kPadding - 8, button.Rect.center().y() - 4, 9, 9);
        style()->drawPrimitive(column.SortOrder() == TGridSortOrder::Descending ? QStyle::PE_IndicatorArrowDown
                                                                                : QStyle::PE_IndicatorArrowUp,
                               &arrow, &painter, this);
        previous = &button;
    }
}

void TGroupByBox::mousePressEvent(QMouseEvent* event) {
    // Only the left button arms a button; any other button clears it.
    FPressedColumn = event->button() == Qt::LeftButton ? ColumnAt(event->position().toPoint()) : -1;
    FPressPos = event->position().toPoint();
    update();
}

void TGroupByBox::mouseMoveEvent(QMouseEvent* event) {
    if (FPressedColumn < 0 || (event->buttons() & Qt::LeftButton) == 0 ||
        (event->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    const int column = FPressedColumn;
    // Cleared before the drag runs, so a later release cannot also flip the order.
    FPressedColumn = -1;
    update();
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The flag marks the drag as coming from this box, which dropEvent uses to adjust the level.
    mime->setData(TGridHeader::ColumnMimeType(), FGrid.ColumnDragData(column, true));
    drag->setMimeData(mime);
    // exec blocks until the drop ends; the drag object is then deleted later.
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
}

void TGroupByBox::mouseReleaseEvent(QMouseEvent* event) {
    const int column = FPressedColumn;
    FPressedColumn = -1;
    update();
    if (column >= 0 && ColumnAt(event->position().toPoint()) == column) {
        const bool descending = FGrid.Column(column).SortOrder() == TGridSortOrder::Descending;
        // Descending becomes ascending; any other order becomes descending.
        FGrid.SetGroupOrder(column, descending ? TGridSortOrder::Ascending : TGridSortOrder::Descending);
    }
}

void TGroupByBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // ColumnAt gives -1 for a click beside the buttons, and the grid fills the menu for that case.
    FGrid.FillGroupBoxMenu(menu, ColumnAt(event->pos()));
    if (!menu.isEmpty()) {
        menu.exec(event->globalPos());
    }
}

void TGroupByBox::dragEnterEvent(QDragEnterEvent* event) {
    // Entering runs the same check as moving, so the accepted drop is shown from the start.
    dragMoveEvent(event);
}

void TGroupByBox::dragMoveEvent(QDragMoveEvent* event) {
    const TNotaroGrid::TColumnDrag drag = FGrid.ParseColumnDrag(event->mimeData());
    if (drag.Column >= 0 && FGrid.Column(drag.Column).Groupable()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TGroupByBox::dropEvent(QDropEvent* event) {
    const TNotaroGrid::TColumnDrag drag = FGrid.ParseColumnDrag(event->mimeData());
    if (drag.Column < 0 || !FGrid.Column(drag.Column).Groupable()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    int level = LevelAt(event->position().toPoint().x());
    // Example: with three buttons, dragging level 0 past the second button's centre gives level 2,
    // which becomes 1, right after that button once the dragged one leaves its place.
    if (drag.FromGroupBox && FGrid.Column(drag.Column).GroupIndex() < level) {
        --level; // the button leaves its old place first
    }
    FGrid.GroupBy(drag.Column, level);
}
