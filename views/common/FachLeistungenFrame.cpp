/*
 * Shows one subject's marks as pupil-and-course rows and writes edits back into the courses
 * through Bearbeitung. The host fills FLeistungen with AddLeistung and then binds it to the grid
 * through a fresh TKursDataSource in RefreshLeistungen. The data source translates grid column IDs
 * into TFeld values with FeldOfColumn. ColumnOf does the opposite, because the class variant drops
 * the class column and shifts every later ID. A listener on the edit path repaints the rows when a
 * course changes elsewhere. Refocusing a row refills the mark pick lists for that pupil's class.
 */
#include "FachLeistungenFrame.h"

#include "grid/GridDelegate.h"
#include "grid/GridTreeView.h"
#include "grid/MarkCells.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Translation.h"

#include <QVBoxLayout>

namespace {

using F = TFachLeistungenFrame;

// The column ID of a field: the class variant lacks the class column, and every later ID is one lower there.
int ColumnOfFeld(F::TFeld feld, bool mitKlasse) {
    // Example for the class variant: fNachname (0) keeps ID 0, while fNote1 (8) becomes ID 7,
    // because the class column before it is missing.
    if (mitKlasse || feld < F::fKlasse) {
        return feld;
    }
    return feld == F::fKlasse ? -1 : feld - 1;
}

// The inverse of ColumnOfFeld. A negative or too-high column gives FeldCount, which IsMark rejects
// and the GetValue switch turns into an empty cell.
F::TFeld FeldOfColumn(int column, bool mitKlasse) {
    if (column < 0) {
        return F::FeldCount;
    }
    // In the class variant, column 3 maps to feld 4 (fKursname), since ID 3 no longer means
    // fKlasse.
    const int feld = mitKlasse || column < F::fKlasse ? column : column + 1;
    return feld < F::FeldCount ? static_cast<F::TFeld>(feld) : F::FeldCount;
}

// The seven mark fields, fNote1 to fEndnote2, lie next to each other, so a range test is enough.
bool IsMark(F::TFeld feld) {
    return feld >= F::fNote1 && feld <= F::fEndnote2;
}

} // namespace

// --- Data source -----------------------------------------------------------------------------------------

TFachLeistungenFrame::TKursDataSource::TKursDataSource(const std::vector<std::unique_ptr<TSchuelerKurs>>& leistungen,
                                                       bool mitKlasse)
    : FLeistungen(leistungen), FMitKlasse(mitKlasse) {}

int TFachLeistungenFrame::TKursDataSource::GetRecordCount() const {
    return static_cast<int>(FLeistungen.size());
}

TCellValue TFachLeistungenFrame::TKursDataSource::GetValue(int record, int column) const {
    const TSchuelerKurs& leistung = *FLeistungen[static_cast<std::size_t>(record)];
    const TSchueler& schueler = *leistung.Schueler;
    const TKurs& kurs = *leistung.Kurs;
    // Only Anzeigename, the marks and the class lookup go beyond reading a field. Any unknown
    // column falls through to an empty value.
    const TFeld feld = FeldOfColumn(column, FMitKlasse);
    if (IsMark(feld)) {
        // The mark's index within the course is its offset from fNote1, from 0 for Note 1 to 6 for
        // Endnote 2. TMarkCells::Shown turns the stored mark into a cell using the document's mark
        // table.
        return TMarkCells::Shown(NotaroDatei->Noten, kurs.NoteAt(feld - fNote1));
    }
    switch (feld) {
    case fNachname:
        return TCellValue::Text(schueler.Nachname);
    case fVorname:
        return TCellValue::Text(schueler.Vorname);
    case fGeburtsdatum:
        return TCellValue::Date(schueler.Geburtsdatum);
    case fKlasse: {
        // A pupil whose class is missing from the file shows no class rather than failing.
        const TKlasse* klasse = TMarkCells::KlasseOf(NotaroDatei->Klassen, schueler);
        return klasse != nullptr ? TCellValue::Text(klasse->Name) : TCellValue::Null();
    }
    case fKursname:
        return TCellValue::Text(kurs.Anzeigename());
    case fUnterrichtsart:
        return TCellValue::Text(kurs.Unterrichtsart);
    case fFachstatus:
        return TCellValue::Text(kurs.Fachstatus);
    case fSchwerpunkt:
        return TCellValue::Text(kurs.Schwerpunkt);
    case fMerkmal:
        return TCellValue::Text(kurs.Merkmal);
    default:
        return {};
    }
}

