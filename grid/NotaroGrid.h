#pragma once

#include "CellValue.h"
#include "GridColumn.h"
#include "GridDataSource.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMimeData;
class QModelIndex;
class QPalette;
class TDataSourceModel;
class TGridDelegate;
class TGridHeader;
class TGridProxyModel;
class TGridTreeView;
class TGroupByBox;
class TStorageModule;

// The data grid of every list in the program. It holds no data: it shows the records of one bound data source
// and writes each committed edit back through it. Columns are declared in code; the user sorts by clicking
// headers, groups by dragging headers into the group-by box, moves and resizes columns, and edits cells from
// the keyboard as in a spreadsheet. Whatever the order on screen, records are addressed by their index in the
// data source's list.
//
// Typical use by a frame:
//     grid->AddColumn({.ObjectName = u"grdSchuelerViewVorname"_s, .Caption = u"Vorname"_s, .Width = 206});
//     grid->RestoreLayout(*TStorageModule::Instance(), u"SchuelerAuswahlfenster"_s);
//     grid->SetDataSource(FDataSource.get());
//     connect(grid, &TNotaroGrid::FocusedRecordChanged, this, &Frame::ShowFocused);
class TNotaroGrid : public QWidget, private TGridColumnOwner, private TGridDataSource::TClient {
    Q_OBJECT

public:
    explicit TNotaroGrid(QWidget* parent = nullptr);
    ~TNotaroGrid() override;

    // The fixed texts of the grid.
    static const QString& GroupByBoxHint(); // "Ziehen Sie ein Spalte hierher, um nach dieser Spalte zur gruppieren."
    static const QString& EmptyText();      // " ": what a grid without rows shows

    // --- Columns -------------------------------------------------------------------------------------------
    // Declares the next column; its ID is the number of columns declared before it. Object names must be
    // unique within a grid (they name the kept layout values); a duplicate raises std::invalid_argument.
    TGridColumn& AddColumn(TGridColumnDef def);
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TGridColumn& Column(int id) const;
    TGridColumn* ColumnByName(const QString& objectName) const;

    // --- Data source ---------------------------------------------------------------------------------------
    // Binds a source (none unbinds): the grid reads its count and shows its records; the first row on screen
    // gets the focus. Until the user moves, the focused cell is shown with the grid scrolled as far left as it
    // allows, so that the first columns (the names) stay in sight where the window is wide enough. A source bound to
    // another grid is taken from it. The grid never owns the source. Binding another source always reports the
    // focused record (FocusedRecordChanged), even when index and count are those of the list before: the index now
    // stands for an object of the new list.
    void SetDataSource(TGridDataSource* source);
    TGridDataSource* DataSource() const;
    int RecordCount() const;
    // Counts the bindings and the changes of the bound list: a record index means the same row only while it
    // stays the same.
    std::uint64_t Binding() const { return FBinding; }

    // --- Editing -------------------------------------------------------------------------------------------
    // Stores an open cell editor as leaving the cell would. True when nothing was open or it was stored; false
    // when its text was refused: the teacher has been told and the keyboard is back in the cell, and whatever
    // was about to leave the cell must not go on.
    bool CommitEdit();

    // --- Focus ---------------------------------------------------------------------------------------------
    // The list index of the focused record; -1 when no record (or a group row) is focused.
    int FocusedRecordIndex() const;
    // Focuses the record's row (expanding its groups) and scrolls it into view; -1 or an index outside the
    // list removes the focus.
    void SetFocusedRecordIndex(int record);
    // The column ID of the focused cell, -1 when none.
    int FocusedColumn() const;
    void SetFocusedColumn(int column);
    // Move the focus through the records in on-screen order (sorted, grouped, every group counted as
    // expanded). Prior on the first record and Next on the last change nothing; with no record focused, Prior
    // and Next focus the first one. An empty grid does nothing.
    void FocusFirstRecord();
    void FocusPriorRecord();
    void FocusNextRecord();
    void FocusLastRecord();

