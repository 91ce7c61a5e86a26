/*
 * Builds a grid widget from a column list, a source model over a bound data source and a proxy
 * model that sorts and groups, shown by a tree view with its own header and delegate under a
 * group-by box. Each column's width, visibility, sort order, sort index and group index live in
 * its TGridColumn; changes go through RenumberGroups and RenumberSort and end in Regroup, which
 * rebuilds the proxy and puts back the focused record or group, the focused column and the
 * expanded groups. FApplyingWidth stops the grid's own section resizes from flowing back into
 * column widths. FFocusSignalBlocked holds FocusedRecordChanged back during nested steps until one
 * final NotifyFocus, and FUpdateCount defers Regroup to the outermost EndUpdate. Layouts are
 * stored and restored per column object name in one storage section.
 */
#include "NotaroGrid.h"

#include "DataSourceModel.h"
#include "GridDelegate.h"
#include "GridHeader.h"
#include "GridProxyModel.h"
#include "GridTreeView.h"
#include "GroupByBox.h"

#include "ui/Clock.h"
#include "ui/StorageModule.h"
#include "ui/Translation.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {
// Given to a column that becomes sorted without an index, so it becomes the last sort key until
// RenumberSort replaces it with its place; with keys already at 0 and 1, it turns into 2.
constexpr int kLastIndex = 1 << 20; // sorts after every real index until renumbered

// The names StoreLayout writes; None falls through to the final return.
QString SortOrderName(TGridSortOrder order) {
    switch (order) {
    case TGridSortOrder::Ascending:
        return QStringLiteral("Ascending");
    case TGridSortOrder::Descending:
        return QStringLiteral("Descending");
    case TGridSortOrder::None:
        break;
    }
    return QStringLiteral("None");
}

// Any text other than the three names gives nullopt, and RestoreLayout then leaves that column's
// sort as it is.
std::optional<TGridSortOrder> SortOrderFromName(const QVariant& value) {
    const QString name = value.toString();
    if (name == QLatin1String("None")) {
        return TGridSortOrder::None;
    }
    if (name == QLatin1String("Ascending")) {
        return TGridSortOrder::Ascending;
    }
    if (name == QLatin1String("Descending")) {
        return TGridSortOrder::Descending;
    }
    return std::nullopt;
}

// The columns that `pick` selects, ordered by `key`.
template <class Pick, class Key>
std::vector<TGridColumn*> OrderedColumns(const std::vector<std::unique_ptr<TGridColumn>>& columns, Pick pick, Key key) {
    std::vector<TGridColumn*> picked;
    for (const auto& column : columns) {
        if (pick(*column)) {
            picked.push_back(column.get());
        }
    }
    // Stable, so columns with equal keys keep their order in the column list; two columns both at
    // kLastIndex stay in ID order.
    std::stable_sort(picked.begin(), picked.end(),
                     [&](const TGridColumn* a, const TGridColumn* b) { return key(*a) < key(*b); });
    return picked;
}

// Only ungrouped columns count as sort keys: a grouped column's order only orders its groups.
std::vector<TGridColumn*> SortColumns(const std::vector<std::unique_ptr<TGridColumn>>& columns) {
    return OrderedColumns(
        columns, [](const TGridColumn& c) { return c.GroupIndex() < 0 && c.SortOrder() != TGridSortOrder::None; },
        [](const TGridColumn& c) { return c.SortIndex(); });
}

// Outermost level first.
std::vector<TGridColumn*> GroupColumns(const std::vector<std::unique_ptr<TGridColumn>>& columns) {
    return OrderedColumns(
        columns, [](const TGridColumn& c) { return c.GroupIndex() >= 0; },
        [](const TGridColumn& c) { return c.GroupIndex(); });
}

std::vector<int> IDsOf(const std::vector<TGridColumn*>& columns) {
    std::vector<int> ids;
    ids.reserve(columns.size());
    for (const TGridColumn* column : columns) {
        ids.push_back(column->ID());
    }
    return ids;
}

// Nullopt for anything QVariant cannot turn into an int, such as an absent setting.
std::optional<int> IntFrom(const QVariant& value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Takes a real bool or the texts true, false, 1 and 0 in any case; anything else is unknown and
// leaves the visibility unchanged.
std::optional<bool> BoolFrom(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    const QString text = value.toString().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}
} // namespace

// Both models get the same column list by reference, so columns added later reach them too; the
// proxy reads from the source model.
TNotaroGrid::TNotaroGrid(QWidget* parent)
    : QWidget(parent), FSourceModel(std::make_unique<TDataSourceModel>(FColumns)),
      FProxyModel(std::make_unique<TGridProxyModel>(*FSourceModel, FColumns)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FGroupByBox = new TGroupByBox(*this);
    FGroupByBox->hide();
    FView = new TGridTreeView(*this);
    FHeader = new TGridHeader(*this);
    FView->setHeader(FHeader);
    FHeader->setSectionsClickable(true); // the view turns clicking off with its own sorting, which we do not use
    FView->setModel(FProxyModel.get());
    FHeader->setMinimumSectionSize(8);
    FDelegate = new TGridDelegate(*this);
    FView->setItemDelegate(FDelegate);
    layout->addWidget(FGroupByBox);
    layout->addWidget(FView);
    // Focus given to the grid goes on to the view.
    setFocusProxy(FView);

    connect(FDelegate, &TGridDelegate::LeaveKey, FView, &TGridTreeView::MoveByKey);
    // Rebuilds the proxy asks for go through Regroup, so focus and expansion survive them.
    connect(FProxyModel.get(), &TGridProxyModel::RebuildRequested, this, &TNotaroGrid::Regroup);
    connect(FHeader, &QHeaderView::sectionResized, this, &TNotaroGrid::SectionResized);
    connect(FView, &TGridTreeView::DoubleClickedAt, this,
            [this](const QModelIndex& index) { Q_EMIT DoubleClicked(FProxyModel->RecordAt(index)); });
    // Expanded groups are remembered by path, not by model index, so they outlive rebuilds and
    // rereads that renumber rows.
    connect(FView, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { FExpandedGroups.insert(FProxyModel->GroupPath(index)); });
    connect(FView, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { FExpandedGroups.remove(FProxyModel->GroupPath(index)); });
}

