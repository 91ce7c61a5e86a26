#pragma once

#include <QRect>
#include <QWidget>

#include <vector>

class TNotaroGrid;

// The strip above a grid's headers into which the user drags a header to group by that column. It shows the
// hint "Ziehen Sie ein Spalte hierher, um nach dieser Spalte zur gruppieren." while nothing is grouped, and one
// button per grouped column otherwise, outermost first. A button can be dragged to another place in the box
// (another group level) or out of it onto the headers (ungroup); a click on it reverses that group's order.
class TGroupByBox : public QWidget {
    Q_OBJECT

public:
    explicit TGroupByBox(TNotaroGrid& grid);

    static const QString& Hint();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The group level a column dropped at x would get.
    int LevelAt(int x) const;
    // The column whose button is at `pos`, -1 for none.
    int ColumnAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct TButton {
        int Column = -1;
        QRect Rect;
    };
    std::vector<TButton> Buttons() const;

    TNotaroGrid& FGrid;
    int FPressedColumn = -1;
    QPoint FPressPos;
};