    // --- Updates -------------------------------------------------------------------------------------------
    // Nothing is repainted, re-read or re-sorted between BeginUpdate and the matching EndUpdate; the last
    // EndUpdate does all that was asked for once.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    // --- Sorting and grouping ------------------------------------------------------------------------------
    // Sorts by a column. With `add` the column joins the columns already sorted by (as Shift+click does);
    // otherwise it becomes the only one. None removes the column from the sort.
    void SetSortOrder(int column, TGridSortOrder order, bool add = false);
    void ClearSorting();
    // Sort columns in sort order (not counting grouped columns).
    std::vector<int> SortedColumns() const;
    // What the host designs beyond the columns' declarations, before or after the kept layout is restored: a kept
    // layout still wins where it holds values. The designed sort order: these columns in this order, no others.
    void SetDesignedSortOrder(const std::vector<std::pair<int, TGridSortOrder>>& columns);
    // Whether the user may sort by a column; a column made sortable takes the sort the kept layout held for it.
    void SetColumnSortable(int column, bool sortable);
    // Groups by a column at the given level (-1: innermost); a grouped column leaves the headers.
    void GroupBy(int column, int level = -1);
    void Ungroup(int column);
    void ClearGrouping();
    // Grouped columns, outermost first.
    std::vector<int> GroupedColumns() const;
    // The order of a grouped column's groups.
    void SetGroupOrder(int column, TGridSortOrder order);
    void ExpandAll();
    void CollapseAll();

    // --- View options --------------------------------------------------------------------------------------
    void SetGroupByBoxVisible(bool visible);
    bool GroupByBoxVisible() const;
    // Height of the header row in pixels (e.g. 36 for two-line captions); 0 for one line of text.
    void SetHeaderHeight(int height);
    // Enter moves to the next cell that can be edited (and commits an open edit first).
    void SetEnterMovesToNextCell(bool on) { FEnterMovesToNextCell = on; }
    bool EnterMovesToNextCell() const { return FEnterMovesToNextCell; }

    // --- Finding by typing -----------------------------------------------------------------------------------
    // In a grid without an editable column (a list to pick from), typing the first letters of what the sorted
    // column shows, or the first column on screen when nothing is sorted, focuses the first record in on-screen
    // order whose text begins with them, as in a file manager. Letters are compared by TypeAheadKey. What is
    // typed within a second of the last key adds to the letters; after a second of quiet they start anew. In a
    // grid with an editable column typing edits the cell instead.
    bool TypeAheadEnabled() const;
    // Takes typed text: adds it to the letters (or starts them anew) and focuses the first match. False when
    // nothing was looked for or nothing matched; the focus then stays where it was.
    bool TypeAhead(const QString& typed);
    // The letters typed so far, as typed.
    const QString& TypeAheadText() const { return FTypeAheadText; }
    // The column that typing looks in, -1 when none is shown.
    int TypeAheadColumn() const;
    // How typed letters and cell texts are compared: German without regard to case, umlauts and accented
    // letters as their base letters (ä as a, é as e), ß as ss.
    static QString TypeAheadKey(const QString& text);
    // How long a pause starts the letters anew, in milliseconds.
    static constexpr int TypeAheadPause = 1000;

    // --- Layout --------------------------------------------------------------------------------------------
    // Keeps and restores widths, on-screen order, sort order and index, group index and (for columns the user
    // may hide) visibility, as values "<column object name>.<property>" in `section`. Only this grid's own
    // values are written, so two owners can share a section. Values that are missing or make no sense for a
    // column are passed over and keep the declared layout.
    void StoreLayout(TStorageModule& storage, const QString& section) const;
    void RestoreLayout(const TStorageModule& storage, const QString& section);
    // Back to the layout as declared.
    void ResetLayout();

    // --- The current view, for the list export ------------------------------------------------------------
    struct TViewColumn {
        int ID = -1;
        QString Caption;
        int Width = 0;
        Qt::Alignment Alignment;
        TGridEditorKind Editor = TGridEditorKind::Text;
    };
    // The columns with a header on screen, in on-screen order, with their captions.
    std::vector<TViewColumn> VisibleColumns() const;

