#pragma once

#include "CellValue.h"

#include <QString>
#include <Qt>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TTolvanePersistent;

// How a column's cells are edited. Whether they can be edited at all is the column's Editable flag.
enum class TGridEditorKind {
    Text,     // one line of text
    Date,     // German short date; an empty cell is no date
    SpinEdit, // integer, unbounded unless the column bounds it
    PickList, // text with a list of items the owner fills; any text may be typed
    Memo,     // several lines; rows grow to show all of it
};

enum class TGridSortOrder { None, Ascending, Descending };

// One item of a pick list: the text offered (Windows-1252) and the object it stands for.
struct TGridPickItem {
    std::string Text;
    const TTolvanePersistent* Object = nullptr;
};

// Orders two values of one column: negative, zero or positive.
using TGridCompare = std::function<int(const TCellValue&, const TCellValue&)>;

// A column as the owner declares it in code. The designed sort order, sort index and group index are the
// layout the grid starts with when no kept layout says otherwise.
struct TGridColumnDef {
    QString ObjectName{}; // e.g. "grdSchuelerViewVorname"; names the column's kept layout values
    QString Caption{};
    TGridEditorKind Editor = TGridEditorKind::Text;
    bool Visible = true;
    bool Editable = false;
    bool Focusable = true;
    bool Sortable = true;
    bool Groupable = true;
    bool Hideable = false; // the user may hide and show it through the header's menu
    int Width = 100;
    int MinWidth = 20;
    bool FixedWidth = false; // the user cannot resize it
    Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment HeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<int> SpinMinimum{};
    std::optional<int> SpinMaximum{};
    bool SortByDisplayText = false; // compare the shown texts instead of the values
    TGridSortOrder SortOrder = TGridSortOrder::None;
    int SortIndex = -1;
    int GroupIndex = -1;
};

class TGridColumn;

// Told about every change of a column that the screen must follow.
class TGridColumnOwner {
public:
    enum class TChange { Caption, Visibility, Width, Editing, Alignment, PickItems, Compare };
    virtual void ColumnChanged(const TGridColumn& column, TChange change) = 0;

protected:
    ~TGridColumnOwner() = default;
};

// One column of a grid: its declaration plus what changes while the grid is used. The column ID is its
// position in the declaration and never changes, whatever the user moves, hides, sorts or groups. Sort and
// group state are changed through the grid, which keeps the indexes of all columns consistent.
class TGridColumn {
public:
    TGridColumn(TGridColumnOwner& owner, int id, TGridColumnDef def);
    TGridColumn(const TGridColumn&) = delete;
    TGridColumn& operator=(const TGridColumn&) = delete;

    int ID() const { return FID; }
    const QString& ObjectName() const { return FDef.ObjectName; }
    TGridEditorKind Editor() const { return FDef.Editor; }

    const QString& Caption() const { return FDef.Caption; }
    void SetCaption(const QString& caption);
    bool Visible() const { return FDef.Visible; }
    void SetVisible(bool visible);
    bool Editable() const { return FDef.Editable; }
    void SetEditable(bool editable);
    bool Focusable() const { return FDef.Focusable; }
    void SetFocusable(bool focusable);
    bool Sortable() const { return FDef.Sortable; }
    bool Groupable() const { return FDef.Groupable; }
    bool Hideable() const { return FDef.Hideable; }
    int Width() const { return FDef.Width; }
    void SetWidth(int width);
    // The narrowest the column may be: as declared, and never narrower than its caption needs.
    int MinWidth() const { return std::max(FDef.MinWidth, FCaptionWidth); }
    bool FixedWidth() const { return FDef.FixedWidth; }
    Qt::Alignment CellAlignment() const { return FDef.CellAlignment; }
    void SetCellAlignment(Qt::Alignment alignment);
    Qt::Alignment HeaderAlignment() const { return FDef.HeaderAlignment; }
    void SetHeaderAlignment(Qt::Alignment alignment);
    std::optional<int> SpinMinimum() const { return FDef.SpinMinimum; }
    std::optional<int> SpinMaximum() const { return FDef.SpinMaximum; }
    void SetSpinRange(std::optional<int> minimum, std::optional<int> maximum);
    bool SortByDisplayText() const { return FDef.SortByDisplayText; }

    // Pick list: the items in the order given; the editor shows them sorted by text.
    const std::vector<TGridPickItem>& PickItems() const { return FPickItems; }
    void SetPickItems(std::vector<TGridPickItem> items);
    void ClearPickItems() { SetPickItems({}); }

    // Orders two values of this column when sorting or grouping; none compares as the grid does by default.
    const TGridCompare& Compare() const { return FCompare; }
    void SetCompare(TGridCompare compare);

    TGridSortOrder SortOrder() const { return FSortOrder; }
    int SortIndex() const { return FSortIndex; }
    int GroupIndex() const { return FGroupIndex; }
    // Visible and not grouped: the column has a header section on screen.
    bool Shown() const { return FDef.Visible && FGroupIndex < 0; }

    // The declaration as given (with what the host changed in it since), for resetting the layout.
    const TGridColumnDef& Designed() const { return FDesigned; }

private:
    friend class TNotaroGrid;
    void SetSortState(TGridSortOrder order, int index) {
        FSortOrder = order;
        FSortIndex = order == TGridSortOrder::None ? -1 : index;
    }
    void SetGroupIndex(int index) { FGroupIndex = index; }
    void SetCaptionWidth(int width) { FCaptionWidth = width; }

    TGridColumnOwner& FOwner;
    int FID;
    TGridColumnDef FDef;
    TGridColumnDef FDesigned;
    // The sort order and index the kept layout held for the column, also while the column could not be sorted.
    std::optional<std::pair<TGridSortOrder, int>> FKeptSort;
    std::vector<TGridPickItem> FPickItems;
    TGridCompare FCompare;
    TGridSortOrder FSortOrder = TGridSortOrder::None;
    int FSortIndex = -1;
    int FGroupIndex = -1;
    int FCaptionWidth = 0; // what the caption needs in the grid's header font, set by the grid
};