TNotaroGrid::~TNotaroGrid() {
    // The source drops this grid as its client first, so it cannot call back into a grid being
    // destroyed.
    if (TGridDataSource* source = FSourceModel->DataSource()) {
        source->SetClient(nullptr);
    }
    // The view goes before the models it shows.
    delete FView;
    // The header belongs to the view and went with it, so both pointers are cleared for the rest
    // of the teardown.
    FView = nullptr;
    FHeader = nullptr;
}

const QString& TNotaroGrid::GroupByBoxHint() {
    return TGroupByBox::Hint();
}

const QString& TNotaroGrid::EmptyText() {
    static const QString text = QStringLiteral(" ");
    return text;
}

QColor TNotaroGrid::GridLineColor(const QPalette& palette) {
    return palette.color(QPalette::Midlight).darker(108);
}

// --- Columns ---------------------------------------------------------------------------------------------

TGridColumn& TNotaroGrid::AddColumn(TGridColumnDef def) {
    // The object name is the key of the stored layout, so named columns must be unique; any number
    // of columns may have no name.
    if (!def.ObjectName.isEmpty() && ColumnByName(def.ObjectName) != nullptr) {
        throw std::invalid_argument("duplicate grid column name " + def.ObjectName.toStdString());
    }
    // A column's ID is its place in FColumns and its logical header section: the third column
    // added gets 2.
    const int id = ColumnCount();
    TGridColumnOwner& owner = *this;
    FColumns.push_back(std::make_unique<TGridColumn>(owner, id, std::move(def)));
    TGridColumn& column = *FColumns.back();
    FSourceModel->ColumnAdded();
    // Keeps SectionResized from treating these resizes as the user's.
    FApplyingWidth = true;
    FHeader->resizeSection(id, column.Width());
    FHeader->setSectionResizeMode(id, column.FixedWidth() ? QHeaderView::Fixed : QHeaderView::Interactive);
    FApplyingWidth = false;
    FitCaption(column);
    const TGridColumnDef& designed = column.Designed();
    // A designed sort is taken if the column may be sorted, or if it will be grouped, since a
    // grouped column's order orders its groups.
    if (designed.SortOrder != TGridSortOrder::None && (column.Sortable() || designed.GroupIndex >= 0)) {
        column.SetSortState(designed.SortOrder, designed.SortIndex >= 0 ? designed.SortIndex : kLastIndex);
    }
    if (designed.GroupIndex >= 0 && column.Groupable()) {
        column.SetGroupIndex(designed.GroupIndex);
        if (column.SortOrder() == TGridSortOrder::None) {
            // A group always needs an order; -1 because grouped columns hold no sort index.
            column.SetSortState(TGridSortOrder::Ascending, -1);
        }
    }
    // Groups are numbered first, so RenumberSort can leave the grouped columns out of the sort
    // keys and clear their sort index.
    RenumberGroups();
    RenumberSort();
    ApplyColumnShown(column);
    UpdateTreeLook();
    Regroup();
    return column;
}

TGridColumn& TNotaroGrid::Column(int id) const {
    if (id < 0 || id >= ColumnCount()) {
        throw std::out_of_range("grid column " + std::to_string(id));
    }
    return *FColumns[static_cast<std::size_t>(id)];
}

TGridColumn* TNotaroGrid::ColumnByName(const QString& objectName) const {
    for (const auto& column : FColumns) {
        if (column->ObjectName() == objectName) {
            return column.get();
        }
    }
    return nullptr;
}

void TNotaroGrid::ColumnChanged(const TGridColumn& column, TChange change) {
    switch (change) {
    case TChange::Caption:
        // Fetched by ID for a non-const column that FitCaption can widen.
        FitCaption(Column(column.ID()));
        FSourceModel->ColumnChanged(column.ID());
        FGroupByBox->update();
        break;
    case TChange::Visibility:
        ApplyColumnShown(column);
        UpdateTreeLook();
        break;
    case TChange::Width:
        // Skipped while the grid itself is resizing a section, so header and column do not feed
        // each other.
        if (!FApplyingWidth) {
            FApplyingWidth = true;
            FHeader->resizeSection(column.ID(), column.Width());
            FApplyingWidth = false;
        }
        break;
    case TChange::Editing:
    case TChange::Alignment:
        FHeader->viewport()->update();
        FView->viewport()->update();
        break;
    case TChange::PickItems:
        break;
    case TChange::Compare:
        // Only a column that takes part in sorting or grouping changes the row order.
        if (column.GroupIndex() >= 0 || column.SortOrder() != TGridSortOrder::None) {
            Regroup();
        }
        break;
    }
}

void TNotaroGrid::FitCaption(TGridColumn& column) {
    // The caption width depends on whether the header makes room for a sort mark; a column left
    // narrower than its minimum is widened to it.
    column.SetCaptionWidth(FHeader->CaptionWidth(column.Caption(), column.Sortable()));
    if (column.Width() < column.MinWidth()) {
        column.SetWidth(column.MinWidth());
    }
}

void TNotaroGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Fonts and styles change caption widths, so every caption is measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (const auto& column : FColumns) {
            FitCaption(*column);
        }
    }
}

void TNotaroGrid::ApplyColumnShown(const TGridColumn& column) {
    const bool hide = !column.Shown();
    // Nothing to do when the section's hidden state already matches.
    if (FHeader->isSectionHidden(column.ID()) == hide) {
        return;
    }
    // Read before the section is hidden.
    const bool hadCursor = FocusedColumn() == column.ID();
    FApplyingWidth = true; // hiding resizes the section to nothing, which is not the column's width
    FView->setColumnHidden(column.ID(), hide);
    if (!hide) {
        // A section shown again gets the column's width back, since the hidden section has none.
        FHeader->resizeSection(column.ID(), column.Width());
    }
    FApplyingWidth = false;
    if (hide && hadCursor) {
        // The cursor moves to the first shown focusable column.
        SetFocusedColumn(-1);
    }
}

