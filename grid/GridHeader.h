#pragma once

#include <QHeaderView>

class TNotaroGrid;

// The column headers of a grid: a click sorts (Shift adds the column to the sort, Ctrl removes it), every
// sorted column shows its arrow, a header dragged down or up out of the header row goes to the group-by box,
// and a column dragged out of the group-by box onto the headers is ungrouped there. The right mouse button
// opens a menu with the same commands. Headers can be taller than one line, for two-line captions.
class TGridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TGridHeader(TNotaroGrid& grid);

    void SetHeight(int height);
    int Height() const { return FHeight; }
    // The width a section needs to show `caption` whole in this header's font: on one line, or within the
    // lines a taller header offers, with room for the sort arrow where the column can be sorted.
    int CaptionWidth(const QString& caption, bool sortable) const;
    QSize sizeHint() const override;

    // The MIME type of a column being dragged between headers and group-by box.
    static QString ColumnMimeType();

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Clicked(int logicalIndex);

    TNotaroGrid& FGrid;
    int FHeight = 0;
    int FPressedSection = -1;
    QPoint FPressPos;
};