// Only the mark columns and Merkmal write anything. Each write goes through
// Bearbeitung().SetzeKurs so that the edit path and its listeners see the change.
void TFachLeistungenFrame::TKursDataSource::SetValue(int record, int column, const TCellValue& value) {
    const TSchuelerKurs& leistung = *FLeistungen[static_cast<std::size_t>(record)];
    TKurs& kurs = *leistung.Kurs;
    const TFeld feld = FeldOfColumn(column, FMitKlasse);
    // The offset from fNote1 doubles as the model's ::TFeld. FocusKurs relies on the same mapping
    // in the other direction. The typed text is resolved against the row pupil's class, which may
    // be missing.
    if (IsMark(feld)) {
        const TKlasse* klasse = TMarkCells::KlasseOf(NotaroDatei->Klassen, *leistung.Schueler);
        Bearbeitung().SetzeKurs(*leistung.Schueler, kurs, static_cast<::TFeld>(feld - fNote1),
                                TMarkCells::ToStore(NotaroDatei->Noten, klasse, value, *leistung.Schueler, kurs));
    } else if (feld == fMerkmal) {
        // Merkmal is stored as typed text, with no check against a table.
        Bearbeitung().SetzeKurs(*leistung.Schueler, kurs, ::TFeld::Merkmal, AnsiString(value.ToText()));
    }
    // any other column is not editable here
}

// --- Frame -----------------------------------------------------------------------------------------------

TFachLeistungenFrame::TFachLeistungenFrame(QWidget* parent)
    : TFachLeistungenFrame(parent, false, QStringLiteral("FachLeistungen")) {}