void TNotaroGrid::UpdateTreeLook() {
    const bool grouped = !GroupedColumns().empty();
    FView->setRootIsDecorated(grouped);
    // A shown memo column needs rows of their own heights and wrapped text; every other grid keeps
    // uniform rows.
    const bool memo = std::any_of(FColumns.begin(), FColumns.end(), [](const auto& column) {
        return column->Shown() && column->Editor() == TGridEditorKind::Memo;
    });
    FView->setUniformRowHeights(!memo);
    FView->setWordWrap(memo);
    FGroupByBox->updateGeometry();
    FGroupByBox->update();
}

void TNotaroGrid::SectionResized(int logical, int /*oldSize*/, int newSize) {
    // Reacts to the user's drags only: the grid's own resizes and hidden sections are ignored, so
    // a hidden column keeps its width.
    if (FApplyingWidth || logical < 0 || logical >= ColumnCount() || FHeader->isSectionHidden(logical)) {
        return;
    }
    TGridColumn& column = Column(logical);
    // A drag below the minimum is snapped back to it.
    if (newSize < column.MinWidth()) {
        FApplyingWidth = true;
        FHeader->resizeSection(logical, column.MinWidth());
        FApplyingWidth = false;
        newSize = column.MinWidth();
    }
    // Written straight into the definition rather than through SetWidth.
    column.FDef.Width = newSize;
    // Memo rows wrap their text, so their heights change with the width.
    if (column.Editor() == TGridEditorKind::Memo) {
        FView->RelayoutRows();
    }
}

// --- Data source -----------------------------------------------------------------------------------------

TGridDataSource* TNotaroGrid::DataSource() const {
    return FSourceModel->DataSource();
}

int TNotaroGrid::RecordCount() const {
    return FSourceModel->RecordCount();
}

void TNotaroGrid::SetDataSource(TGridDataSource* source) {
    // Counted up on every rebind and reread.
    ++FBinding;
    TGridDataSource* old = DataSource();
    // Binding the same source again only rereads it and keeps the focus.
    if (old == source) {
        Reread();
        return;
    }
    if (old != nullptr) {
        old->SetClient(nullptr);
    }
    if (source != nullptr) {
        if (TGridDataSource::TClient* other = source->Client()) {
            other->DataSourceDestroyed(); // taken from the grid it was bound to, which now shows nothing
        }
        TGridDataSource::TClient& client = *this;
        source->SetClient(&client);
    }
    // Focus signals wait while the list is replaced, then one is sent with always set, so
    // listeners hear of the new list even when the record index stays the same, say 0 before and
    // after.
    ++FFocusSignalBlocked;
    FSourceModel->SetDataSource(source);
    RestoreExpansion();
    FView->ShowFromLeft(); // another list opens at its first columns, whatever the last one was scrolled to
    FocusFirstRow();
    --FFocusSignalBlocked;
    NotifyFocus(true);
}

bool TNotaroGrid::CommitEdit() {
    // True with no editor open; otherwise false means the delegate did not commit the edited
    // value.
    if (!FView->Editing()) {
        return true;
    }
    QWidget* editor = FView->indexWidget(FView->currentIndex());
    return editor == nullptr || FDelegate->CommitOpenEditor(editor);
}

void TNotaroGrid::DataSourceChanged() {
    ++FBinding;
    Reread();
}

void TNotaroGrid::DataSourceDestroyed() {
    // Unlike SetDataSource, the dying source is not asked to drop its client.
    ++FBinding;
    ++FFocusSignalBlocked;
    FSourceModel->SetDataSource(nullptr);
    --FFocusSignalBlocked;
    NotifyFocus();
}

void TNotaroGrid::Reread() {
    const QModelIndex current = FView->currentIndex();
    // The rank is the record's place in the shown order, kept so the focus can return to that
    // place after the reread.
    const int rank = FProxyModel->RankOfRecord(FProxyModel->RecordAt(current));
    const QString groupPath = FProxyModel->GroupPath(current);
    const int column = FocusedColumn();
    const bool hadRows = FProxyModel->rowCount() > 0;
    ++FFocusSignalBlocked;
    FSourceModel->Reread();
    RestoreExpansion();
    const int count = RecordCount();
    if (rank >= 0 && count > 0) {
        // The focus stays at its place on screen: after a deletion that is the next record.
        SetFocusedRecordIndex(FProxyModel->RecordAtRank(std::min(rank, count - 1)));
        SetFocusedColumn(column);
    } else if (!groupPath.isEmpty() && FProxyModel->GroupByPath(groupPath).isValid()) {
        FView->SetCurrent(FProxyModel->GroupByPath(groupPath));
    } else if (!hadRows || current.isValid()) {
        FocusFirstRow();
    }
    --FFocusSignalBlocked;
    NotifyFocus();
}

void TNotaroGrid::Regroup() {
    // Inside BeginUpdate and EndUpdate the rebuild waits for the outermost EndUpdate, so several
    // changes cost one rebuild.
    if (Updating()) {
        FRegroupPending = true;
        return;
    }
    FRegroupPending = false;
    const QModelIndex current = FView->currentIndex();
    // Kept by record rather than rank: the record is still there, only its place changes.
    const int record = FProxyModel->RecordAt(current);
    const QString groupPath = FProxyModel->GroupPath(current);
    const int column = FocusedColumn();
    ++FFocusSignalBlocked;
    FProxyModel->Rebuild();
    RestoreExpansion();
    if (record >= 0) {
        SetFocusedRecordIndex(record);
        SetFocusedColumn(column);
    } else if (!groupPath.isEmpty() && FProxyModel->GroupByPath(groupPath).isValid()) {
        FView->SetCurrent(FProxyModel->GroupByPath(groupPath));
    } else if (current.isValid()) {
        FocusFirstRow();
    }
    --FFocusSignalBlocked;
    UpdateTreeLook();
    FHeader->viewport()->update();
    NotifyFocus();
}