    struct TViewRow {
        bool IsGroup = false;
        int Level = 0;                  // groups: 0 for the outermost; data rows: the number of grouped columns
        QString GroupText;              // group rows: "Caption : value", as shown
        int Record = -1;                // data rows: the record index in the list
        std::vector<TCellValue> Values; // data rows: one value per VisibleColumns() entry, in that order
    };
    // Visits every row in on-screen order with every group expanded, whether expanded on screen or not. Reads
    // each shown cell of each record once.
    void WalkRows(const std::function<void(const TViewRow&)>& visit) const;
    // How a value shows in a column (dates as dd.MM.yyyy, texts converted from Windows-1252).
    QString DisplayText(int column, const TCellValue& value) const;

    // --- Parts, for tests and the pieces of the grid ---------------------------------------------------------
    TGridTreeView* View() const { return FView; }
    TGridHeader* Header() const { return FHeader; }
    TGroupByBox* GroupByBox() const { return FGroupByBox; }
    TDataSourceModel* SourceModel() const { return FSourceModel.get(); }
    TGridProxyModel* ViewModel() const { return FProxyModel.get(); }
    TGridDelegate* Delegate() const { return FDelegate; }
    static QColor GridLineColor(const QPalette& palette);

    // Drag and drop of columns between headers and group-by box.
    struct TColumnDrag {
        int Column = -1;
        bool FromGroupBox = false;
    };
    QByteArray ColumnDragData(int column, bool fromGroupBox) const;
    TColumnDrag ParseColumnDrag(const QMimeData* mime) const;

    // Called by the parts.
    void HeaderClicked(int column, Qt::KeyboardModifiers modifiers);
    void FillHeaderMenu(QMenu& menu, int column);
    void FillGroupBoxMenu(QMenu& menu, int column);
    void ViewCurrentChanged();

Q_SIGNALS:
    // The focused record index changed, or the list behind it did (after DataChanged).
    void FocusedRecordChanged(int record);
    // A double click on the rows; `record` is the record under the mouse, -1 for a group row or empty space.
    void DoubleClicked(int record);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ColumnChanged(const TGridColumn& column, TChange change) override;
    void DataSourceChanged() override;
    void DataSourceDestroyed() override;

    // Re-reads count and values, keeping the focus at its place on screen.
    void Reread();
    // Sorts and groups anew, keeping the focus on its record.
    void Regroup();
    void RenumberSort();
    void RenumberGroups();
    void ApplyColumnShown(const TGridColumn& column);
    // Makes the column at least as wide as its caption needs in the header's font.
    void FitCaption(TGridColumn& column);
    void UpdateTreeLook();
    void RememberExpansion();
    void RestoreExpansion();
    void FocusFirstRow();
    void FocusRank(int rank);
    void NotifyFocus(bool always = false);
    void SectionResized(int logical, int oldSize, int newSize);

    std::vector<std::unique_ptr<TGridColumn>> FColumns;
    std::unique_ptr<TDataSourceModel> FSourceModel;
    std::unique_ptr<TGridProxyModel> FProxyModel;
    TGroupByBox* FGroupByBox = nullptr;
    TGridTreeView* FView = nullptr;
    TGridHeader* FHeader = nullptr;
    TGridDelegate* FDelegate = nullptr;

    std::uint64_t FBinding = 0;
    int FUpdateCount = 0;
    bool FRereadPending = false;
    bool FRegroupPending = false;
    bool FEnterMovesToNextCell = false;
    bool FApplyingWidth = false;
    int FNotifiedRecord = -1;
    int FNotifiedCount = 0;
    int FFocusSignalBlocked = 0;
    bool FKeptSortRestored = false; // a kept layout held a sort order
    QSet<QString> FExpandedGroups;
    QString FTypeAheadText;
    qint64 FTypeAheadTime = 0; // when the last letter was typed, in milliseconds of the program's clock
};
