/*
 * Creates, loads, commits and paints the grid's cell editors. createEditor builds a widget for the
 * column's editor kind and tags it with whether typing started the edit. setEditorData loads it
 * once and records the start text. setModelData and the Commit paths turn the editor text into a
 * TCellValue through EditorValue and store it through the model under CellValueRole. Per-edit
 * state lives in dynamic properties on the editor and in FRefusal, which holds a source's
 * ERefusedEntry until ReportRefusal shows it and puts the cursor back in the cell. eventFilter
 * decides which keys leave the editor, commits first, and emits LeaveKey only after a commit that
 * went through.
 */
#include "GridDelegate.h"

#include "DataSourceModel.h"
#include "GridEditors.h"
#include "GridProxyModel.h"
#include "GridSorter.h"
#include "GridTreeView.h"
#include "NotaroGrid.h"

#include "persistence/Errors.h"
#include "ui/AnsiText.h"
#include "ui/MessageBox.h"
#include "ui/Translation.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <exception>
#include <numeric>

namespace {
// Dynamic property names set on each editor widget: the start text, whether the edit was already
// committed, and whether typing opened it.
const char* const kInitialText = "notaroInitialText";
const char* const kCommitted = "notaroCommitted";
const char* const kByTyping = "notaroByTyping";
constexpr int kTextMargin = 3;

bool IsMemo(const QWidget* editor) {
    return qobject_cast<const TGridMemoEdit*>(editor) != nullptr;
}
} // namespace

TGridDelegate::TGridDelegate(TNotaroGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                     const QModelIndex& index) const {
    // The view's column index is used as the column ID; the column's editor kind picks the widget.
    const TGridColumn& column = FGrid.Column(index.column());
    QWidget* editor = nullptr;
    QLineEdit* line = nullptr;
    switch (column.Editor()) {
    case TGridEditorKind::Text: {
        line = new QLineEdit(parent);
        line->setFrame(false);
        auto* validator = new TAnsiValidator(line);
        // The validator's refusal is shown as a tooltip hint under the editor.
        connect(validator, &TAnsiValidator::refused, line, [this, line](const QString& hint) { ShowHint(line, hint); });
        line->setValidator(validator);
        editor = line;
        break;
    }
    case TGridEditorKind::Date:
        line = new QLineEdit(parent);
        line->setFrame(false);
        line->setValidator(new TGridDateValidator(line));
        line->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        editor = line;
        break;
    case TGridEditorKind::SpinEdit: {
        auto* spin = new TGridSpinBox(parent);
        // Without declared bounds the spin box spans the full int range.
        spin->setMinimum(column.SpinMinimum().value_or(std::numeric_limits<int>::min()));
        spin->setMaximum(column.SpinMaximum().value_or(std::numeric_limits<int>::max()));
        line = spin->Edit();
        editor = spin;
        break;
    }
    case TGridEditorKind::PickList: {
        auto* pick = new TGridPickEdit(parent);
        const std::vector<TGridPickItem>& items = column.PickItems();
        std::vector<QString> texts;
        texts.reserve(items.size());
        for (const TGridPickItem& item : items) {
            texts.push_back(AnsiToQString(item.Text));
        }
        // Items are shown sorted by text with ComparePickTexts; the sort is stable, so equal texts
        // keep their list order.
        std::vector<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return TGridSorter::ComparePickTexts(texts[static_cast<std::size_t>(a)],
                                                 texts[static_cast<std::size_t>(b)]) < 0;
        });
        for (const int i : order) {
            pick->addItem(texts[static_cast<std::size_t>(i)], i); // the item's place in the column's list
        }
        line = pick->lineEdit();
        auto* validator = new TAnsiValidator(pick);
        connect(validator, &TAnsiValidator::refused, pick, [this, pick](const QString& hint) { ShowHint(pick, hint); });
        pick->setValidator(validator);
        editor = pick;
        break;
    }
    case TGridEditorKind::Memo: {
        auto* memo = new TGridMemoEdit(parent);
        connect(memo, &TGridMemoEdit::refused, memo, [this, memo](const QString& hint) { ShowHint(memo, hint); });
        editor = memo;
        break;
    }
    }
    // Kept on the editor so that setEditorData and the arrow-key rule later know how this edit
    // began.
    editor->setProperty(kByTyping, FGrid.View()->EditStartedByTyping());
    editor->setAutoFillBackground(true);
    if (line != nullptr && line != editor) {
        // Keys reach the inner line edit directly in some editors; watch it too.
        line->installEventFilter(const_cast<TGridDelegate*>(this));
    }
    return editor;
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (editor->property(kInitialText).isValid()) {
        return; // loaded once; a repaint of the row must not undo what the user typed
    }
    const TGridColumn& column = FGrid.Column(index.column());
    const auto value = index.data(CellValueRole).value<TCellValue>();
    const QString text = TDataSourceModel::DisplayText(column, value);
    const bool byTyping = editor->property(kByTyping).toBool();
    if (auto* spin = qobject_cast<TGridSpinBox*>(editor)) {
        const std::optional<std::int64_t> number = value.ToInteger();
        // A non-number, a value outside the box's range, or an edit started by typing all open an
        // empty box; 150 in a column bounded 0 to 100 opens empty.
        if (number && *number >= spin->minimum() && *number <= spin->maximum() && !byTyping) {
            spin->SetNumber(static_cast<int>(*number));
        } else {
            spin->SetEmpty();
        }
        spin->selectAll();
    } else if (auto* pick = qobject_cast<TGridPickEdit*>(editor)) {
        // findText gives -1 for a text not in the list, which clears the current item while the
        // edit text still shows the value.
        pick->setCurrentIndex(pick->findText(text));
        pick->setEditText(byTyping ? QString() : text);
        pick->lineEdit()->selectAll();
    } else if (auto* memo = qobject_cast<TGridMemoEdit*>(editor)) {
        memo->setPlainText(byTyping ? QString() : text);
        memo->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(byTyping ? QString() : text);
        line->selectAll();
    }
    // Compared against the original text, not the editor's start, so that typing the old value again is no change.
    editor->setProperty(kInitialText, text);
}

