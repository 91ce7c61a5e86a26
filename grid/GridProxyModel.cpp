/*
 * Presents the flat source model as a tree. BuildTree reads sort and group state from the columns
 * and has a TGridSorter order the record indexes. It then walks that order, opening a new group
 * node wherever a group key's identity changes, and notes each record's leaf node, row and rank.
 * Every model index carries, as internal pointer, the node whose children its row belongs to, so a
 * row is either one of that node's groups or one of its records. Source resets and column
 * insertions rebuild inside a reset; a changed key value only emits RebuildRequested on the next
 * event-loop pass, leaving the owner to call Rebuild.
 */
#include "GridProxyModel.h"

#include "DataSourceModel.h"
#include "GridSorter.h"

#include <QTimer>

#include <algorithm>

TGridProxyModel::TGridProxyModel(TDataSourceModel& source, const std::vector<std::unique_ptr<TGridColumn>>& columns,
                                 QObject* parent)
    : QAbstractItemModel(parent), FSource(source), FColumns(columns), FRoot(std::make_unique<TNode>()) {
    // Resets and column insertions in the source become resets here, and changed cells are
    // forwarded row by row; the tree is built once right away so the model answers before any
    // signal arrives.
    connect(&FSource, &QAbstractItemModel::modelAboutToBeReset, this, &TGridProxyModel::SourceAboutToBeReset);
    connect(&FSource, &QAbstractItemModel::modelReset, this, &TGridProxyModel::SourceReset);
    connect(&FSource, &QAbstractItemModel::dataChanged, this, &TGridProxyModel::SourceDataChanged);
    connect(&FSource, &QAbstractItemModel::headerDataChanged, this, &TGridProxyModel::SourceHeaderChanged);
    connect(&FSource, &QAbstractItemModel::columnsAboutToBeInserted, this,
            &TGridProxyModel::SourceColumnsAboutToBeInserted);
    connect(&FSource, &QAbstractItemModel::columnsInserted, this, &TGridProxyModel::SourceColumnsInserted);
    BuildTree();
}

TGridProxyModel::~TGridProxyModel() = default;

void TGridProxyModel::Rebuild() {
    // Cleared first so that a deferred request already queued by SourceDataChanged emits nothing
    // once this rebuild has run.
    FRebuildPending = false;
    beginResetModel();
    BuildTree();
    endResetModel();
}

