#pragma once

#include "CellValue.h"

#include <QStyledItemDelegate>

#include <cstdint>
#include <optional>

class TNotaroGrid;

// Paints the cells of a grid (grid lines, the cell cursor, rows that grow for memo texts) and edits them with
// the editor its column asks for. An edit commits at most once and only when the text was changed, so that
// committing a cell the user did not change never writes anything. Keys that leave the cell (Enter, Tab,
// arrows) are handed to the grid after the commit. An entry the data source refuses (ERefusedEntry) is reported
// in a notice "Hinweis", and the keyboard goes back to that very cell, ready for the entry to be typed again.
class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TGridDelegate(TNotaroGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The value an editor holds now; nothing when its text is not a value yet (a half-typed date). The second
    // part is a hint for the user in that case.
    static std::optional<TCellValue> EditorValue(const QWidget* editor, QString* hint = nullptr);
    // The editor's text, as compared to find out whether the user changed anything.
    static QString EditorText(const QWidget* editor);

    // Clears a cell as emptying its editor and leaving it would (Delete on a cell that is not being edited).
    void ClearCell(const QModelIndex& index);
    // Stores and closes `editor` as leaving its cell would, for whatever is about to leave the cell (a page, a
    // pupil, a view, a save, the program). When its text is not a value or the data source refuses it, the
    // notice comes at once, the keyboard is back in the cell and false is returned: the caller does not go on.
    bool CommitOpenEditor(QWidget* editor);

Q_SIGNALS:
    // A key that leaves the cell was pressed in an editor; the editor has been committed and closed.
    void LeaveKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool Commit(QWidget* editor);
    void ShowHint(QWidget* editor, const QString& hint) const;
    // Hands a value to the model; a refusal is kept for ReportRefusal, other errors are shown at once.
    void Store(QAbstractItemModel* model, const QModelIndex& index, const TCellValue& value) const;
    // Shows the notice of a refused entry and puts the cell cursor and the keyboard back on its cell.
    void ReportRefusal();

    struct TRefusal {
        QString Message;
        const void* Source = nullptr; // the data source that refused; the cell means nothing once it is gone
        std::uint64_t Binding = 0;    // and once the grid was bound anew (the same source over other rows)
        int Record = -1;
        int Column = -1;
    };

    TNotaroGrid& FGrid;
    mutable std::optional<TRefusal> FRefusal;
};