std::optional<TCellValue> TGridDelegate::EditorValue(const QWidget* editor, QString* hint) {
    const QString text = EditorText(editor);
    // An empty editor means a cleared cell for every editor kind, before any parsing.
    if (text.isEmpty()) {
        return TCellValue::Null();
    }
    // Spin text must parse as an int within the box's bounds; otherwise there is no value and, if
    // asked for, a hint naming the text.
    if (const auto* spin = qobject_cast<const TGridSpinBox*>(editor)) {
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        if (!ok || number < spin->minimum() || number > spin->maximum()) {
            if (hint != nullptr) {
                *hint = Translate("„%1“ ist keine gültige Zahl.").arg(text);
            }
            return std::nullopt;
        }
        return TCellValue::Integer(number);
    }
    // A date editor is a plain QLineEdit like the text editor, so it is told apart by its
    // validator.
    if (const auto* line = qobject_cast<const QLineEdit*>(editor);
        line != nullptr && qobject_cast<const TGridDateValidator*>(line->validator()) != nullptr) {
        const QDate day = TGridDateValidator::Parse(text);
        if (!day.isValid()) {
            if (hint != nullptr) {
                *hint = Translate("„%1“ ist kein gültiges Datum.").arg(text);
            }
            return std::nullopt;
        }
        return TCellValue::Date(DateValueOf({day.year(), day.month(), day.day()}));
    }
    QString offending;
    // Memo text goes through the line-aware conversion and other text through the single-line one;
    // when either fails, the offending part becomes the hint.
    const std::optional<std::string> ansi =
        IsMemo(editor) ? QStringToAnsiLines(text, &offending) : QStringToAnsi(text, &offending);
    if (!ansi) {
        if (hint != nullptr) {
            *hint = AnsiRefusalHint(offending);
        }
        return std::nullopt;
    }
    return TCellValue::Text(*ansi);
}

QString TGridDelegate::EditorText(const QWidget* editor) {
    if (const auto* spin = qobject_cast<const TGridSpinBox*>(editor)) {
        return spin->Edit()->text().trimmed();
    }
    if (const auto* pick = qobject_cast<const TGridPickEdit*>(editor)) {
        return pick->EnteredText();
    }
    if (const auto* memo = qobject_cast<const TGridMemoEdit*>(editor)) {
        return memo->toPlainText();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        return line->text();
    }
    return {};
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (editor->property(kCommitted).toBool()) {
        return; // one commit per edit, however many ways the editor is left
    }
    const std::optional<TCellValue> value = EditorValue(editor);
    // An unparsable value stores nothing and leaves the committed mark unset, so a later attempt
    // can still store.
    if (!value) {
        return;
    }
    // Marked before the unchanged-text check, so leaving an unchanged editor a second way stores
    // nothing either.
    editor->setProperty(kCommitted, true);
    // Compares the raw editor text with the start display text, so a value typed in another
    // spelling still counts as a change.
    if (EditorText(editor) == editor->property(kInitialText).toString()) {
        return;
    }
    Store(model, index, *value);
    if (FRefusal) {
        // Left by a click elsewhere or stored by the frame: the notice comes once the editor has gone.
        QTimer::singleShot(0, const_cast<TGridDelegate*>(this), &TGridDelegate::ReportRefusal);
    }
}

