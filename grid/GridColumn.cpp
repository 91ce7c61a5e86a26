/*
 * Holds one grid column's live settings in FDef and keeps the declaration as constructed in
 * FDesigned for layout resets. Each setter writes the new value and reports a change kind to the
 * owner. Caption, visibility, the editing flags and width notify only when the value really
 * changes. Alignment, spin range, pick items and compare notify on every call.
 */
#include "GridColumn.h"

#include <algorithm>
#include <utility>

TGridColumn::TGridColumn(TGridColumnOwner& owner, int id, TGridColumnDef def)
    : FOwner(owner), FID(id), FDef(std::move(def)), FDesigned(FDef) {
    FDef.MinWidth = std::max(FDef.MinWidth, 0);
    // Example: MinWidth -5 and Width 10 become 0 and 10; MinWidth 30 and Width 10 become 30 and
    // 30.
    FDef.Width = std::max(FDef.Width, FDef.MinWidth);
}

void TGridColumn::SetCaption(const QString& caption) {
    if (FDef.Caption != caption) {
        FDef.Caption = caption;
        FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Caption);
    }
}

void TGridColumn::SetVisible(bool visible) {
    if (FDef.Visible != visible) {
        FDef.Visible = visible;
        FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Visibility);
    }
}

void TGridColumn::SetEditable(bool editable) {
    if (FDef.Editable != editable) {
        FDef.Editable = editable;
        FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Editing);
    }
}

void TGridColumn::SetFocusable(bool focusable) {
    if (FDef.Focusable != focusable) {
        FDef.Focusable = focusable;
        // Focusability reports the same change kind as Editable.
        FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Editing);
    }
}

void TGridColumn::SetWidth(int width) {
    // Clamped against MinWidth(), which includes the caption width, so a caption needing 60 turns
    // SetWidth(40) into 60.
    width = std::max(width, MinWidth());
    if (FDef.Width != width) {
        FDef.Width = width;
        FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Width);
    }
}

void TGridColumn::SetCellAlignment(Qt::Alignment alignment) {
    FDef.CellAlignment = alignment;
    FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Alignment);
}

void TGridColumn::SetHeaderAlignment(Qt::Alignment alignment) {
    FDef.HeaderAlignment = alignment;
    FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Alignment);
}

void TGridColumn::SetSpinRange(std::optional<int> minimum, std::optional<int> maximum) {
    FDef.SpinMinimum = minimum;
    FDef.SpinMaximum = maximum;
    FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Editing);
}

void TGridColumn::SetPickItems(std::vector<TGridPickItem> items) {
    FPickItems = std::move(items);
    FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::PickItems);
}

void TGridColumn::SetCompare(TGridCompare compare) {
    FCompare = std::move(compare);
    FOwner.ColumnChanged(*this, TGridColumnOwner::TChange::Compare);
}
