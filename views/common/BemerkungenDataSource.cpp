/*
 * Serves a list of report-card remarks to a grid as read-only cells and declares the columns that
 * go with it. GetValue turns a column ID into a remark field. In the catalogue layout it handles
 * the leading Kuerzel column first and then moves every later column back by one, so both layouts
 * share one switch. DeclareColumns must therefore add the columns in the order that switch
 * expects.
 */
#include "BemerkungenDataSource.h"

#include "grid/NotaroGrid.h"
#include "model/Bemerkung.h"
#include "ui/Translation.h"

TBemerkungenDataSource::TBemerkungenDataSource(const TZeugnisbemerkungen& bemerkungen, TSpalten spalten)
    : FBemerkungen(bemerkungen), FSpalten(spalten) {}

int TBemerkungenDataSource::GetRecordCount() const {
    return FBemerkungen.Count();
}

TCellValue TBemerkungenDataSource::GetValue(int record, int column) const {
    const TBemerkung& bemerkung = *FBemerkungen.Items(record);
    // Example: in the catalogue, column 2 becomes 1 after the decrement and shows Merkmal, just as
    // column 1 does for a pupil. A column past Text, in either layout, yields an empty cell value.
    if (FSpalten == TSpalten::Katalog) {
        if (column == 0) {
            return TCellValue::Text(bemerkung.Kuerzel.view());
        }
        --column; // the catalogue's other columns are the pupil's, one place further right
    }
    switch (column) {
    case 0:
        return TCellValue::Integer(bemerkung.Position);
    case 1:
        return TCellValue::Text(bemerkung.Merkmal.view());
    case 2:
        return TCellValue::Text(bemerkung.Text.view());
    default:
        return {};
    }
}

void TBemerkungenDataSource::DeclareColumns(TNotaroGrid& grid, TSpalten spalten) {
    // Only the pupil layout lets the user hide its columns. The catalogue adds Kuerzel first, so
    // that it gets ID 0, as GetValue assumes.
    const bool schueler = spalten == TSpalten::Schueler;
    if (!schueler) {
        grid.AddColumn({.ObjectName = QStringLiteral("grdBemerkungenKuerzel"),
                        .Caption = N_("Kürzel"),
                        .Groupable = false,
                        .Width = 60});
    }
    grid.AddColumn({.ObjectName = QStringLiteral("grdBemerkungenPosition"),
                    .Caption = N_("Position"),
                    .Groupable = false,
                    .Hideable = schueler,
                    .Width = 50,
                    .CellAlignment = Qt::AlignCenter,
                    .HeaderAlignment = Qt::AlignCenter});
    grid.AddColumn({.ObjectName = QStringLiteral("grdBemerkungenMerkmal"),
                    .Caption = N_("Merkmal"),
                    .Groupable = false,
                    .Hideable = schueler,
                    .Width = 50});
    // The memo column is wider in the catalogue (340) than for a pupil (265).
    grid.AddColumn({.ObjectName = QStringLiteral("grdBemerkungenText"),
                    .Caption = N_("Text"),
                    .Editor = TGridEditorKind::Memo,
                    .Groupable = false,
                    .Hideable = schueler,
                    .Width = schueler ? 265 : 340});
    grid.SetGroupByBoxVisible(false);
}