void TGridDelegate::Store(QAbstractItemModel* model, const QModelIndex& index, const TCellValue& value) const {
    try {
        // setData reaches the source through the model chain; an ERefusedEntry is kept for later,
        // and any other exception is shown at once.
        model->setData(index, QVariant::fromValue(value), CellValueRole);
    } catch (const ERefusedEntry& refused) {
        const auto* proxy = qobject_cast<const TGridProxyModel*>(model);
        // The row is mapped through the proxy to the source record. Source and binding are kept so
        // that ReportRefusal can tell whether the grid still shows the same rows.
        FRefusal = TRefusal{QString::fromUtf8(refused.what()), FGrid.DataSource(), FGrid.Binding(),
                            proxy != nullptr ? proxy->RecordAt(index) : index.row(), index.column()};
    } catch (const std::exception& error) {
        TMessageBox::ShowError(QString::fromUtf8(error.what()));
    }
}

void TGridDelegate::ClearCell(const QModelIndex& index) {
    const TGridColumn& column = FGrid.Column(index.column());
    const auto value = index.data(CellValueRole).value<TCellValue>();
    // Clearing a cell that already shows empty does nothing, so it raises no refusal.
    if (TDataSourceModel::DisplayText(column, value).isEmpty()) {
        return; // an empty editor left alone stores nothing either
    }
    Store(FGrid.View()->model(), index, TCellValue::Null());
    // With no editor open, a refusal from clearing is shown at once.
    ReportRefusal();
}

