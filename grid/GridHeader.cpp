/*
 * The grid's horizontal header: its sections can be moved and clicked, and clicks, the context
 * menu and drops are passed on to the grid. Sort arrows come from each column's sort order, and
 * captions wrap once SetHeight makes the header taller than the default. A press inside a section
 * is remembered. If that press leaves the header by more than the drag distance, the group-by box
 * is shown and the column is groupable, the header's own press ends and a column drag starts.
 * Drops are taken only when the grid reads them as coming from the group-by box.
 */
#include "GridHeader.h"

#include "GridColumn.h"
#include "GroupByBox.h"
#include "NotaroGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

TGridHeader::TGridHeader(TNotaroGrid& grid) : QHeaderView(Qt::Horizontal, &grid), FGrid(grid) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
    setAcceptDrops(true);
    // Drag events reach the header through its viewport, so the viewport must accept drops too.
    viewport()->setAcceptDrops(true);
    connect(this, &QHeaderView::sectionClicked, this, &TGridHeader::Clicked);
}

QString TGridHeader::ColumnMimeType() {
    return QStringLiteral("application/x-notaro-grid-column");
}

void TGridHeader::SetHeight(int height) {
    FHeight = height;
    // Two-line captions wrap instead of being cut.
    setTextElideMode(height > QHeaderView::sizeHint().height() ? Qt::ElideNone : Qt::ElideRight);
    updateGeometry();
    viewport()->update();
}

int TGridHeader::CaptionWidth(const QString& caption, bool sortable) const {
    const QFontMetrics metrics = fontMetrics();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int height = sizeHint().height();
    // QHeaderView::sizeHint is the default height, so comparing with it tells whether a taller
    // height was set. With height 40, margin 4 and line spacing 16, (40 - 8) / 16 gives 2 lines.
    const int lines = FHeight > QHeaderView::sizeHint().height()
                          ? std::max(1, (height - 2 * margin) / std::max(1, metrics.lineSpacing()))
                          : 1;
    const int flags = Qt::TextWordWrap | Qt::AlignLeft;
    const auto fits = [&](int width) {
        // The bounding box is made very tall so wrapping is never clipped; fits only checks how
        // many lines the result takes.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 1 << 16), flags, caption);
        return bounds.width() <= width && bounds.height() <= lines * metrics.lineSpacing();
    };
    int text = metrics.horizontalAdvance(caption);
    if (lines > 1 && text > 0) {
        // The narrowest width at which the wrapped caption keeps to the lines there are.
        int low = 1;
        // Bisects between 1 and the one-line width. If no narrower width keeps to the lines, text
        // stays the one-line width.
        while (low < text) {
            const int middle = low + (text - low) / 2;
            if (fits(middle)) {
                text = middle;
            } else {
                low = middle + 1;
            }
        }
    }
    // The style keeps a margin on either side, and half the header's height and two margins more for the arrow.
    const int arrow = sortable ? height / 2 + 2 * margin : 0;
    // For text 60, margin 4, height 40 and a sortable column: the arrow takes 20 + 8 = 28, giving
    // 60 + 8 + 28 + 2 = 98.
    return text + 2 * margin + arrow + 2;
}

QSize TGridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (FHeight > 0) {
        size.setHeight(FHeight);
    }
    return size;
}

void TGridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Sections beyond the grid's columns keep the base option untouched.
    if (logicalIndex < 0 || logicalIndex >= FGrid.ColumnCount()) {
        return;
    }
    switch (FGrid.Column(logicalIndex).SortOrder()) {
    case TGridSortOrder::Ascending: // the arrow points up, the way the values grow
        option->sortIndicator = QStyleOptionHeader::SortUp;
        break;
    case TGridSortOrder::Descending:
        option->sortIndicator = QStyleOptionHeader::SortDown;
        break;
    case TGridSortOrder::None:
        option->sortIndicator = QStyleOptionHeader::None;
        break;
    }
    if (FHeight > QHeaderView::sizeHint().height()) {
        // The style hands the alignment on to its text drawing, which honours the wrap flag.
        option->textAlignment = Qt::Alignment::fromInt(option->textAlignment.toInt() | Qt::TextWordWrap);
    }
}

void TGridHeader::mousePressEvent(QMouseEvent* event) {
    // Cleared on every press, so a drag can only start from a press made with the left button
    // inside a section.
    FPressedSection = -1;
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const int section = logicalIndexAt(pos);
        // A press on the border between two sections resizes; only a press inside one may drag it away.
        if (section >= 0 && cursor().shape() != Qt::SplitHCursor) {
            FPressedSection = section;
            FPressPos = pos;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void TGridHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int margin = QApplication::startDragDistance();
    // Only leaving above or below counts; sideways moves stay the header's own section moving.
    const bool outside = pos.y() < -margin || pos.y() > height() + margin;
    if (FPressedSection >= 0 && (event->buttons() & Qt::LeftButton) != 0 && outside && FGrid.GroupByBoxVisible() &&
        FGrid.Column(FPressedSection).Groupable()) {
        const int column = FPressedSection;
        FPressedSection = -1;
        // End the header's own press (which may have begun to move the section) without it counting as a click.
        const QSignalBlocker blocker(this);
        // The synthetic release sits at the press position, so it falls on the section that was
        // pressed.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(FPressPos), mapToGlobal(QPointF(FPressPos)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(ColumnMimeType(), FGrid.ColumnDragData(column, false));
        drag->setMimeData(mime);
        QPixmap picture(sectionSize(column), height());
        picture.fill(palette().color(QPalette::Button));
        {
            QPainter painter(&picture);
            paintSection(&painter, QRect(QPoint(0, 0), picture.size()), column);
        }
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
        // exec returns only once the drag has ended; the section's picture follows the mouse from
        // its centre.
        drag->exec(Qt::MoveAction);
        drag->deleteLater();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void TGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    FPressedSection = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void TGridHeader::Clicked(int logicalIndex) {
    // sectionClicked carries no modifiers, so they are read when the click arrives.
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    FGrid.HeaderClicked(logicalIndex, modifiers);
}

void TGridHeader::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // logicalIndexAt gives -1 past the last section; the grid decides what such a menu holds, and
    // an empty one is not shown.
    FGrid.FillHeaderMenu(menu, logicalIndexAt(event->pos()));
    if (!menu.isEmpty()) {
        menu.exec(event->globalPos());
    }
}

void TGridHeader::dragEnterEvent(QDragEnterEvent* event) {
    // Enter applies the same test as move, so a foreign drag is refused from the start.
    dragMoveEvent(event);
}

void TGridHeader::dragMoveEvent(QDragMoveEvent* event) {
    if (FGrid.ParseColumnDrag(event->mimeData()).FromGroupBox) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TGridHeader::dropEvent(QDropEvent* event) {
    const TNotaroGrid::TColumnDrag drag = FGrid.ParseColumnDrag(event->mimeData());
    if (!drag.FromGroupBox) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // visualIndexAt is -1 past the last section; the column then stays wherever Ungroup puts it.
    const int visual = visualIndexAt(event->position().toPoint().x());
    FGrid.Ungroup(drag.Column);
    if (visual >= 0) {
        // The column's visual index is read after Ungroup, so it reflects where ungrouping left
        // it.
        moveSection(visualIndex(drag.Column), visual);
    }
}