void TGridProxyModel::BuildTree() {
    FGroupColumns.clear();
    FSortColumns.clear();
    for (const auto& column : FColumns) {
        // A column that is grouped and groupable counts only as a group column, and its sort order
        // then gives the direction of the groups; anything else falls through to the sort test.
        if (column->GroupIndex() >= 0 && column->Groupable()) {
            FGroupColumns.push_back(column.get());
        } else if (column->SortOrder() != TGridSortOrder::None && column->Sortable()) {
            FSortColumns.push_back(column.get());
        }
    }
    // stable_sort keeps declaration order among columns that share a group or sort index.
    std::stable_sort(FGroupColumns.begin(), FGroupColumns.end(),
                     [](const TGridColumn* a, const TGridColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    std::stable_sort(FSortColumns.begin(), FSortColumns.end(),
                     [](const TGridColumn* a, const TGridColumn* b) { return a->SortIndex() < b->SortIndex(); });

    // Group keys go first so records of one group end up adjacent; the last field marks them as
    // group keys, which makes the sorter build the identities SameGroup needs.
    std::vector<TGridSorter::TKeySpec> keys;
    for (const TGridColumn* column : FGroupColumns) {
        keys.push_back({column, column->SortOrder() == TGridSortOrder::Descending, true});
    }
    for (const TGridColumn* column : FSortColumns) {
        keys.push_back({column, column->SortOrder() == TGridSortOrder::Descending, false});
    }
    // The sorter reads every key value once; Value and SameGroup below are answered from what it
    // read.
    const TGridSorter sorter(FSource, keys);
    FOrder = sorter.Sort();
    const std::vector<int>& order = FOrder;

    const int count = FSource.RecordCount();
    // Replacing the root frees the old tree, so earlier indexes and FRecordNode pointers dangle;
    // this is why Rebuild and the source handlers run it between beginResetModel and
    // endResetModel.
    FRoot = std::make_unique<TNode>();
    FRecordNode.assign(static_cast<std::size_t>(count), nullptr);
    FRecordRow.assign(static_cast<std::size_t>(count), 0);
    FRank.assign(static_cast<std::size_t>(count), -1);
    // Inverts FOrder: FOrder {2,0,1} gives FRank {1,2,0}. Records not in the order keep -1.
    for (std::size_t rank = 0; rank < FOrder.size(); ++rank) {
        FRank[static_cast<std::size_t>(FOrder[rank])] = static_cast<int>(rank);
    }
    const int levels = static_cast<int>(FGroupColumns.size());

    std::vector<TNode*> open(static_cast<std::size_t>(levels), nullptr); // the current group of each level
    int previous = -1;
    // Trace with grouped columns A and B and records in order (x,1), (x,2), (y,2): the first opens
    // x and x/1; the second matches at level 0 only, so x/2 opens under x; the third differs at
    // level 0 and opens y and y/2.
    for (const int record : order) {
        // The first level whose value differs from the previous record's starts new groups from there on.
        int level = 0;
        if (previous >= 0) {
            while (level < levels && sorter.SameGroup(level, previous, record)) {
                ++level;
            }
        }
        for (; level < levels; ++level) {
            // open[level - 1] is set here, because the first record fills every level and later
            // records refill from the first differing level downward.
            TNode* parent = level == 0 ? FRoot.get() : open[static_cast<std::size_t>(level - 1)];
            auto node = std::make_unique<TNode>();
            const TGridColumn& column = *FGroupColumns[static_cast<std::size_t>(level)];
            node->Parent = parent;
            // Row is the node's position in its parent's Groups; parent() and createIndex rebuild
            // indexes from it.
            node->Row = static_cast<int>(parent->Groups.size());
            node->Level = level;
            node->Value = sorter.Value(level, record);
            node->Text =
                column.Caption().trimmed() + QStringLiteral(" : ") + TDataSourceModel::DisplayText(column, node->Value);
            // The path chains the parent's path, the column ID and the displayed (not stored)
            // value, ending each step with a separator so that a value cannot prefix-match a
            // longer one such as 5 against 50.
            node->Path = parent->Path + QString::number(column.ID()) + u'=' +
                         TDataSourceModel::DisplayText(column, node->Value) + u'\x1f';
            open[static_cast<std::size_t>(level)] = node.get();
            parent->Groups.push_back(std::move(node));
        }
        // The innermost open group holds the records, or the root when nothing is grouped.
        TNode* leaf = levels == 0 ? FRoot.get() : open[static_cast<std::size_t>(levels - 1)];
        FRecordNode[static_cast<std::size_t>(record)] = leaf;
        // The row among the leaf's records, stored so that IndexOfRecord needs no search.
        FRecordRow[static_cast<std::size_t>(record)] = static_cast<int>(leaf->Records.size());
        leaf->Records.push_back(record);
        previous = record;
    }
}

// An index's internal pointer is the node that holds its row; a row below that node's group count
// is a group, whose node is returned, and any later row is a data row.
TGridProxyModel::TNode* TGridProxyModel::NodeOf(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return FRoot.get();
    }
    auto* node = static_cast<TNode*>(parent.internalPointer());
    if (parent.row() < static_cast<int>(node->Groups.size())) {
        return node->Groups[static_cast<std::size_t>(parent.row())].get();
    }
    return nullptr; // a data row has no children
}

int TGridProxyModel::RecordAt(const QModelIndex& index) const {
    // Indexes of other models are rejected because their internal pointer is no TNode.
    if (!index.isValid() || index.model() != this) {
        return -1;
    }
    const auto* node = static_cast<const TNode*>(index.internalPointer());
    // A node with groups has no records of its own, so every row of it is a group row.
    if (!node->Groups.empty() || index.row() >= static_cast<int>(node->Records.size())) {
        return -1;
    }
    return node->Records[static_cast<std::size_t>(index.row())];
}

bool TGridProxyModel::IsGroupRow(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return false;
    }
    const auto* node = static_cast<const TNode*>(index.internalPointer());
    return index.row() < static_cast<int>(node->Groups.size());
}

