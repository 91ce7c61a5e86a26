#pragma once

#include "CellValue.h"
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QMetaType>

#include <memory>
#include <vector>

class TGridDataSource;

// Item roles of the grid's models beyond Qt's own.
enum TGridRole {
    CellValueRole = Qt::UserRole + 1, // the TCellValue of a cell; also how an edit is handed in
    RecordIndexRole,                  // the record index of a data row, -1 for a group row
    GroupRowRole,                     // true for a group row
    GroupLevelRole,                   // nesting of a group row, 0 for the outermost
};

// The screen's edge of a data source: one row per record in list order, one column per declared column.
// Texts reach the screen here, converted from Windows-1252; values are read from the data source only when
// a cell is asked for, so only painted rows cost a GetValue. The record count is read when a source is bound
// and when it reports DataChanged, never in between, so that a view never sees a count it was not told of.
class TDataSourceModel : public QAbstractTableModel {
    Q_OBJECT

public:
    TDataSourceModel(const std::vector<std::unique_ptr<TGridColumn>>& columns, QObject* parent = nullptr);

    TGridDataSource* DataSource() const { return FDataSource; }
    // Binds (or, with none, unbinds) a source and reads its count.
    void SetDataSource(TGridDataSource* source);
    // Reads the count again; every cell is read anew when it is next shown.
    void Reread();
    void ColumnAdded();
    void ColumnChanged(int column);

    int RecordCount() const { return FCount; }
    // The value of one cell straight from the source; null when there is no source, the column is unknown or
    // the source fails.
    TCellValue Value(int record, int column) const;
    // Stores an edit: one SetValue; false when the column cannot be edited. A failing source raises.
    bool StoreValue(int record, int column, const TCellValue& value);

    // How a value shows in a column.
    static QString DisplayText(const TGridColumn& column, const TCellValue& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A new caption for a column (translation sets the captions of item views this way).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    const std::vector<std::unique_ptr<TGridColumn>>& FColumns;
    TGridDataSource* FDataSource = nullptr;
    int FCount = 0;
};

Q_DECLARE_METATYPE(TCellValue)
