#pragma once

#include "CellValue.h"
#include "GridColumn.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <optional>
#include <string>
#include <vector>

class TDataSourceModel;

// Puts the records of a grid into on-screen order: group columns first, then sort columns, ties in list
// order. Each key value is read from the data source once per record and turned into a key once (a
// collation key for texts), so that sorting a big list costs n reads per key column, not n log n. Columns
// with a compare hook are ordered by the hook on the values read.
class TGridSorter {
public:
    struct TKeySpec {
        const TGridColumn* Column = nullptr;
        bool Descending = false;
        bool Group = false; // identical values must end up next to each other
    };

    TGridSorter(const TDataSourceModel& source, std::vector<TKeySpec> keys);

    // Record indexes 0..count-1 in on-screen order.
    std::vector<int> Sort() const;

    // For group keys: the value read for a record, and whether two records belong to the same group.
    const TCellValue& Value(int key, int record) const;
    bool SameGroup(int key, int a, int b) const;

    // How the grid orders two values by default: empty cells first, then numbers and dates, then texts in
    // German collation, case-insensitive.
    static int CompareValues(const TCellValue& a, const TCellValue& b);
    // The collator every grid sorts texts with.
    static const QCollator& Collator();
    // The same, but telling upper from lower case; it orders groups whose values differ only in case.
    static const QCollator& CaseCollator();
    // The order of the items of a pick list: numbers by value ("2" before "10"), also where a number starts an
    // item ("2-" before "10"), and texts in German collation as the grid sorts them.
    static int ComparePickTexts(const QString& a, const QString& b);

private:
    struct TKey {
        int Rank = 0; // 0 empty, 1 number, 2 text
        std::int64_t Integer = 0;
        double Real = 0.0;
        bool IsInteger = false;
        std::optional<QCollatorSortKey> Text;
    };
    struct TColumnKeys {
        TKeySpec Spec;
        std::vector<TCellValue> Values;                        // kept for hooks and groups
        std::vector<TKey> Keys;                                // when there is no hook
        std::vector<std::string> Identity;                     // for groups: equal exactly for records of one group
        std::vector<std::optional<QCollatorSortKey>> CaseKeys; // for groups: orders "5a" before "5A"
    };

    static TKey MakeKey(const TCellValue& value, const TGridColumn& column);
    static int CompareKeys(const TKey& a, const TKey& b);
    int CompareRecords(int a, int b) const;

    std::vector<TColumnKeys> FColumns;
    int FCount = 0;
};
