#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class TGridLayoutSaver;
class TNotaroGrid;
class TSchueler;
class TSchuelerDataSource;

// The page " Auswahl " of the pupils view: every pupil of the document in one list that the teacher sorts and
// groups as needed (by class, say) to pick the pupil whose report card to work on. The list's layout is kept
// in the settings section "SchuelerAuswahlfenster".
class TSchuelerAuswahlFrame : public QWidget {
    Q_OBJECT

public:
    explicit TSchuelerAuswahlFrame(QWidget* parent);
    ~TSchuelerAuswahlFrame() override;

    // Binds the list to the document's pupils.
    void Init();
    // Unbinds it.
    void Done();

    TNotaroGrid* Grid() const { return grdSchuelerView; }
    // The pupil of the focused row, none when no pupil row is focused.
    TSchueler* FocusedSchueler() const;
    // Focuses the row of `schueler` (opening its group); false when it is not in the list.
    bool FocusSchueler(const TSchueler* schueler);

Q_SIGNALS:
    // The teacher chose the focused pupil to work on: a double click or Enter on a pupil's row, or a double
    // click on an empty list.
    void Chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DoubleClicked(int record);

    QLabel* lblHeader;
    TNotaroGrid* grdSchuelerView;
    std::unique_ptr<TSchuelerDataSource> FDataSource;
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;
};