QModelIndex TGridProxyModel::IndexOfRecord(int record, int column) const {
    // Constant time from the maps of the last build; a record beyond the count seen then gives an
    // invalid index.
    if (record < 0 || record >= static_cast<int>(FRecordNode.size()) || column < 0 || column >= columnCount()) {
        return {};
    }
    TNode* node = FRecordNode[static_cast<std::size_t>(record)];
    return createIndex(FRecordRow[static_cast<std::size_t>(record)], column, node);
}

int TGridProxyModel::RecordAtRank(int rank) const {
    // FOrder matches the leaves read top to bottom with every group expanded, since groups were
    // opened in that same order.
    return rank >= 0 && rank < static_cast<int>(FOrder.size()) ? FOrder[static_cast<std::size_t>(rank)] : -1;
}

int TGridProxyModel::RankOfRecord(int record) const {
    return record >= 0 && record < static_cast<int>(FRank.size()) ? FRank[static_cast<std::size_t>(record)] : -1;
}

// Descends one level per step: the group whose path equals the target is returned, else the first
// whose path is a prefix of it is followed; an empty path or no match gives an invalid index.
QModelIndex TGridProxyModel::GroupByPath(const QString& path) const {
    const TNode* node = FRoot.get();
    while (node != nullptr && !path.isEmpty()) {
        const TNode* next = nullptr;
        for (const auto& group : node->Groups) {
            if (group->Path == path) {
                return createIndex(group->Row, 0, group->Parent);
            }
            if (path.startsWith(group->Path)) {
                next = group.get();
                break;
            }
        }
        node = next;
    }
    return {};
}

// Depth-first with an explicit stack: a group is listed when its parent is popped, so parents
// precede children, though sibling subtrees come out in reverse order.
QModelIndexList TGridProxyModel::GroupRows() const {
    QModelIndexList rows;
    std::vector<const TNode*> pending{FRoot.get()};
    while (!pending.empty()) {
        const TNode* node = pending.back();
        pending.pop_back();
        for (const auto& group : node->Groups) {
            rows.push_back(createIndex(group->Row, 0, group->Parent));
            pending.push_back(group.get());
        }
    }
    return rows;
}

QString TGridProxyModel::GroupText(const QModelIndex& index) const {
    // Data rows and invalid indexes yield an empty string.
    const TNode* node = IsGroupRow(index) ? NodeOf(index.siblingAtColumn(0)) : nullptr;
    return node != nullptr ? node->Text : QString();
}

QString TGridProxyModel::GroupPath(const QModelIndex& index) const {
    const TNode* node = IsGroupRow(index) ? NodeOf(index.siblingAtColumn(0)) : nullptr;
    return node != nullptr ? node->Path : QString();
}

// A node lists groups or records, never both, so the row range is whichever list is non-empty; the
// new index carries the parent node, not the child.
QModelIndex TGridProxyModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) {
        return {};
    }
    TNode* node = NodeOf(parent);
    if (node == nullptr) {
        return {};
    }
    const auto rows = node->Groups.empty() ? node->Records.size() : node->Groups.size();
    if (row >= static_cast<int>(rows)) {
        return {};
    }
    return createIndex(row, column, node);
}

// The index's node is its parent container, so the parent index is that node's own place in its
// parent; rows directly under the root have none.
QModelIndex TGridProxyModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    const auto* node = static_cast<const TNode*>(child.internalPointer());
    if (node->Parent == nullptr) {
        return {};
    }
    return createIndex(node->Row, 0, node->Parent);
}

int TGridProxyModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as tree views expect.
    if (parent.column() > 0) {
        return 0;
    }
    const TNode* node = NodeOf(parent);
    if (node == nullptr) {
        return 0;
    }
    return static_cast<int>(node->Groups.empty() ? node->Records.size() : node->Groups.size());
}

