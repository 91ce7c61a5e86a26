/*
 * Builds and drives the marks grid for one pupil. The constructor adds the columns, loads the
 * saved layout and subscribes to the edit path. Init applies the open document's column
 * visibility, captions and editability. SetSchueler swaps in a new TKursDataSource over the
 * pupil's courses and refills the mark pick lists for the pupil's class. A Bearbeitung listener
 * repaints the grid when another view changes a course of the shown pupil, and the destructor
 * unsubscribes before saving the layout. The TKursDataSource ids index both the grid's columns and
 * FDefaultCaptions, so the order in AddColumns has to match those ids.
 */
#include "SchuelerLeistungenFrame.h"

#include "grid/GridDelegate.h"
#include "grid/GridTreeView.h"
#include "grid/MarkCells.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Translation.h"

#include <QVBoxLayout>

#include <optional>

namespace {

using C = TKursDataSource;

// Positions are compared as numbers, so that 2 comes before 10; what is no number comes first.
int ComparePositions(const TCellValue& a, const TCellValue& b) {
    // Each cell goes through its text, so a position held as a number and one held as text compare
    // alike; ToInteger gives no value for text that is no integer.
    const std::optional<std::int64_t> x = TCellValue::Text(a.ToText()).ToInteger();
    const std::optional<std::int64_t> y = TCellValue::Text(b.ToText()).ToInteger();
    // Example: x has no value and y is 3, so 0 - 1 = -1 and the non-number sorts first. When both
    // have no value the result is 0 and they count as equal.
    if (!x || !y) {
        return (x ? 1 : 0) - (y ? 1 : 0);
    }
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

} // namespace

QString TSchuelerLeistungenFrame::DefaultLayoutSection() {
    return QStringLiteral("SchuelerAuswahlfenster");
}

// grdLeistungen is declared before FLayoutSaver, so the grid already exists when the saver is
// bound to it here.
TSchuelerLeistungenFrame::TSchuelerLeistungenFrame(QWidget* parent, const QString& layoutSection)
    : QWidget(parent), grdLeistungen(new TNotaroGrid(this)), FLayoutSaver(*grdLeistungen, layoutSection) {
    setObjectName(QStringLiteral("frmSchuelerLeistungen"));
    grdLeistungen->setObjectName(QStringLiteral("grdLeistungen"));
    grdLeistungen->View()->setObjectName(QStringLiteral("grdLeistungenView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdLeistungen);
    // Focusing the frame hands the keyboard to the grid.
    setFocusProxy(grdLeistungen);

    grdLeistungen->SetGroupByBoxVisible(false);
    grdLeistungen->SetHeaderHeight(36);
    grdLeistungen->SetEnterMovesToNextCell(true);
    AddColumns();
    grdLeistungen->Column(C::Position).SetCompare(ComparePositions);
    // Load runs after the columns and the Position compare function exist, so the saved layout has
    // real columns to apply to.
    FLayoutSaver.Load();
    // A course of the shown pupil changed elsewhere (another view's grid, undo): its row shows the new value.
    FHoerer = Bearbeitung().HoereAenderungen([this](const TBearbeitungsZiel& ziel) {
        // Only targets that name a course count; changes to the pupil's remarks or details leave
        // this grid alone. A repaint is enough, and the data source is not rebuilt, so the row
        // order and focus stay.
        if (ziel.Schueler == FSchueler && ziel.Kurs != nullptr) {
            grdLeistungen->View()->viewport()->update();
        }
    });
}

TSchuelerLeistungenFrame::~TSchuelerLeistungenFrame() {
    // The listener captures this, so it is removed before anything else is torn down.
    Bearbeitung().Entferne(FHoerer);
    FLayoutSaver.Save();
    FDataSource.reset();
}

void TSchuelerLeistungenFrame::AddColumns() {
    // Nothing can be grouped: without a group-by box there would be no way back out of a grouping.
    const auto text = [&](const char* name, const QString& caption, int width, bool focusable = true) {
        grdLeistungen->AddColumn({.ObjectName = QString::fromLatin1(name),
                                  .Caption = caption,
                                  .Focusable = focusable,
                                  .Groupable = false,
                                  .Width = width});
    };
    // Mark columns are edited through a pick list that FillNotenItems fills per pupil, and they
    // cannot be sorted.
    const auto mark = [&](const char* name, const QString& caption) {
        grdLeistungen->AddColumn({.ObjectName = QString::fromLatin1(name),
                                  .Caption = caption,
                                  .Editor = TGridEditorKind::PickList,
                                  .Editable = true,
                                  .Sortable = false,
                                  .Groupable = false,
                                  .Width = 80,
                                  .CellAlignment = Qt::AlignCenter,
                                  .HeaderAlignment = Qt::AlignCenter});
    };
    text("grdLeistungenName", N_("Name"), 170);
    // Position is built read-only; Init makes it editable when the document allows it.
    grdLeistungen->AddColumn({.ObjectName = QStringLiteral("grdLeistungenPosition"),
                              .Caption = N_("Position"),
                              .Editor = TGridEditorKind::SpinEdit,
                              .Editable = false,
                              .Groupable = false,
                              .Width = 64,
                              .CellAlignment = Qt::AlignRight | Qt::AlignVCenter});
    text("grdLeistungenUnterrichtsart", N_("Unterrichtsart"), 90, false);
    text("grdLeistungenFachstatus", N_("Fachstatus"), 80, false);
    text("grdLeistungenSchwerpunkt", N_("Schwerpunkt"), 90, false);
    mark("grdLeistungenNote1", N_("  "));
    mark("grdLeistungenNote2", N_("Schriftl. Note 2"));
    mark("grdLeistungenNote3", N_("Schriftl. Note 3"));
    mark("grdLeistungenNote4", N_("Schriftl. Note 4"));
    mark("grdLeistungenNote5", N_("Schriftl. Note 5"));
    mark("grdLeistungenEndnote1", N_("Endnote"));
    mark("grdLeistungenEndnote2", N_("Endnote (Gesamt)"));
    // Merkmal also starts read-only until Init applies MerkmalEditierbar.
    grdLeistungen->AddColumn({.ObjectName = QStringLiteral("grdLeistungenMerkmal"),
                              .Caption = N_("Merkmal"),
                              .Editable = false,
                              .Groupable = false,
                              .Width = 90});
    text("grdLeistungenTutor", N_("Tutor"), 110, false);
    text("grdLeistungenFachlehrer", N_("Lehrer"), 110, false);
}

void TSchuelerLeistungenFrame::Init() {
    // The captions are taken once, before any document setting has replaced them. A later Init for
    // another document therefore still falls back to the captions as built.
    if (FDefaultCaptions.empty()) {
        for (int id = 0; id < grdLeistungen->ColumnCount(); ++id) {
            FDefaultCaptions.push_back(grdLeistungen->Column(id).Caption());
        }
    }
    const TVisibleCols& cols = NotaroDatei->VisibleCols;
    // The Name column is not listed, so no document setting hides or renames it.
    const struct {
        int Column;
        const TVisibleCol& Setting;
    } governed[] = {
        {C::Position, cols.Position},     {C::Unterrichtsart, cols.Unterrichtsart},
        {C::Fachstatus, cols.Fachstatus}, {C::Schwerpunkt, cols.Schwerpunkt},
        {C::Note1, cols.Note1},           {C::Note2, cols.Note2},
        {C::Note3, cols.Note3},           {C::Note4, cols.Note4},
        {C::Note5, cols.Note5},           {C::Endnote1, cols.Endnote1},
        {C::Endnote2, cols.Endnote2},     {C::Merkmal, cols.Merkmal},
        {C::Tutor, cols.Tutor},           {C::Fachlehrer, cols.Fachlehrer},
    };
    grdLeistungen->BeginUpdate();
    for (const auto& [id, setting] : governed) {
        TGridColumn& column = grdLeistungen->Column(id);
        column.SetVisible(setting.Visible);
        // An empty caption in the settings means the default: an empty Tutor caption brings back
        // "Tutor" as built and translated.
        column.SetCaption(setting.Caption.empty() ? FDefaultCaptions[static_cast<std::size_t>(id)]
                                                  : AnsiToQString(setting.Caption));
    }
    grdLeistungen->Column(C::Merkmal).SetEditable(NotaroDatei->MerkmalEditierbar);
    grdLeistungen->Column(C::Position).SetEditable(NotaroDatei->PositionEditierbar);
    grdLeistungen->EndUpdate();
}

void TSchuelerLeistungenFrame::SetSchueler(TSchueler* schueler) {
    // The open edit is stored into the pupil shown so far, while FSchueler still points to it.
    CommitEdit();
    // The column is read before the data source changes. When no column is focused, the first mark
    // column on screen is used instead.
    const int focused = grdLeistungen->FocusedColumn();
    const int column = focused >= 0 ? focused : FirstEntryColumn();
    FSchueler = schueler;
    grdLeistungen->BeginUpdate();
    // FillNotenItems reads FSchueler, so it runs after the assignment.
    FillNotenItems();
    std::unique_ptr<TKursDataSource> source;
    if (schueler != nullptr) {
        source = std::make_unique<TKursDataSource>(schueler->Kurse, *schueler);
    }
    grdLeistungen->SetDataSource(source.get());
    FDataSource = std::move(source); // the old source goes only now, already unbound
    grdLeistungen->EndUpdate();
    // The cursor stays in its column from pupil to pupil, so that a class's marks go in one after the other.
    grdLeistungen->SetFocusedColumn(column);
}

bool TSchuelerLeistungenFrame::CommitEdit() {
    return grdLeistungen->CommitEdit();
}

void TSchuelerLeistungenFrame::Done() {
    // As in SetSchueler, the grid is unbound before its source is destroyed.
    CommitEdit();
    grdLeistungen->SetDataSource(nullptr);
    FDataSource.reset();
    FSchueler = nullptr;
}

void TSchuelerLeistungenFrame::FillNotenItems() {
    std::vector<TGridPickItem> items;
    if (FSchueler != nullptr) {
        items = TMarkCells::PickItems(NotaroDatei->Noten, TMarkCells::KlasseOf(NotaroDatei->Klassen, *FSchueler));
    }
    grdLeistungen->BeginUpdate();
    // Note1 through Endnote2 are the seven mark columns, with consecutive ids. Without a pupil
    // each of them gets an empty list.
    for (int id = C::Note1; id <= C::Endnote2; ++id) {
        grdLeistungen->Column(id).SetPickItems(items);
    }
    grdLeistungen->EndUpdate();
}

int TSchuelerLeistungenFrame::FirstEntryColumn() const {
    // The first id in the shown order that lies in the mark range wins.
    for (const int id : grdLeistungen->View()->ShownColumns()) {
        if (id >= C::Note1 && id <= C::Endnote2) {
            return id;
        }
    }
    return -1;
}

bool TSchuelerLeistungenFrame::FocusKurs(const TKurs* kurs, TFeld feld) {
    // The course's index in Kurse is used as the grid row. It is -1 when the course is not among
    // them or no pupil is shown.
    const int record = FSchueler != nullptr ? FSchueler->Kurse.IndexOf(kurs) : -1;
    if (record < 0) {
        return false;
    }
    // The field's value is an offset from Note1, so a field with value 2 lands on Note3. Position
    // and Merkmal are not mark columns and are mapped by name below.
    int column = C::Note1 + static_cast<int>(feld);
    if (feld == TFeld::Position) {
        column = C::Position;
    } else if (feld == TFeld::Merkmal) {
        column = C::Merkmal;
    }
    grdLeistungen->SetFocusedRecordIndex(record);
    grdLeistungen->SetFocusedColumn(column);
    grdLeistungen->View()->setFocus();
    return true;
}
