#pragma once

#include "grid/GridDataSource.h"
#include "grid/GridLayoutSaver.h"
#include "model/Feld.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TKurs;
class TNotaroGrid;
class TSchueler;

// One row of a subject's marks: a pupil and one of the pupil's courses, both the document's.
struct TSchuelerKurs {
    TSchueler* Schueler = nullptr;
    TKurs* Kurs = nullptr;
};

// The marks of one subject: one row per pupil and course, in which the teacher enters the marks and the
// Merkmal of a whole group in one table. The hosting matrix decides the rows (ClearLeistungen, AddLeistung for
// each, RefreshLeistungen); edits go into the courses through the document's edit path (Bearbeitung). Each row's
// marks follow the pupil's class: its pick lists (refilled whenever another row is focused) and what a typed
// text stores. Which columns show, their captions and whether Merkmal can be edited come from the document.
//
// This is the class variant, for the pupils of one class; TFaecherFachLeistungenFrame is the one for all
// classes. The host calls Init once, then any number of times the three calls above, and Done at the end.
class TFachLeistungenFrame : public QWidget {
    Q_OBJECT

public:
    // The grid's fields; the column ID of each depends on the variant (ColumnOf).
    enum TFeld {
        fNachname,
        fVorname,
        fGeburtsdatum,
        fKlasse, // the all-classes variant only
        fKursname,
        fUnterrichtsart,
        fFachstatus,
        fSchwerpunkt,
        fNote1,
        fNote2,
        fNote3,
        fNote4,
        fNote5,
        fEndnote1,
        fEndnote2,
        fMerkmal,
        FeldCount
    };

    // The pairs behind the grid, record index i addressing the i-th. Edits of the marks and Merkmal go into the
    // course; a mark text is resolved for the class of the row's pupil. Owns neither the list nor the pairs.
    class TKursDataSource : public TGridDataSource {
    public:
        TKursDataSource(const std::vector<std::unique_ptr<TSchuelerKurs>>& leistungen, bool mitKlasse);

        int GetRecordCount() const override;
        TCellValue GetValue(int record, int column) const override;
        // A mark text that is not a mark of the row's class leaves the mark as it was and raises EConvertError
        // with a message for the user. Every stored edit sets the document's Geaendert, also when the value was
        // the same.
        void SetValue(int record, int column, const TCellValue& value) override;

    private:
        const std::vector<std::unique_ptr<TSchuelerKurs>>& FLeistungen;
        bool FMitKlasse;
    };

    explicit TFachLeistungenFrame(QWidget* parent = nullptr);
    ~TFachLeistungenFrame() override;

    // Applies the document's column settings: visibility and captions, editability of Merkmal.
    void Init();
    // Stores an open edit and lets go of every row.
    void Done();

    // Removes every row, after storing an open edit; the grid shows none until RefreshLeistungen.
    void ClearLeistungen();
    // Appends a row for the pupil and one of the pupil's courses.
    void AddLeistung(TSchueler* schueler, TKurs* kurs);
    // Shows the rows as they now stand, through a new data source.
    void RefreshLeistungen();
    // The pupil of the focused row, or none.
    TSchueler* FocusedSchueler() const;
    // Refills the pick lists of the seven mark columns with the marks the focused row's class may be given;
    // empty when no row is focused. One repaint.
    void FillNotenItems();
    // Stores an edit still open in the grid. The host calls it before the document is written. False when the
    // text was refused (the teacher was told, the keyboard is back in the cell).
    bool CommitEdit();
    // Focuses the row of `kurs` and the cell of `feld` (a mark or Merkmal); false when no row shows that course.
    bool FocusKurs(const TKurs* kurs, ::TFeld feld);

    // The column ID of a field in this variant; -1 for the class column in the class variant.
    int ColumnOf(TFeld feld) const;
    int LeistungenCount() const { return static_cast<int>(FLeistungen.size()); }
    const TSchuelerKurs& Leistung(int record) const { return *FLeistungen.at(static_cast<std::size_t>(record)); }
    // The marks grid, for the list export and the host's settings.
    TNotaroGrid* Grid() const { return grdLeistungen; }

protected:
    // `mitKlasse`: the all-classes variant, with the class column and the group-by box.
    TFachLeistungenFrame(QWidget* parent, bool mitKlasse, const QString& layoutSection);

private:
    void AddColumns();
    void grdLeistungenViewFocusedRecordChanged();

    bool FMitKlasse;
    TNotaroGrid* grdLeistungen = nullptr;
    std::vector<std::unique_ptr<TSchuelerKurs>> FLeistungen;
    std::unique_ptr<TKursDataSource> FDataSource;
    int FHoerer = 0;  // listens to the edit path
    int FColumn = -1; // the column the cursor was last in, kept from one list of rows to the next
    TGridLayoutSaver FLayoutSaver;
    // The captions as built (and translated), for entries of the document's settings without a caption.
    std::vector<QString> FDefaultCaptions;
};

// The subject's marks across all classes: the class variant with the column "Klasse" and the group-by box, so
// that the teacher can group the rows, for instance by class.
class TFaecherFachLeistungenFrame : public TFachLeistungenFrame {
    Q_OBJECT

public:
    explicit TFaecherFachLeistungenFrame(QWidget* parent = nullptr);
};
