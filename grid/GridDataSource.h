#pragma once

#include "CellValue.h"

#include "persistence/Errors.h"

// Adapts one list to a grid, which holds no data of its own: the grid asks for the number of records and for
// each cell value while it paints, and hands every committed cell edit back through SetValue. Records are
// addressed by their index in the list and columns by their column ID (the position in the grid's column
// declaration), whatever order the user sorted or grouped the rows into.
//
// A data source is bound to at most one grid at a time. Destroying it detaches it: the grid then shows no
// rows. The list behind it must not change without DataChanged being called before the grid paints again.
class TGridDataSource {
public:
    TGridDataSource() = default;
    virtual ~TGridDataSource();
    TGridDataSource(const TGridDataSource&) = delete;
    TGridDataSource& operator=(const TGridDataSource&) = delete;

    virtual int GetRecordCount() const = 0;
    // A column ID the source has no case for reads as an empty cell.
    virtual TCellValue GetValue(int record, int column) const = 0;
    // Stores one committed edit; value is null when the user cleared the cell. Called once per committed edit
    // and only for editable columns. The default ignores every edit.
    virtual void SetValue(int record, int column, const TCellValue& value);

    // Makes the bound grid read the record count and its values again, with one repaint. Call it right after
    // inserting into or deleting from the list.
    void DataChanged();

    // The grid side of the binding; used by the grid only.
    class TClient {
    public:
        virtual void DataSourceChanged() = 0;
        virtual void DataSourceDestroyed() = 0;

    protected:
        ~TClient() = default;
    };
    TClient* Client() const { return FClient; }
    void SetClient(TClient* client) { FClient = client; }

private:
    TClient* FClient = nullptr;
};

// Raised by SetValue for an entered value that the source will not store, such as a text that is no mark of the
// pupil's class: what was stored stays as it was. The message names what was entered and is shown to the user as
// a notice; the keyboard stays in the cell so that the entry can be typed again.
class ERefusedEntry : public EConvertError {
public:
    using EConvertError::EConvertError;
};