void TNotaroGrid::RestoreExpansion() {
    if (FExpandedGroups.isEmpty()) {
        return;
    }
    // Signals are blocked so these expansions do not run the expanded handlers for groups already
    // remembered; remembered paths with no group now stay remembered.
    const QSignalBlocker blocker(FView);
    for (const QModelIndex& group : FProxyModel->GroupRows()) {
        if (FExpandedGroups.contains(FProxyModel->GroupPath(group))) {
            FView->expand(group);
        }
    }
}

void TNotaroGrid::FocusFirstRow() {
    const QModelIndex first = FProxyModel->index(0, 0);
    if (!first.isValid()) {
        return;
    }
    // A group header on top becomes current itself; a record row is focused through
    // SetFocusedRecordIndex, which picks a focusable column.
    if (FProxyModel->IsGroupRow(first)) {
        FView->SetCurrent(first);
    } else {
        SetFocusedRecordIndex(FProxyModel->RecordAt(first));
    }
}

// --- Focus -----------------------------------------------------------------------------------------------

int TNotaroGrid::FocusedRecordIndex() const {
    return FProxyModel->RecordAt(FView->currentIndex());
}

void TNotaroGrid::SetFocusedRecordIndex(int record) {
    int column = FocusedColumn();
    // With no focused column the first shown focusable column is used, and column 0 if there is
    // none.
    if (column < 0) {
        for (const int shown : FView->ShownColumns()) {
            if (Column(shown).Focusable()) {
                column = shown;
                break;
            }
        }
    }
    const QModelIndex index = FProxyModel->IndexOfRecord(record, std::max(column, 0));
    // A record with no row in the proxy clears the selection and reports the focus that results.
    if (!index.isValid()) {
        FView->selectionModel()->clear();
        NotifyFocus();
        return;
    }
    // Every enclosing group is opened so the row can be current and in sight; unblocked, these
    // expansions also reach FExpandedGroups through the expanded signal.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        FView->expand(parent);
    }
    FView->SetCurrent(index);
}

int TNotaroGrid::FocusedColumn() const {
    const QModelIndex current = FView->currentIndex();
    // Also -1 on a group row, which has no column of its own.
    if (!current.isValid() || FProxyModel->IsGroupRow(current)) {
        return -1;
    }
    return current.column();
}

void TNotaroGrid::SetFocusedColumn(int column) {
    const QModelIndex current = FView->currentIndex();
    if (!current.isValid() || FProxyModel->IsGroupRow(current)) {
        return;
    }
    // A column that cannot take the cursor is swapped for the first shown focusable one; with
    // none, the cursor stays in its column.
    if (column < 0 || column >= ColumnCount() || !Column(column).Focusable() || !Column(column).Shown()) {
        column = -1;
        for (const int shown : FView->ShownColumns()) {
            if (Column(shown).Focusable()) {
                column = shown;
                break;
            }
        }
    }
    if (column >= 0 && column != current.column()) {
        FView->SetCurrent(current.siblingAtColumn(column));
    }
}

void TNotaroGrid::FocusRank(int rank) {
    const int record = FProxyModel->RecordAtRank(rank);
    // A rank out of range gives no record, and the focus stays where it is.
    if (record >= 0) {
        SetFocusedRecordIndex(record);
    }
}

void TNotaroGrid::FocusFirstRecord() {
    FocusRank(0);
}

void TNotaroGrid::FocusPriorRecord() {
    const int rank = FProxyModel->RankOfRecord(FocusedRecordIndex());
    // From the first record, or with nothing focused (rank -1), the first record is focused.
    FocusRank(rank > 0 ? rank - 1 : 0);
}

void TNotaroGrid::FocusNextRecord() {
    const int rank = FProxyModel->RankOfRecord(FocusedRecordIndex());
    if (rank < RecordCount() - 1) {
        FocusRank(rank + 1); // with none focused the rank is -1: the first record
    }
}

void TNotaroGrid::FocusLastRecord() {
    // In an empty list the rank is -1 and nothing is focused.
    FocusRank(RecordCount() - 1);
}

void TNotaroGrid::ViewCurrentChanged() {
    if (FFocusSignalBlocked == 0) {
        NotifyFocus();
    }
}

void TNotaroGrid::NotifyFocus(bool always) {
    // Held while any step that moves the focus is still running, so listeners see only where it
    // ends.
    if (FFocusSignalBlocked > 0) {
        return;
    }
    const int record = FocusedRecordIndex();
    const int count = RecordCount();
    // A changed count means the list changed: the same index may now stand for another object.
    const bool changed = always || record != FNotifiedRecord || (record >= 0 && count != FNotifiedCount);
    FNotifiedRecord = record;
    FNotifiedCount = count;
    if (changed) {
        Q_EMIT FocusedRecordChanged(record);
    }
}

// --- Updates ---------------------------------------------------------------------------------------------

void TNotaroGrid::BeginUpdate() {
    // Nested calls are counted; only the outermost pair turns painting off and on.
    if (FUpdateCount++ == 0) {
        setUpdatesEnabled(false);
    }
}

void TNotaroGrid::EndUpdate() {
    // An unmatched EndUpdate is ignored rather than taking the count below zero.
    if (FUpdateCount == 0) {
        return;
    }
    if (--FUpdateCount == 0) {
        if (FRegroupPending) {
            // The count is already zero, so Regroup runs now instead of deferring again, before
            // painting comes back.
            Regroup();
        }
        setUpdatesEnabled(true);
    }
}

// --- Sorting and grouping --------------------------------------------------------------------------------

void TNotaroGrid::RenumberSort() {
    const std::vector<TGridColumn*> sorted = SortColumns(FColumns);
    // Sort keys become 0, 1, 2 in their current order, which removes gaps and kLastIndex: indexes
    // 3 and kLastIndex become 0 and 1.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        sorted[i]->SetSortState(sorted[i]->SortOrder(), static_cast<int>(i));
    }
    for (const auto& column : FColumns) {
        if (column->GroupIndex() >= 0) {
            // Grouped columns keep their order for their groups but hold no sort index.
            column->SetSortState(column->SortOrder(), -1);
        }
    }
}