int TGridProxyModel::columnCount(const QModelIndex& /*parent*/) const {
    return FSource.columnCount();
}

// Counting rows means data rows and empty nodes show no expand arrow.
bool TGridProxyModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TGridProxyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Group rows show their text in column 0 only; CellValueRole gives the group value only in the
    // cell whose column index equals the grouped column's ID, and an empty value elsewhere.
    if (IsGroupRow(index)) {
        const TNode* node = NodeOf(index.siblingAtColumn(0));
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? node->Text : QString();
        case GroupRowRole:
            return true;
        case GroupLevelRole:
            return node->Level;
        case RecordIndexRole:
            return -1;
        case CellValueRole:
            return index.column() == FGroupColumns[static_cast<std::size_t>(node->Level)]->ID()
                       ? QVariant::fromValue(node->Value)
                       : QVariant::fromValue(TCellValue());
        default:
            return {};
        }
    }
    const int record = RecordAt(index);
    if (record < 0) {
        return {};
    }
    // A data row reads the same column of its record in the source.
    return FSource.data(FSource.index(record, index.column()), role);
}

bool TGridProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Group rows reject edits; an accepted edit comes back through the source's dataChanged into
    // SourceDataChanged.
    const int record = RecordAt(index);
    if (record < 0) {
        return false;
    }
    return FSource.setData(FSource.index(record, index.column()), value, role);
}

Qt::ItemFlags TGridProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (IsGroupRow(index)) {
        // Group rows can be selected but never edited.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    const int record = RecordAt(index);
    return record < 0 ? Qt::NoItemFlags : FSource.flags(FSource.index(record, index.column()));
}

QVariant TGridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return FSource.headerData(section, orientation, role);
}

bool TGridProxyModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    return FSource.setHeaderData(section, orientation, value, role); // the columns are the source's
}

void TGridProxyModel::SourceAboutToBeReset() {
    beginResetModel();
}

// Builds between the source's begin and end so only one reset is seen here; clearing the flag
// drops any deferred request, since the tree is now current.
void TGridProxyModel::SourceReset() {
    BuildTree();
    FRebuildPending = false;
    endResetModel();
}

void TGridProxyModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    // Column IDs are compared with the changed column range, so they are read as source column
    // numbers.
    const auto isKey = [&](const TGridColumn* column) {
        return column->ID() >= topLeft.column() && column->ID() <= bottomRight.column();
    };
    if (std::any_of(FGroupColumns.begin(), FGroupColumns.end(), isKey) ||
        std::any_of(FSortColumns.begin(), FSortColumns.end(), isKey)) {
        // At most one request is queued per event-loop pass; the rows move only when the owner
        // calls Rebuild, so the cells already shown are updated below meanwhile.
        if (!FRebuildPending) {
            FRebuildPending = true;
            QTimer::singleShot(0, this, [this] {
                if (FRebuildPending) {
                    Q_EMIT RebuildRequested();
                }
            });
        }
    }
    // Source rows are record indexes; consecutive records can sit far apart in the tree, so one
    // signal goes out per record, and records past the last build are skipped.
    for (int record = topLeft.row(); record <= bottomRight.row(); ++record) {
        const QModelIndex first = IndexOfRecord(record, topLeft.column());
        const QModelIndex last = IndexOfRecord(record, bottomRight.column());
        if (first.isValid() && last.isValid()) {
            Q_EMIT dataChanged(first, last);
        }
    }
}

void TGridProxyModel::SourceHeaderChanged(Qt::Orientation orientation, int first, int last) {
    // Headers are the source's, so the change passes through unchanged.
    Q_EMIT headerDataChanged(orientation, first, last);
}

// Every row of the tree gains the column; a reset says that most simply, and columns are declared before
// records are shown anyway.
void TGridProxyModel::SourceColumnsAboutToBeInserted() {
    beginResetModel();
}

void TGridProxyModel::SourceColumnsInserted() {
    // The tree is built before the reset ends, so views see the new column count at once.
    BuildTree();
    endResetModel();
}
