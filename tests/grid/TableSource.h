#pragma once

#include "grid/GridDataSource.h"

#include <vector>

// A data source over a table held in memory, that counts what the grid asks of it.
class TTableSource : public TGridDataSource {
public:
    struct TWrite {
        int Record;
        int Column;
        TCellValue Value;
    };

    std::vector<std::vector<TCellValue>> Rows;
    mutable int Reads = 0;
    std::vector<TWrite> Writes;

    int GetRecordCount() const override { return static_cast<int>(Rows.size()); }
    TCellValue GetValue(int record, int column) const override {
        ++Reads;
        const auto& row = Rows.at(static_cast<std::size_t>(record)); // a stale index throws
        return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : TCellValue();
    }
    void SetValue(int record, int column, const TCellValue& value) override {
        Writes.push_back({record, column, value});
        Rows.at(static_cast<std::size_t>(record)).at(static_cast<std::size_t>(column)) = value;
    }
};

inline TCellValue T(const char* text) {
    return TCellValue::Text(text);
}
inline TCellValue I(std::int64_t value) {
    return TCellValue::Integer(value);
}