void TNotaroGrid::RenumberGroups() {
    const std::vector<TGridColumn*> grouped = GroupColumns(FColumns);
    // Group levels become consecutive from 0, outermost first: indexes 1 and 4 become 0 and 1.
    for (std::size_t i = 0; i < grouped.size(); ++i) {
        grouped[i]->SetGroupIndex(static_cast<int>(i));
    }
}

void TNotaroGrid::SetSortOrder(int column, TGridSortOrder order, bool add) {
    TGridColumn& target = Column(column);
    // A grouped column's order is set through SetGroupOrder instead.
    if (!target.Sortable() || target.GroupIndex() >= 0) {
        return;
    }
    // Without add, every other ungrouped column loses its sort, leaving this one as the only key.
    if (!add) {
        for (const auto& other : FColumns) {
            if (other.get() != &target && other->GroupIndex() < 0) {
                other->SetSortState(TGridSortOrder::None, -1);
            }
        }
    }
    // A column already sorted keeps its place among the keys; a new one goes last; with None it
    // drops out of SortColumns.
    target.SetSortState(order, target.SortIndex() >= 0 ? target.SortIndex() : kLastIndex);
    RenumberSort();
    Regroup();
}

void TNotaroGrid::SetDesignedSortOrder(const std::vector<std::pair<int, TGridSortOrder>>& columns) {
    for (const auto& column : FColumns) {
        column->FDesigned.SortOrder = TGridSortOrder::None;
        column->FDesigned.SortIndex = -1;
    }
    int index = 0;
    // List order is key order, and entries with None take no index, so the indexes stay
    // consecutive: A ascending, B none, C descending give A 0 and C 1.
    for (const auto& [id, order] : columns) {
        TGridColumnDef& designed = Column(id).FDesigned;
        designed.SortOrder = order;
        designed.SortIndex = order == TGridSortOrder::None ? -1 : index++;
    }
    if (FKeptSortRestored) {
        return; // the user's sort from the kept layout stays
    }
    BeginUpdate();
    for (const auto& column : FColumns) {
        // Grouped columns keep their group order; a column that may not be sorted gets no sort.
        if (column->GroupIndex() < 0) {
            const TGridColumnDef& designed = column->FDesigned;
            column->SetSortState(column->Sortable() ? designed.SortOrder : TGridSortOrder::None, designed.SortIndex);
        }
    }
    RenumberSort();
    Regroup();
    EndUpdate();
}

void TNotaroGrid::SetColumnSortable(int id, bool sortable) {
    TGridColumn& column = Column(id);
    if (column.Sortable() == sortable) {
        return;
    }
    // Both the working and the designed definition take the new setting.
    column.FDef.Sortable = sortable;
    column.FDesigned.Sortable = sortable;
    if (column.GroupIndex() >= 0) {
        return; // a grouped column keeps the order of its groups
    }
    if (!sortable) {
        column.SetSortState(TGridSortOrder::None, -1);
    } else if (column.FKeptSort) {
        column.SetSortState(column.FKeptSort->first, column.FKeptSort->second);
    } else if (!FKeptSortRestored) {
        column.SetSortState(column.FDesigned.SortOrder,
                            column.FDesigned.SortIndex >= 0 ? column.FDesigned.SortIndex : kLastIndex);
    }
    BeginUpdate();
    RenumberSort();
    Regroup();
    EndUpdate();
}

void TNotaroGrid::ClearSorting() {
    for (const auto& column : FColumns) {
        // Grouped columns keep their order; no renumbering is needed since no ungrouped column
        // stays sorted.
        if (column->GroupIndex() < 0) {
            column->SetSortState(TGridSortOrder::None, -1);
        }
    }
    Regroup();
}

std::vector<int> TNotaroGrid::SortedColumns() const {
    return IDsOf(SortColumns(FColumns));
}

void TNotaroGrid::GroupBy(int column, int level) {
    TGridColumn& target = Column(column);
    if (!target.Groupable()) {
        return;
    }
    std::vector<int> grouped = GroupedColumns();
    // The column leaves its current level first, so grouping a grouped column moves it; a level
    // below 0 or past the end appends it, so with two other levels, 5 gives level 2.
    grouped.erase(std::remove(grouped.begin(), grouped.end(), column), grouped.end());
    const auto at =
        level < 0 || level > static_cast<int>(grouped.size()) ? grouped.size() : static_cast<std::size_t>(level);
    grouped.insert(grouped.begin() + static_cast<std::ptrdiff_t>(at), column);
    for (std::size_t i = 0; i < grouped.size(); ++i) {
        Column(grouped[i]).SetGroupIndex(static_cast<int>(i));
    }
    // A new group level is ascending unless the column already had a sort order, which then orders
    // its groups.
    if (target.SortOrder() == TGridSortOrder::None) {
        target.SetSortState(TGridSortOrder::Ascending, -1);
    }
    // Drops the column from the sort keys and clears its sort index now that it is grouped.
    RenumberSort();
    ApplyColumnShown(target);
    Regroup();
}

void TNotaroGrid::Ungroup(int column) {
    TGridColumn& target = Column(column);
    if (target.GroupIndex() < 0) {
        return;
    }
    target.SetGroupIndex(-1);
    // An ungrouped column gives up the order of its groups and ends up unsorted.
    target.SetSortState(TGridSortOrder::None, -1);
    RenumberGroups();
    ApplyColumnShown(target);
    Regroup();
}

void TNotaroGrid::ClearGrouping() {
    BeginUpdate();
    // GroupedColumns returns a copy, so Ungroup renumbering the levels does not disturb the loop;
    // the update pair makes the many Regroup calls one.
    for (const int column : GroupedColumns()) {
        Ungroup(column);
    }
    EndUpdate();
}

std::vector<int> TNotaroGrid::GroupedColumns() const {
    return IDsOf(GroupColumns(FColumns));
}