// grdLeistungen is declared before FLayoutSaver, so the grid already exists when the saver is
// built around it.
TFachLeistungenFrame::TFachLeistungenFrame(QWidget* parent, bool mitKlasse, const QString& layoutSection)
    : QWidget(parent), FMitKlasse(mitKlasse), grdLeistungen(new TNotaroGrid(this)),
      FLayoutSaver(*grdLeistungen, layoutSection) {
    setObjectName(QStringLiteral("frmFachLeistungen"));
    grdLeistungen->setObjectName(QStringLiteral("grdLeistungen"));
    grdLeistungen->View()->setObjectName(QStringLiteral("grdLeistungenView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdLeistungen);
    setFocusProxy(grdLeistungen);

    // Only the all-classes variant shows the group-by box, which matches the groupable columns
    // that AddColumns sets up.
    grdLeistungen->SetGroupByBoxVisible(mitKlasse);
    grdLeistungen->SetHeaderHeight(36);
    grdLeistungen->SetEnterMovesToNextCell(true);
    AddColumns();
    // Runs after AddColumns, so the saved layout has columns to apply to.
    FLayoutSaver.Load();
    connect(grdLeistungen, &TNotaroGrid::FocusedRecordChanged, this,
            &TFachLeistungenFrame::grdLeistungenViewFocusedRecordChanged);
    // A course changed elsewhere (another view's grid, undo): the rows show the new values. The visible rows are
    // read again only when painted, so this costs nothing while the grid is hidden.
    FHoerer = Bearbeitung().HoereAenderungen([this](const TBearbeitungsZiel& ziel) {
        // Changes that name no course are ignored, and so is every change while no rows are shown.
        if (ziel.Kurs != nullptr && !FLeistungen.empty()) {
            grdLeistungen->View()->viewport()->update();
        }
    });
}

// Steps that each need the frame or grid still alive. The listener goes first, so its lambda,
// which captures this, can no longer run. The layout is saved while the child grid still exists.
// The grid's signals are cut so they no longer reach this frame.
TFachLeistungenFrame::~TFachLeistungenFrame() {
    Bearbeitung().Entferne(FHoerer);
    FLayoutSaver.Save();
    grdLeistungen->disconnect(this);
    FDataSource.reset();
}

void TFachLeistungenFrame::AddColumns() {
    // Without a group-by box there would be no way back out of a grouping: the class variant groups nothing.
    const bool groupable = FMitKlasse;
    const auto text = [&](const char* name, const QString& caption, int width, int minWidth = 20) {
        grdLeistungen->AddColumn({.ObjectName = QString::fromLatin1(name),
                                  .Caption = caption,
                                  .Groupable = groupable,
                                  .Width = width,
                                  .MinWidth = minWidth});
    };
    // The course-description columns can be neither focused nor sorted here, and they keep a fixed
    // width of 80.
    const auto course = [&](const char* name, const QString& caption) {
        grdLeistungen->AddColumn({.ObjectName = QString::fromLatin1(name),
                                  .Caption = caption,
                                  .Focusable = false,
                                  .Sortable = false,
                                  .Groupable = groupable,
                                  .Width = 80,
                                  .FixedWidth = true});
    };
    // Mark columns are edited through a pick list that FillNotenItems fills. They are never
    // groupable, whatever the variant.
    const auto mark = [&](const char* name, const QString& caption) {
        grdLeistungen->AddColumn({.ObjectName = QString::fromLatin1(name),
                                  .Caption = caption,
                                  .Editor = TGridEditorKind::PickList,
                                  .Editable = true,
                                  .Sortable = false,
                                  .Groupable = false,
                                  .Width = 80, // room for a caption such as "Zeugnisnote"
                                  .MinWidth = 64,
                                  .FixedWidth = true,
                                  .CellAlignment = Qt::AlignCenter,
                                  .HeaderAlignment = Qt::AlignCenter});
    };
    // The order of the AddColumn calls sets the column IDs and must follow TFeld. The Klasse
    // column is added only in the all-classes variant.
    text("grdLeistungenSchuelerNachname", N_("Nachname"), 100);
    text("grdLeistungenSchuelerVorname", N_("Vorname"), 100, 64);
    grdLeistungen->AddColumn({.ObjectName = QStringLiteral("grdLeistungenGeburtsdatum"),
                              .Caption = N_("Geb.Datum"),
                              .Editor = TGridEditorKind::Date,
                              .Groupable = groupable,
                              .Width = 80});
    if (FMitKlasse) {
        text("grdLeistungenKlasse", N_("Klasse"), 60);
    }
    text("grdLeistungenKursname", N_("Fach"), 100);
    course("grdLeistungenUnterrichtsart", N_("Unterrichtsart"));
    course("grdLeistungenFachstatus", N_("Fachstatus"));
    course("grdLeistungenSchwerpunkt", N_("Schwerpunkt"));
    mark("grdLeistungenNote1", N_("Schriftl. Note 1"));
    mark("grdLeistungenNote2", N_("Schriftl. Note 2"));
    mark("grdLeistungenNote3", N_("Schriftl. Note 3"));
    mark("grdLeistungenNote4", N_("Schriftl. Note 4"));
    mark("grdLeistungenNote5", N_("Schriftl. Note 5"));
    mark("grdLeistungenEndnote1", N_("Endnote 1"));
    mark("grdLeistungenEndnote2", N_("Endnote 2"));
    // Merkmal starts read-only, and Init then applies the document's MerkmalEditierbar.
    grdLeistungen->AddColumn({.ObjectName = QStringLiteral("grdLeistungenMerkmal"),
                              .Caption = N_("Merkmal"),
                              .Editable = false,
                              .Groupable = groupable,
                              .Width = 100,
                              .FixedWidth = true});
}

int TFachLeistungenFrame::ColumnOf(TFeld feld) const {
    return ColumnOfFeld(feld, FMitKlasse);
}

void TFachLeistungenFrame::Init() {
    // The built captions are captured only on the first call, before any document caption replaces
    // them. A later Init whose setting has an empty caption therefore restores the built one, not
    // the previous document's.
    if (FDefaultCaptions.empty()) {
        for (int id = 0; id < grdLeistungen->ColumnCount(); ++id) {
            FDefaultCaptions.push_back(grdLeistungen->Column(id).Caption());
        }
    }
    const TVisibleCols& cols = NotaroDatei->VisibleCols;
    const struct {
        TFeld Feld;
        const TVisibleCol& Setting;
    } governed[] = {
        {fUnterrichtsart, cols.Unterrichtsart},
        {fFachstatus, cols.Fachstatus},
        {fSchwerpunkt, cols.Schwerpunkt},
        {fNote1, cols.Note1},
        {fNote2, cols.Note2},
        {fNote3, cols.Note3},
        {fNote4, cols.Note4},
        {fNote5, cols.Note5},
        {fEndnote1, cols.Endnote1},
        {fEndnote2, cols.Endnote2},
        {fMerkmal, cols.Merkmal},
    };
    grdLeistungen->BeginUpdate();
    // The class column is not among the governed fields, so ColumnOf never returns -1 here.
    // BeginUpdate and EndUpdate group the changes into one update.
    for (const auto& [feld, setting] : governed) {
        const int id = ColumnOf(feld);
        TGridColumn& column = grdLeistungen->Column(id);
        column.SetVisible(setting.Visible);
        column.SetCaption(setting.Caption.empty() ? FDefaultCaptions[static_cast<std::size_t>(id)]
                                                  : AnsiToQString(setting.Caption));
    }
    grdLeistungen->Column(ColumnOf(fMerkmal)).SetEditable(NotaroDatei->MerkmalEditierbar);
    grdLeistungen->EndUpdate();
}

void TFachLeistungenFrame::Done() {
    ClearLeistungen();
}

void TFachLeistungenFrame::ClearLeistungen() {
    // The open edit is stored while its row still exists. Its result is not looked at here.
    CommitEdit();
    // A focused column of -1 (none) leaves the remembered column as it was.
    if (const int column = grdLeistungen->FocusedColumn(); column >= 0) {
        FColumn = column;
    }
    // The grid lets go of the rows before they go, so that nothing can paint a freed pair.
    grdLeistungen->SetDataSource(nullptr);
    FDataSource.reset();
    FLeistungen.clear();
}

void TFachLeistungenFrame::AddLeistung(TSchueler* schueler, TKurs* kurs) {
    FLeistungen.push_back(std::make_unique<TSchuelerKurs>(TSchuelerKurs{schueler, kurs}));
}

void TFachLeistungenFrame::RefreshLeistungen() {
    CommitEdit();
    if (const int column = grdLeistungen->FocusedColumn(); column >= 0) {
        FColumn = column;
    }
    // The new source is bound before the old one is released, so the grid never points at a freed
    // source.
    auto source = std::make_unique<TKursDataSource>(FLeistungen, FMitKlasse);
    grdLeistungen->SetDataSource(source.get());
    FDataSource = std::move(source); // the old source goes only now, already unbound
    // The cursor stays in its column from subject to subject, so that the marks go in one after the other.
    grdLeistungen->SetFocusedColumn(FColumn >= 0 ? FColumn : ColumnOf(fNote1));
}

TSchueler* TFachLeistungenFrame::FocusedSchueler() const {
    // Also asked while a new source is being bound, before the frame holds it: the rows are those of FLeistungen.
    const int record = grdLeistungen->FocusedRecordIndex();
    if (record < 0 || record >= LeistungenCount()) {
        return nullptr;
    }
    return FLeistungen[static_cast<std::size_t>(record)]->Schueler;
}

void TFachLeistungenFrame::FillNotenItems() {
    std::vector<TGridPickItem> items;
    // With no focused row the list stays empty, so all seven mark columns lose their choices.
    if (const TSchueler* schueler = FocusedSchueler()) {
        items = TMarkCells::PickItems(NotaroDatei->Noten, TMarkCells::KlasseOf(NotaroDatei->Klassen, *schueler));
    }
    grdLeistungen->BeginUpdate();
    for (int feld = fNote1; feld <= fEndnote2; ++feld) {
        grdLeistungen->Column(ColumnOf(static_cast<TFeld>(feld))).SetPickItems(items);
    }
    grdLeistungen->EndUpdate();
}

bool TFachLeistungenFrame::CommitEdit() {
    return grdLeistungen->CommitEdit();
}

// A linear search for the first row whose course is `kurs`. The row is focused even when `feld`
// names neither a mark nor Merkmal; the column then stays where it was and the result is still
// true.
bool TFachLeistungenFrame::FocusKurs(const TKurs* kurs, ::TFeld feld) {
    for (std::size_t i = 0; i < FLeistungen.size(); ++i) {
        if (FLeistungen[i]->Kurs == kurs) {
            grdLeistungen->SetFocusedRecordIndex(static_cast<int>(i));
            if (feld <= ::TFeld::Endnote2) {
                // The reverse of the mapping in SetValue: the model's mark field plus fNote1 gives
                // the frame's TFeld.
                grdLeistungen->SetFocusedColumn(ColumnOf(static_cast<TFeld>(fNote1 + static_cast<int>(feld))));
            } else if (feld == ::TFeld::Merkmal) {
                grdLeistungen->SetFocusedColumn(ColumnOf(fMerkmal));
            }
            grdLeistungen->View()->setFocus();
            return true;
        }
    }
    return false;
}

void TFachLeistungenFrame::grdLeistungenViewFocusedRecordChanged() {
    // A new row may belong to a pupil of another class, and the mark choices depend on the class.
    FillNotenItems();
}

// --- All classes -----------------------------------------------------------------------------------------

TFaecherFachLeistungenFrame::TFaecherFachLeistungenFrame(QWidget* parent)
    : TFachLeistungenFrame(parent, true, QStringLiteral("FaecherLeistungen")) {
    // The all-classes variant keeps its grid layout under its own section, "FaecherLeistungen".
    setObjectName(QStringLiteral("frmFaecherFachLeistungen"));
}
