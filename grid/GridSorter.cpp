/*
 * Orders record indexes for the grid. The constructor reads each key column's value for every
 * record once and turns it into a rank plus, for texts, a German collation key, or keeps the raw
 * values where the column has a compare hook. Sort then stable-sorts the indexes with
 * CompareRecords, which walks the keys in order. For group keys it also stores an identity string
 * per record so that SameGroup and a tie-break keep each group together. The static helpers apply
 * the same rules to single values and pick-list texts, sharing two collators built once.
 */
#include "GridSorter.h"

#include "DataSourceModel.h"

#include "ui/AnsiText.h"

#include <QLocale>

#include <algorithm>
#include <exception>
#include <numeric>

namespace {
QCollator MakeCollator(Qt::CaseSensitivity sensitivity) {
    // The locale is fixed, not taken from the system; numeric mode is off, so digits compare as
    // characters, and punctuation counts.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(sensitivity);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

// Needs only operator< and reduces any comparison result to -1, 0 or 1.
template <class T> int Compare3(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Null, empty text and a date without a day rank 0 and sort as empty; integers and dates with a
// day share rank 1; non-empty texts rank 2.
int RankOf(const TCellValue& value) {
    switch (value.Kind()) {
    case TCellValue::TKind::Null:
        return 0;
    case TCellValue::TKind::Text:
        return value.TextValue().empty() ? 0 : 2;
    case TCellValue::TKind::Integer:
        return 1;
    case TCellValue::TKind::Date:
        return value.HasDay() ? 1 : 0;
    }
    return 0;
}

// Equal for the values a user sees as one group: every empty cell, one number, one date (by day), one text
// exactly as stored.
std::string IdentityOf(const TCellValue& value) {
    // Every rank-0 value maps to one empty identity, so all empty cells form one group; the d and
    // i prefixes keep a date apart from an integer with the same text, and texts are compared as
    // stored, case included.
    switch (RankOf(value)) {
    case 0:
        return {};
    case 1:
        return (value.Kind() == TCellValue::TKind::Date ? "d" : "i") + value.ToText();
    default:
        return "t" + value.TextValue();
    }
}
} // namespace

const QCollator& TGridSorter::Collator() {
    // A function-local static, built once on first use.
    static const QCollator collator = MakeCollator(Qt::CaseInsensitive);
    return collator;
}

const QCollator& TGridSorter::CaseCollator() {
    static const QCollator collator = MakeCollator(Qt::CaseSensitive);
    return collator;
}

namespace {
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The next run of digits or of other characters, from `at` on.
QStringView NextRun(const QString& text, qsizetype& at) {
    // Requires at < size; the run is all digits or all non-digits, and at ends just past it.
    const qsizetype start = at;
    const bool digits = IsDigit(text.at(at));
    while (at < text.size() && IsDigit(text.at(at)) == digits) {
        ++at;
    }
    return QStringView(text).mid(start, at - start);
}

QStringView WithoutLeadingZeros(QStringView digits) {
    qsizetype k = 0;
    // Keeps at least one digit: "007" gives "7", and "000" gives "0".
    while (k + 1 < digits.size() && digits.at(k) == u'0') {
        ++k;
    }
    return digits.mid(k);
}
} // namespace

// Compares run by run: "2-" against "10" meets runs "2" and "10", both numbers, and the shorter
// one is smaller, so -1; "a10" against "a9" ties on "a" and then 10 beats 9.
int TGridSorter::ComparePickTexts(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView x = NextRun(a, i);
        const QStringView y = NextRun(b, j);
        const bool xNumber = IsDigit(x.front());
        const bool yNumber = IsDigit(y.front());
        int result = 0;
        if (xNumber && yNumber) {
            // By value: leading zeros do not count, and then the longer run is the greater number.
            const QStringView xs = WithoutLeadingZeros(x);
            const QStringView ys = WithoutLeadingZeros(y);
            // Digit strings of equal length compare lexically just as by value.
            result = xs.size() != ys.size() ? (xs.size() < ys.size() ? -1 : 1) : Compare3(xs.compare(ys), 0);
        } else if (xNumber != yNumber) {
            result = xNumber ? -1 : 1; // a number before a text, as the grid sorts values
        } else {
            result = Compare3(Collator().compare(x, y), 0);
        }
        if (result != 0) {
            return result;
        }
    }
    // The loop stopped because one text ran out.
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1; // the shorter one, a prefix of the other, first
    }
    // Texts equal run by run, such as "02" and "2", are then ordered by the collator on the whole
    // texts.
    return Compare3(Collator().compare(a, b), 0);
}

int TGridSorter::CompareValues(const TCellValue& a, const TCellValue& b) {
    const int rankA = RankOf(a);
    const int rankB = RankOf(b);
    if (rankA != rankB) {
        return rankA < rankB ? -1 : 1;
    }
    // All empty values are equal to each other.
    if (rankA == 0) {
        return 0;
    }
    if (rankA == 1) {
        if (a.Kind() == TCellValue::TKind::Integer && b.Kind() == TCellValue::TKind::Integer) {
            return Compare3(a.IntegerValue(), b.IntegerValue());
        }
        // Mixed integers and dates compare as doubles, the date through DateValue.
        const auto real = [](const TCellValue& v) {
            return v.Kind() == TCellValue::TKind::Integer ? static_cast<double>(v.IntegerValue()) : v.DateValue();
        };
        return Compare3(real(a), real(b));
    }
    // Case-insensitive, so "abc" and "ABC" compare 0.
    const int result = Collator().compare(AnsiToQString(a.TextValue()), AnsiToQString(b.TextValue()));
    return Compare3(result, 0);
}