void TNotaroGrid::SetGroupOrder(int column, TGridSortOrder order) {
    TGridColumn& target = Column(column);
    // A group always has an order, so None is refused.
    if (target.GroupIndex() < 0 || order == TGridSortOrder::None) {
        return;
    }
    target.SetSortState(order, -1);
    Regroup();
}

void TNotaroGrid::ExpandAll() {
    for (const QModelIndex& group : FProxyModel->GroupRows()) {
        // Each path is remembered so the groups open again after later rebuilds.
        FExpandedGroups.insert(FProxyModel->GroupPath(group));
    }
    FView->expandAll();
}

void TNotaroGrid::CollapseAll() {
    // Forgetting the paths keeps the groups closed through later rebuilds.
    FExpandedGroups.clear();
    FView->collapseAll();
}

void TNotaroGrid::HeaderClicked(int column, Qt::KeyboardModifiers modifiers) {
    if (column < 0 || column >= ColumnCount() || !Column(column).Sortable()) {
        return;
    }
    const TGridColumn& target = Column(column);
    // Ascending becomes descending, and descending or no order becomes ascending.
    const TGridSortOrder reversed =
        target.SortOrder() == TGridSortOrder::Ascending ? TGridSortOrder::Descending : TGridSortOrder::Ascending;
    // Ctrl removes this column's sort; Shift adds it as a further key or reverses it; a plain
    // click makes it the only key, ascending, or reversed when it already is the only key: on the
    // sole ascending column it gives descending, on one of two sorted columns the sole ascending
    // one.
    if ((modifiers & Qt::ControlModifier) != 0) {
        SetSortOrder(column, TGridSortOrder::None, true);
    } else if ((modifiers & Qt::ShiftModifier) != 0) {
        SetSortOrder(column, reversed, true);
    } else {
        const std::vector<int> sorted = SortedColumns();
        const bool only = sorted.size() == 1 && sorted.front() == column;
        SetSortOrder(column, only ? reversed : TGridSortOrder::Ascending, false);
    }
}

// --- View options ----------------------------------------------------------------------------------------

void TNotaroGrid::SetGroupByBoxVisible(bool visible) {
    FGroupByBox->setVisible(visible);
}

bool TNotaroGrid::GroupByBoxVisible() const {
    // isHidden rather than isVisible, so the answer does not depend on whether the grid itself is
    // on screen.
    return !FGroupByBox->isHidden();
}

void TNotaroGrid::SetHeaderHeight(int height) {
    FHeader->SetHeight(height);
    for (const auto& column : FColumns) {
        FitCaption(*column); // a taller header lets captions wrap
    }
}

// --- Menus -----------------------------------------------------------------------------------------------

void TNotaroGrid::FillHeaderMenu(QMenu& menu, int column) {
    // Sort and group entries only for a real column; the ungroup, expand and column entries appear
    // for any click, column -1 included.
    if (column >= 0 && column < ColumnCount()) {
        const TGridColumn& target = Column(column);
        if (target.Sortable()) {
            QAction* up = menu.addAction(Translate("Aufsteigend sortieren"),
                                         [this, column] { SetSortOrder(column, TGridSortOrder::Ascending); });
            up->setCheckable(true);
            up->setChecked(target.SortOrder() == TGridSortOrder::Ascending);
            QAction* down = menu.addAction(Translate("Absteigend sortieren"),
                                           [this, column] { SetSortOrder(column, TGridSortOrder::Descending); });
            down->setCheckable(true);
            down->setChecked(target.SortOrder() == TGridSortOrder::Descending);
            menu.addAction(Translate("Sortierung entfernen"),
                           [this, column] { SetSortOrder(column, TGridSortOrder::None, true); })
                ->setEnabled(target.SortOrder() != TGridSortOrder::None);
        }
        if (target.Groupable()) {
            menu.addSeparator();
            menu.addAction(Translate("Nach dieser Spalte gruppieren"), [this, column] { GroupBy(column); });
        }
    }
    if (!GroupedColumns().empty()) {
        menu.addSeparator();
        // Also here, not only in the group-by box: the rows' menu is the keyboard's way to a grouping.
        for (const int grouped : GroupedColumns()) {
            menu.addAction(Translate("Gruppierung nach „%1“ aufheben").arg(Column(grouped).Caption().trimmed()),
                           [this, grouped] { Ungroup(grouped); });
        }
        menu.addAction(Translate("Alle Gruppen aufklappen"), this, &TNotaroGrid::ExpandAll);
        menu.addAction(Translate("Alle Gruppen zuklappen"), this, &TNotaroGrid::CollapseAll);
    }
    bool hideable = false;
    for (const auto& each : FColumns) {
        // The Spalten submenu appears only if at least one column can be hidden.
        hideable = hideable || each->Hideable();
    }
    if (hideable) {
        menu.addSeparator();
        QMenu* columns = menu.addMenu(Translate("Spalten"));
        for (const auto& each : FColumns) {
            if (each->Hideable()) {
                TGridColumn* target = each.get();
                QAction* action =
                    columns->addAction(target->Caption().trimmed(), [target](bool on) { target->SetVisible(on); });
                action->setCheckable(true);
                action->setChecked(target->Visible());
            }
        }
    }
}

void TNotaroGrid::FillGroupBoxMenu(QMenu& menu, int column) {
    if (column >= 0 && column < ColumnCount() && Column(column).GroupIndex() >= 0) {
        const TGridColumn& target = Column(column);
        QAction* up = menu.addAction(Translate("Aufsteigend sortieren"),
                                     [this, column] { SetGroupOrder(column, TGridSortOrder::Ascending); });
        up->setCheckable(true);
        // Checked for any order but descending, as a group always has one.
        up->setChecked(target.SortOrder() != TGridSortOrder::Descending);
        QAction* down = menu.addAction(Translate("Absteigend sortieren"),
                                       [this, column] { SetGroupOrder(column, TGridSortOrder::Descending); });
        down->setCheckable(true);
        down->setChecked(target.SortOrder() == TGridSortOrder::Descending);
        menu.addSeparator();
        menu.addAction(Translate("Gruppierung aufheben"), [this, column] { Ungroup(column); });
    }
    if (!GroupedColumns().empty()) {
        menu.addSeparator();
        menu.addAction(Translate("Alle Gruppen aufklappen"), this, &TNotaroGrid::ExpandAll);
        menu.addAction(Translate("Alle Gruppen zuklappen"), this, &TNotaroGrid::CollapseAll);
    }
}

