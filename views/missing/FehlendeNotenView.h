#pragma once

#include "FehlendeNotenDataSource.h"

#include "ui/View.h"

#include <array>
#include <memory>
#include <vector>

class QLabel;
class TGridLayoutSaver;
class THeaderStrip;
class TNotaroGrid;

// The view "Fehlende Noten" (F6): every mark still to be entered, by the rule the welcome view counts them with,
// one row per mark with the class, the pupil, the subject and the mark column as the document names it. The list
// is grouped by class until the teacher sorts and groups it otherwise, and can be exported. Enter or a double click
// on a row asks to go to that very mark (NoteGewaehlt), where the main window lets the teacher type it. The list
// is built when the view is shown; since the view edits nothing it stays true while it is shown. When nothing is
// missing it says "Alle Noten eingegeben". The list's layout is kept in the settings section "FehlendeNoten".
class TFehlendeNotenView : public TView {
    Q_OBJECT

public:
    using TSpalte = TFehlendeNotenDataSource::TSpalte;

    explicit TFehlendeNotenView(QWidget* workspace);
    ~TFehlendeNotenView() override;

    // The rows, in document order: the records of the list.
    const std::vector<TFehlendeNote>& FehlendeNoten() const { return FNoten; }
    TNotaroGrid* Grid() const { return grdFehlendeNoten; }
    THeaderStrip* Header() const { return FHeader; }
    // "Alle Noten eingegeben", shown instead of the list when nothing is missing.
    QLabel* LeerLabel() const { return lblAlleEingegeben; }

    // The mark of the focused row is chosen, as Enter does; nothing when no mark's row is focused.
    void NoteWaehlen();
    // The list opens where the teacher last chose a mark (after the mark was entered, at the one after it) until
    // this is called; then at its first mark. For another document.
    static void VergissLetzteWahl();

    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnExcelExportClick();

Q_SIGNALS:
    // The teacher chose a missing mark to enter (also told as MarkRequested). Handlers that replace this view
    // must do so only after the signal has returned.
    void NoteGewaehlt(const TOffeneNote& note);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void BuildListe();

    THeaderStrip* FHeader;
    TNotaroGrid* grdFehlendeNoten;
    QLabel* lblAlleEingegeben;
    bool FErstesZeigen = true;
    std::vector<TFehlendeNote> FNoten;
    std::array<TCellValue, TKurs::NotenAnzahl> FSpalten;
    std::unique_ptr<TFehlendeNotenDataSource> FDataSource;
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;
};