void TGridDelegate::ReportRefusal() {
    if (!FRefusal) {
        return;
    }
    // Copied and reset before the box appears, so a call made while the modal box is open finds
    // nothing to report a second time.
    const TRefusal refusal = *FRefusal;
    FRefusal.reset();
    // The notice comes first and the cell is refocused afterwards, so the keyboard ends up in the
    // cell once the box closes.
    TMessageBox::ShowInformation(Translate("Hinweis"), refusal.Message);
    // Back to the cell, not wherever the closing box or the closed editor left the keyboard; not when the grid
    // shows other rows by now (the refusal came as it was left with the mouse).
    if (FGrid.DataSource() == refusal.Source && refusal.Source != nullptr && refusal.Binding == FGrid.Binding() &&
        refusal.Record >= 0 && refusal.Record < FGrid.RecordCount()) {
        FGrid.SetFocusedRecordIndex(refusal.Record);
        FGrid.SetFocusedColumn(refusal.Column);
        if (FGrid.View()->isVisible()) {
            FGrid.View()->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool TGridDelegate::CommitOpenEditor(QWidget* editor) {
    QString hint;
    if (!EditorValue(editor, &hint)) {
        // Not a value yet (a half-typed date): the editor stays open with its text, and the teacher is told.
        TMessageBox::ShowInformation(Translate("Hinweis"), hint);
        if (editor->isVisible()) {
            editor->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    // The view calls setModelData on commitData, so FRefusal is set by now; reporting it here
    // leaves the timer queued by setModelData with nothing to show.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (FRefusal) {
        ReportRefusal();
        return false;
    }
    return true;
}

// Unlike CommitOpenEditor, an invalid value shows as a tooltip under the editor instead of a
// message box, and focus is not moved.
bool TGridDelegate::Commit(QWidget* editor) {
    QString hint;
    if (!EditorValue(editor, &hint)) {
        ShowHint(editor, hint);
        return false;
    }
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (FRefusal) {
        ReportRefusal(); // the cursor stays in the cell: the key that would have left it is dropped
        return false;
    }
    return true;
}

void TGridDelegate::ShowHint(QWidget* editor, const QString& hint) const {
    editor->setToolTip(hint);
    editor->setStatusTip(hint);
    // The tooltip sits just below the editor's bottom-left corner; the tool and status tips keep
    // the hint after it fades.
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), hint, editor);
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QStyledItemDelegate::eventFilter(object, event);
    }
    auto* widget = qobject_cast<QWidget*>(object);
    // The editor is the delegate's widget, also when the key reached its inner line edit.
    QWidget* editor = widget;
    // Keys caught on the inner line edit of a spin or pick editor belong to that wrapper, whose
    // properties hold the edit state.
    if (widget != nullptr && widget->parentWidget() != nullptr &&
        (qobject_cast<TGridSpinBox*>(widget->parentWidget()) != nullptr ||
         qobject_cast<TGridPickEdit*>(widget->parentWidget()) != nullptr)) {
        editor = widget->parentWidget();
    }
    if (editor == nullptr) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool memo = IsMemo(editor);
    const bool byTyping = editor->property(kByTyping).toBool();
    bool leave = false;
    switch (key->key()) {
    case Qt::Key_Escape:
        // Escape closes without committing, and RevertModelCache drops the edit.
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a memo, Shift or Ctrl with Return inserts a line break; plain Return commits and
        // leaves, as in every other editor.
        if (memo && (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
            static_cast<TGridMemoEdit*>(editor)->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        leave = true;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        leave = true;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down leave the cell except in a memo or with Alt held.
        leave = !memo && (modifiers & Qt::AltModifier) == 0;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // As in a spreadsheet: after typing into a cell the arrows move on; after F2 they move the caret.
        leave = !memo && byTyping && modifiers == Qt::NoModifier;
        break;
    default:
        break;
    }
    if (!leave) {
        return QStyledItemDelegate::eventFilter(object, event);
    }
    // The leaving key is swallowed either way; LeaveKey is emitted only after a commit that went
    // through, so an invalid or refused entry keeps the cursor in the cell.
    if (Commit(editor)) {
        Q_EMIT LeaveKey(key->key(), modifiers);
    }
    return true;
}

void TGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // Shrunk by one pixel right and bottom so the grid lines drawn by paint stay visible around
    // the editor.
    QRect rect = option.rect.adjusted(0, 0, -1, -1);
    if (IsMemo(editor)) {
        // Room for a few more lines than the row has, within the view.
        const int lines = std::max(rect.height(), option.fontMetrics.height() * 4 + 6);
        rect.setHeight(lines);
    }
    editor->setGeometry(rect);
    Q_UNUSED(index);
}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const TGridColumn& column = FGrid.Column(index.column());
    // The style's own focus frame is suppressed; the cursor is drawn below as a two-pixel
    // highlight rectangle.
    const bool cursor = (option.state & QStyle::State_HasFocus) != 0;
    opt.state &= ~QStyle::State_HasFocus;
    if (column.Editor() == TGridEditorKind::Memo) {
        opt.features |= QStyleOptionViewItem::WrapText;
        opt.textElideMode = Qt::ElideNone;
        // Memo text wraps, is never elided, and starts at the top of its taller row.
        opt.displayAlignment = (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    if (cursor) {
        // The cell cursor: the focused cell stands out of its selected row like a spreadsheet's.
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = opt.palette.brush(QPalette::Base);
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setPen(TNotaroGrid::GridLineColor(option.palette));
    // Lines only on each cell's right and bottom edge, so neighbouring cells share one line.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (cursor) {
        QPen pen(option.palette.color(QPalette::Highlight));
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

QSize TGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int rowHeight = option.fontMetrics.height() + 2 * kTextMargin;
    const TGridColumn& column = FGrid.Column(index.column());
    // Non-memo cells and group rows get one text line plus margins; a 16-pixel font line gives 22
    // pixels.
    if (column.Editor() != TGridEditorKind::Memo || index.data(GroupRowRole).toBool()) {
        return {column.Width(), rowHeight};
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // The wrap width is the current on-screen column width minus margins and 4 pixels, at least
    // 10. The text is measured in a rectangle 2^20 pixels tall so its height is never cut.
    const int width = std::max(FGrid.View()->columnWidth(index.column()) - 2 * kTextMargin - 4, 10);
    const QRect bounds =
        option.fontMetrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text);
    // The row grows to the wrapped text plus margins but never below one line's height.
    return {column.Width(), std::max(rowHeight, bounds.height() + 2 * kTextMargin)};
}