QByteArray TNotaroGrid::ColumnDragData(int column, bool fromGroupBox) const {
    // The data is the grid's address, the column and a flag, as address:3:1 for column 3 dragged
    // from the group-by box, so a drop can tell its own grid's columns from others.
    return QStringLiteral("%1:%2:%3")
        .arg(reinterpret_cast<quintptr>(this))
        .arg(column)
        .arg(fromGroupBox ? 1 : 0)
        .toLatin1();
}

TNotaroGrid::TColumnDrag TNotaroGrid::ParseColumnDrag(const QMimeData* mime) const {
    if (mime == nullptr || !mime->hasFormat(TGridHeader::ColumnMimeType())) {
        return {};
    }
    const QList<QByteArray> parts = mime->data(TGridHeader::ColumnMimeType()).split(':');
    if (parts.size() != 3 || parts[0].toULongLong() != reinterpret_cast<quintptr>(this)) {
        return {}; // a column of another grid
    }
    bool ok = false;
    const int column = parts[1].toInt(&ok);
    if (!ok || column < 0 || column >= ColumnCount()) {
        return {};
    }
    // Any third part other than "1" counts as a drag from the header.
    return {column, parts[2] == "1"};
}

// --- Finding by typing ----------------------------------------------------------------------------------

bool TNotaroGrid::TypeAheadEnabled() const {
    // Only in grids with no editable column, where typed letters cannot start an edit.
    return std::none_of(FColumns.begin(), FColumns.end(), [](const auto& column) { return column->Editable(); });
}

int TNotaroGrid::TypeAheadColumn() const {
    // The first shown sort key, else the first shown column, else -1.
    for (const int column : SortedColumns()) {
        if (Column(column).Shown()) {
            return column;
        }
    }
    const QList<int> shown = FView->ShownColumns();
    return shown.isEmpty() ? -1 : shown.front();
}

QString TNotaroGrid::TypeAheadKey(const QString& text) {
    QString key;
    key.reserve(text.size());
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
    }
    // Plain ASCII is only lowercased; other text is decomposed, stripped of marks and case-folded,
    // so "Ärger" gives "arger" and "Straße" gives "strasse".
    if (ascii) {
        for (const QChar c : text) {
            key += c.toLower();
        }
        return key;
    }
    // Decomposed, an umlaut or accented letter is its base letter followed by a mark, which is dropped.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        if (c == u'\u00DF' || c == u'\u1E9E') { // ß, capital ß
            key += QStringLiteral("ss");
            continue;
        }
        key += c.toCaseFolded();
    }
    return key;
}

bool TNotaroGrid::TypeAhead(const QString& typed) {
    // An empty or unprintable input, like a grid with editable columns, returns false and leaves
    // the key to the caller.
    if (typed.isEmpty() || !TypeAheadEnabled() ||
        std::any_of(typed.begin(), typed.end(), [](QChar c) { return !c.isPrint(); })) {
        return false;
    }
    const qint64 now = TClock::Now().toMSecsSinceEpoch();
    // A pause of TypeAheadPause or more, or a clock that went back, starts a new search; otherwise
    // the letters add up, "m" then "ü" searching for "mü".
    if (FTypeAheadText.isEmpty() || now - FTypeAheadTime >= TypeAheadPause || now < FTypeAheadTime) {
        FTypeAheadText.clear();
    }
    FTypeAheadText += typed;
    FTypeAheadTime = now;
    const int column = TypeAheadColumn();
    if (column < 0) {
        return false;
    }
    const QString wanted = TypeAheadKey(FTypeAheadText);
    const TGridColumn& target = Column(column);
    const int count = RecordCount();
    // Records are tried in the shown order, so the first match on screen wins.
    for (int rank = 0; rank < count; ++rank) {
        const int record = FProxyModel->RecordAtRank(rank);
        const QString shown = TDataSourceModel::DisplayText(target, FSourceModel->Value(record, column));
        // Most texts are decided by their first letters: only those are compared, unless dropping marks made them
        // shorter than the letters typed.
        QString key = TypeAheadKey(shown.left(wanted.size()));
        if (key.size() < wanted.size() && shown.size() > wanted.size()) {
            key = TypeAheadKey(shown);
        }
        if (key.startsWith(wanted)) {
            SetFocusedRecordIndex(record); // also when focused already: its group opens and it scrolls into sight
            return true;
        }
    }
    return false;
}

// --- Layout ----------------------------------------------------------------------------------------------

void TNotaroGrid::StoreLayout(TStorageModule& storage, const QString& section) const {
    for (const auto& column : FColumns) {
        // Unnamed columns have no key and are not stored.
        if (column->ObjectName().isEmpty()) {
            continue;
        }
        const QString prefix = column->ObjectName() + u'.';
        storage.WriteValue(section, prefix + QStringLiteral("Width"), column->Width());
        // The visual index keeps the column order the user dragged.
        storage.WriteValue(section, prefix + QStringLiteral("Index"), FHeader->visualIndex(column->ID()));
        if (column->Hideable()) {
            storage.WriteValue(section, prefix + QStringLiteral("Visible"), column->Visible());
        }
        // Groupable columns store their order too, since it orders their groups.
        if (column->Sortable() || column->Groupable()) {
            storage.WriteValue(section, prefix + QStringLiteral("SortOrder"), SortOrderName(column->SortOrder()));
            storage.WriteValue(section, prefix + QStringLiteral("SortIndex"), column->SortIndex());
        }
        if (column->Groupable()) {
            storage.WriteValue(section, prefix + QStringLiteral("GroupIndex"), column->GroupIndex());
        }
    }
}

