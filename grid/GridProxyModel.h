#pragma once

#include "CellValue.h"
#include "GridColumn.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

class TDataSourceModel;

// The rows as the user sees them: the records of the flat source model sorted by the sort columns and, when
// columns are grouped, arranged in a tree of group rows (one level per grouped column) with the records as
// leaves. Sorting and grouping only reorder: every data row still maps to its record index in the list.
//
// Sort and group state is read from the columns on Rebuild; the owner calls Rebuild after changing it. A reset
// or a changed key value in the source rebuilds by itself (a changed key after returning to the event loop, so
// that an edit is never cut short by the rows moving).
class TGridProxyModel : public QAbstractItemModel {
    Q_OBJECT

public:
    TGridProxyModel(TDataSourceModel& source, const std::vector<std::unique_ptr<TGridColumn>>& columns,
                    QObject* parent = nullptr);
    ~TGridProxyModel() override;

    TDataSourceModel& Source() const { return FSource; }

    // Sorts and groups anew from the columns' state.
    void Rebuild();

    // The record of a data row, -1 for a group row or an invalid index.
    int RecordAt(const QModelIndex& index) const;
    bool IsGroupRow(const QModelIndex& index) const;
    // The row of a record in the given column, invalid for an index outside the list.
    QModelIndex IndexOfRecord(int record, int column = 0) const;
    // The text of a group row: "Caption : value".
    QString GroupText(const QModelIndex& index) const;
    // Identifies a group row across rebuilds: its column and the values of it and its parents.
    QString GroupPath(const QModelIndex& index) const;
    // Records in on-screen order, all groups expanded, and the place of a record in it (-1 outside the list).
    int RecordAtRank(int rank) const;
    int RankOfRecord(int record) const;
    // The group row with this path, invalid when there is none.
    QModelIndex GroupByPath(const QString& path) const;
    // Every group row, parents before their children.
    QModelIndexList GroupRows() const;
    // The grouped columns, outermost first.
    const std::vector<const TGridColumn*>& GroupColumns() const { return FGroupColumns; }

    Q_SIGNAL void RebuildRequested();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    struct TNode {
        TNode* Parent = nullptr;
        int Row = 0;    // position among the parent's groups
        int Level = -1; // -1 for the root
        TCellValue Value;
        QString Text;
        QString Path;
        std::vector<std::unique_ptr<TNode>> Groups;
        std::vector<int> Records; // only in the innermost level (or the root when nothing is grouped)
    };

    TNode* NodeOf(const QModelIndex& parent) const; // the node whose children the index's rows are
    void BuildTree();
    void SourceAboutToBeReset();
    void SourceReset();
    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void SourceHeaderChanged(Qt::Orientation orientation, int first, int last);
    void SourceColumnsAboutToBeInserted();
    void SourceColumnsInserted();

    TDataSourceModel& FSource;
    const std::vector<std::unique_ptr<TGridColumn>>& FColumns;
    std::vector<const TGridColumn*> FGroupColumns;
    std::vector<const TGridColumn*> FSortColumns;
    std::unique_ptr<TNode> FRoot;
    // Where each record sits: its innermost node and its row there.
    std::vector<TNode*> FRecordNode;
    std::vector<int> FRecordRow;
    std::vector<int> FOrder;
    std::vector<int> FRank;
    bool FRebuildPending = false;
};