TGridSorter::TKey TGridSorter::MakeKey(const TCellValue& value, const TGridColumn& column) {
    TKey key;
    // Orders by the shown text alone: empty text ranks 0, any other text ranks 2 with a collation
    // key, so numbers sort as text here.
    if (column.SortByDisplayText()) {
        const QString text = TDataSourceModel::DisplayText(column, value);
        key.Rank = text.isEmpty() ? 0 : 2;
        if (key.Rank == 2) {
            key.Text = Collator().sortKey(text);
        }
        return key;
    }
    key.Rank = RankOf(value);
    if (key.Rank == 1) {
        key.IsInteger = value.Kind() == TCellValue::TKind::Integer;
        key.Integer = value.IntegerValue();
        key.Real = key.IsInteger ? static_cast<double>(value.IntegerValue()) : value.DateValue();
    } else if (key.Rank == 2) {
        key.Text = Collator().sortKey(AnsiToQString(value.TextValue()));
    }
    return key;
}

// Mirrors CompareValues on the prepared keys; rank-2 keys always hold Text because MakeKey sets it
// for that rank.
int TGridSorter::CompareKeys(const TKey& a, const TKey& b) {
    if (a.Rank != b.Rank) {
        return a.Rank < b.Rank ? -1 : 1;
    }
    if (a.Rank == 1) {
        return a.IsInteger && b.IsInteger ? Compare3(a.Integer, b.Integer) : Compare3(a.Real, b.Real);
    }
    if (a.Rank == 2) {
        return Compare3(a.Text->compare(*b.Text), 0);
    }
    return 0;
}

// Reads source.Value once per record per key column; Values are kept for every key, Keys only
// without a hook, Identity and CaseKeys only for group keys, each indexed by record.
TGridSorter::TGridSorter(const TDataSourceModel& source, std::vector<TKeySpec> keys) : FCount(source.RecordCount()) {
    FColumns.reserve(keys.size());
    for (const TKeySpec& key : keys) {
        TColumnKeys& column = FColumns.emplace_back();
        column.Spec = key;
        column.Values.reserve(static_cast<std::size_t>(FCount));
        for (int record = 0; record < FCount; ++record) {
            column.Values.push_back(source.Value(record, key.Column->ID()));
        }
        if (!key.Column->Compare()) {
            column.Keys.reserve(column.Values.size());
            for (const TCellValue& value : column.Values) {
                column.Keys.push_back(MakeKey(value, *key.Column));
            }
        }
        if (key.Group) {
            column.Identity.reserve(column.Values.size());
            column.CaseKeys.reserve(column.Values.size());
            for (const TCellValue& value : column.Values) {
                column.Identity.push_back(IdentityOf(value));
                if (RankOf(value) == 2) {
                    column.CaseKeys.emplace_back(CaseCollator().sortKey(AnsiToQString(value.TextValue())));
                } else {
                    column.CaseKeys.emplace_back();
                }
            }
        }
    }
}

// The first non-zero key decides, negated for a descending key, which reverses the group
// tie-breaks too.
int TGridSorter::CompareRecords(int a, int b) const {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    for (const TColumnKeys& column : FColumns) {
        int result = 0;
        if (const TGridCompare& compare = column.Spec.Column->Compare()) {
            result = Compare3(compare(column.Values[ua], column.Values[ub]), 0);
        } else {
            result = CompareKeys(column.Keys[ua], column.Keys[ub]);
        }
        // With "5a" and "5A" the case-insensitive key ties, the identities differ and the case
        // keys decide; an integer and a date of equal value have no case keys, so their identity
        // strings decide.
        if (result == 0 && column.Spec.Group && column.Identity[ua] != column.Identity[ub]) {
            // Values that compare equal but differ ("5a", "5A") form groups of their own; keep each together.
            const auto& keyA = column.CaseKeys[ua];
            const auto& keyB = column.CaseKeys[ub];
            if (keyA && keyB) {
                result = Compare3(keyA->compare(*keyB), 0);
            }
            if (result == 0) {
                result = Compare3(column.Identity[ua], column.Identity[ub]);
            }
        }
        if (result != 0) {
            return column.Spec.Descending ? -result : result;
        }
    }
    return 0;
}

std::vector<int> TGridSorter::Sort() const {
    // iota gives list order, and stable_sort keeps it for ties; with no keys it is returned
    // untouched.
    std::vector<int> order(static_cast<std::size_t>(FCount));
    std::iota(order.begin(), order.end(), 0);
    if (FColumns.empty()) {
        return order;
    }
    try {
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareRecords(a, b) < 0; });
    } catch (const std::exception&) {
        // A compare hook that fails leaves the list in its own order rather than half sorted.
        std::iota(order.begin(), order.end(), 0);
    }
    return order;
}

const TCellValue& TGridSorter::Value(int key, int record) const {
    // The key index is the position in the spec list; the proxy passes its group level, which
    // matches because group specs come first.
    return FColumns[static_cast<std::size_t>(key)].Values[static_cast<std::size_t>(record)];
}

bool TGridSorter::SameGroup(int key, int a, int b) const {
    // Only group keys fill Identity, so key must name one of them.
    const TColumnKeys& column = FColumns[static_cast<std::size_t>(key)];
    return column.Identity[static_cast<std::size_t>(a)] == column.Identity[static_cast<std::size_t>(b)];
}
