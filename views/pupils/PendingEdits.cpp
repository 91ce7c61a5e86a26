/*
 * Looks through every grid view under a widget and, where a cell editor is open, pushes its text
 * into the model and closes it without moving on.
 */
#include "PendingEdits.h"

#include "grid/GridTreeView.h"

#include <QAbstractItemDelegate>
#include <QPointer>

void CommitPendingEdits(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    for (TGridTreeView* view : root->findChildren<TGridTreeView*>()) {
        if (!view->Editing()) {
            continue;
        }
        const QPointer<QWidget> editor = view->indexWidget(view->currentIndex());
        QAbstractItemDelegate* delegate = view->itemDelegate();
        if (editor.isNull() || delegate == nullptr) {
            continue;
        }
        // The grid's delegate stores an edit once and only when the text was changed.
        Q_EMIT delegate->commitData(editor);
        // The QPointer tells whether committing destroyed the editor; a destroyed editor is not
        // closed.
        if (!editor.isNull()) {
            Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}
