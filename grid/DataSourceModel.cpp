/*
 * Presents a TGridDataSource to Qt's item views as a flat table: rows are record indexes, and
 * columns are positions in the shared column vector. The record count is cached in FCount by
 * SetDataSource and Reread. Every cell read goes through Value, which checks bounds against that
 * cached count and turns a throwing source into an empty cell. data converts values to display
 * text through DisplayText or hands out the raw TCellValue under CellValueRole. setData accepts
 * only that role and passes it to StoreValue, which writes to the source and announces the whole
 * row as changed.
 */
#include "DataSourceModel.h"

#include "GridDataSource.h"

#include "ui/AnsiText.h"

#include <QDate>

#include <algorithm>
#include <exception>

// Keeps a reference to the grid's column vector, not a copy, so the vector must outlive the model,
// and a column appended to it reaches views only once ColumnAdded is called.
TDataSourceModel::TDataSourceModel(const std::vector<std::unique_ptr<TGridColumn>>& columns, QObject* parent)
    : QAbstractTableModel(parent), FColumns(columns) {}

void TDataSourceModel::SetDataSource(TGridDataSource* source) {
    // The count is replaced inside a reset so that views drop every cached row and index before
    // the new count takes effect.
    beginResetModel();
    FDataSource = source;
    // A negative count from the source is clamped to 0, and with no source the model is empty.
    FCount = source != nullptr ? std::max(source->GetRecordCount(), 0) : 0;
    endResetModel();
}

void TDataSourceModel::Reread() {
    // Rebinding the same source resets the model, which both refreshes the count and makes every
    // visible cell be fetched again.
    SetDataSource(FDataSource);
}

void TDataSourceModel::ColumnAdded() {
    // Assumes the new column has already been appended to the shared vector, so it is the last
    // one; with 5 columns now in the vector, column 4 is announced.
    const int column = static_cast<int>(FColumns.size()) - 1;
    // Begin and end follow each other directly because the vector has already grown; the pair only
    // tells views to add a section.
    beginInsertColumns({}, column, column);
    endInsertColumns();
}

void TDataSourceModel::ColumnChanged(int column) {
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

TCellValue TDataSourceModel::Value(int record, int column) const {
    // Bounds are checked against the cached FCount, not the source's current count, so a record
    // past the last reread reads as null.
    if (FDataSource == nullptr || record < 0 || record >= FCount || column < 0 ||
        column >= static_cast<int>(FColumns.size())) {
        return {};
    }
    try {
        return FDataSource->GetValue(record, column);
    } catch (const std::exception&) {
        // A cell that cannot be read shows empty; painting must go on.
        return {};
    }
}

bool TDataSourceModel::StoreValue(int record, int column, const TCellValue& value) {
    if (FDataSource == nullptr || record < 0 || record >= FCount || column < 0 ||
        column >= static_cast<int>(FColumns.size()) || !FColumns[static_cast<std::size_t>(column)]->Editable()) {
        return false;
    }
    // Exceptions from SetValue are not caught here; they reach the caller, and then no dataChanged
    // is emitted.
    FDataSource->SetValue(record, column, value);
    // The source may have stored something else than was entered, or changed other fields of the record.
    Q_EMIT dataChanged(index(record, 0), index(record, columnCount() - 1));
    return true;
}

QString TDataSourceModel::DisplayText(const TGridColumn& column, const TCellValue& value) {
    switch (value.Kind()) {
    case TCellValue::TKind::Text: {
        QString text = AnsiToQString(value.TextValue());
        // Memo columns keep line breaks but turn CR LF pairs into LF. Every other editor kind
        // folds each break into one space, so "a\r\nb" becomes "a b", not "a  b", because CR LF
        // pairs are replaced before lone CR and LF.
        if (column.Editor() == TGridEditorKind::Memo) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        } else if (text.contains(u'\n') || text.contains(u'\r')) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(u'\n', u' ');
            text.replace(u'\r', u' ');
        }
        return text;
    }
    case TCellValue::TKind::Integer:
        return QString::number(value.IntegerValue());
    case TCellValue::TKind::Date:
        // A date that names no day shows empty instead of being handed to QDate.
        if (!value.HasDay()) {
            return {};
        }
        {
            const TCivilDate day = CivilDateOf(value.DateValue());
            return QDate(day.Year, day.Month, day.Day).toString(QStringLiteral("dd.MM.yyyy"));
        }
    case TCellValue::TKind::Null:
        break;
    }
    return {};
}

int TDataSourceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FCount;
}

int TDataSourceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataSourceModel::data(const QModelIndex& index, int role) const {
    // checkIndex with ParentIsInvalid rejects indexes of other models or outside rowCount and
    // columnCount, which keeps the column lookup below in range.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TGridColumn& column = *FColumns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    // The edit role gets the same display text as the display role.
    case Qt::EditRole:
        return DisplayText(column, Value(index.row(), index.column()));
    case CellValueRole:
        return QVariant::fromValue(Value(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant(column.CellAlignment().toInt());
    case RecordIndexRole:
        // This flat model has no group rows, so the record index is the row itself and
        // GroupRowRole is always false.
        return index.row();
    case GroupRowRole:
        return false;
    default:
        return {};
    }
}

bool TDataSourceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a TCellValue under CellValueRole is accepted; a plain EditRole edit returns false.
    if (role != CellValueRole || !value.canConvert<TCellValue>() || !index.isValid() ||
        !checkIndex(index, CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    return StoreValue(index.row(), index.column(), value.value<TCellValue>());
}

Qt::ItemFlags TDataSourceModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Without a bound source no cell is editable, even in an editable column.
    if (FDataSource != nullptr && FColumns[static_cast<std::size_t>(index.column())]->Editable()) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool TDataSourceModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(FColumns.size()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return false;
    }
    // SetCaption compares first, so setting the caption a column already has notifies nobody.
    FColumns[static_cast<std::size_t>(section)]->SetCaption(value.toString()); // the column tells the model
    return true;
}

QVariant TDataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(FColumns.size())) {
        // Vertical headers and unknown sections fall back to Qt's default numbering.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const TGridColumn& column = *FColumns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.Caption();
    case Qt::TextAlignmentRole:
        return QVariant(column.HeaderAlignment().toInt());
    default:
        return {};
    }
}