void TNotaroGrid::RestoreLayout(const TStorageModule& storage, const QString& section) {
    BeginUpdate();
    struct TPlace {
        int Key;
        int Column;
    };
    std::vector<TPlace> places;
    for (const auto& column : FColumns) {
        // A column with no name or no readable place keeps its present visual position as its key.
        int place = FHeader->visualIndex(column->ID());
        if (column->ObjectName().isEmpty()) {
            places.push_back({place, column->ID()});
            continue;
        }
        const QString prefix = column->ObjectName() + u'.';
        const auto read = [&](const char* property) {
            return storage.ReadValue(section, prefix + QLatin1String(property));
        };
        // Fixed widths are never changed, and stored widths over 10000 are ignored.
        if (const auto width = IntFrom(read("Width")); width && !column->FixedWidth() && *width <= 10000) {
            column->SetWidth(*width);
        }
        if (const auto index = IntFrom(read("Index")); index && *index >= 0) {
            place = *index;
        }
        places.push_back({place, column->ID()});
        if (column->Hideable()) {
            if (const auto visible = BoolFrom(read("Visible"))) {
                // Written into the definition only; ApplyColumnShown below puts it on screen.
                column->FDef.Visible = *visible;
            }
        }
        const auto order = SortOrderFromName(read("SortOrder"));
        const auto sortIndex = IntFrom(read("SortIndex"));
        const auto groupIndex = IntFrom(read("GroupIndex"));
        if (order) {
            // Kept on the column even when it may not be sorted now, so SetColumnSortable can
            // bring it back; FKeptSortRestored keeps a later SetDesignedSortOrder from overriding
            // the restored sort.
            column->FKeptSort = std::pair{*order, sortIndex && *sortIndex >= 0 ? *sortIndex : kLastIndex};
            FKeptSortRestored = true;
        }
        if (column->Groupable() && groupIndex) {
            // A stored negative group index ungroups the column.
            column->SetGroupIndex(*groupIndex >= 0 ? *groupIndex : -1);
        }
        // The group index is read first, so a grouped column that may not be sorted still gets the
        // order of its groups.
        if (order && (column->Sortable() || column->GroupIndex() >= 0)) {
            column->SetSortState(*order, sortIndex && *sortIndex >= 0 ? *sortIndex : kLastIndex);
        }
        if (column->GroupIndex() >= 0 && column->SortOrder() == TGridSortOrder::None) {
            column->SetSortState(TGridSortOrder::Ascending, -1);
        }
    }
    RenumberGroups();
    RenumberSort();
    // Stable, so equal places keep column order; moving each column to visual position i in turn
    // leaves the places before it fixed: places 2, 0, 1 for columns 0, 1, 2 give the order 1, 2,
    // 0.
    std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) { return a.Key < b.Key; });
    for (std::size_t visual = 0; visual < places.size(); ++visual) {
        FHeader->moveSection(FHeader->visualIndex(places[visual].Column), static_cast<int>(visual));
    }
    for (const auto& column : FColumns) {
        ApplyColumnShown(*column);
    }
    UpdateTreeLook();
    Regroup();
    EndUpdate();
}

void TNotaroGrid::ResetLayout() {
    BeginUpdate();
    for (const auto& column : FColumns) {
        const TGridColumnDef& designed = column->Designed();
        column->SetWidth(designed.Width);
        column->FDef.Visible = designed.Visible;
        // A designed group index counts only if the designed column may be grouped.
        column->SetGroupIndex(designed.Groupable ? designed.GroupIndex : -1);
        column->SetSortState(designed.SortOrder, designed.SortIndex >= 0 ? designed.SortIndex : kLastIndex);
        if (column->GroupIndex() >= 0 && column->SortOrder() == TGridSortOrder::None) {
            column->SetSortState(TGridSortOrder::Ascending, -1);
        }
        // Taken in ascending ID order, each move to visual position ID leaves the earlier ones in
        // place, so the sections end up in ID order.
        FHeader->moveSection(FHeader->visualIndex(column->ID()), column->ID());
    }
    RenumberGroups();
    RenumberSort();
    for (const auto& column : FColumns) {
        ApplyColumnShown(*column);
    }
    UpdateTreeLook();
    Regroup();
    EndUpdate();
}

// --- The current view ------------------------------------------------------------------------------------

std::vector<TNotaroGrid::TViewColumn> TNotaroGrid::VisibleColumns() const {
    std::vector<TViewColumn> columns;
    for (const int id : FView->ShownColumns()) {
        const TGridColumn& column = Column(id);
        // Shown columns in screen order, each with its current section width.
        columns.push_back({id, column.Caption(), FHeader->sectionSize(id), column.CellAlignment(), column.Editor()});
    }
    return columns;
}

void TNotaroGrid::WalkRows(const std::function<void(const TViewRow&)>& visit) const {
    const std::vector<TViewColumn> columns = VisibleColumns();
    const int levels = static_cast<int>(GroupedColumns().size());
    // Depth first in the shown order, a group row before its rows, whether or not the view has the
    // group expanded.
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = FProxyModel->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = FProxyModel->index(row, 0, parent);
            TViewRow line;
            if (FProxyModel->IsGroupRow(index)) {
                line.IsGroup = true;
                line.Level = index.data(GroupLevelRole).toInt();
                line.GroupText = FProxyModel->GroupText(index);
                visit(line);
                walk(index);
            } else {
                // Record rows get a level equal to the number of grouped columns, 0 in an
                // ungrouped grid.
                line.Level = levels;
                line.Record = FProxyModel->RecordAt(index);
                line.Values.reserve(columns.size());
                for (const TViewColumn& column : columns) {
                    line.Values.push_back(FSourceModel->Value(line.Record, column.ID));
                }
                visit(line);
            }
        }
    };
    walk({});
}

QString TNotaroGrid::DisplayText(int column, const TCellValue& value) const {
    // The same formatting the cells use.
    return TDataSourceModel::DisplayText(Column(column), value);
}
