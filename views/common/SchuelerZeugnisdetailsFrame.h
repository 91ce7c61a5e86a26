#pragma once

#include "model/Feld.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;
class TMarkComboBox;
class TSchueler;

// The report-card entries of one pupil that are not marks of a course: conduct (Verhalten), participation
// (Mitarbeit) and six absence counters, with a check box for a pupil who has no teaching days at all. Each
// change the teacher makes is stored into the pupil through the document's edit path as it is made, so that
// the document, undo and the copy kept for a crash hold it at once; changes of one field typed one after the
// other ("1", "12") are one undo step. Showing a pupil stores nothing.
//
// Only the field the teacher changes is stored, so that merely looking at a pupil never rewrites a value the
// controls cannot show (a mark of another mark type, counters beside a pupil without teaching days).
class TSchuelerZeugnisdetailsFrame : public QWidget {
    Q_OBJECT

public:
    explicit TSchuelerZeugnisdetailsFrame(QWidget* parent = nullptr);
    // Stores a number still being typed, for a host that went without Done.
    ~TSchuelerZeugnisdetailsFrame() override;

    // Forgets the shown pupil, without storing anything; the controls are empty and disabled.
    void Init();
    // Stores a number still being typed for the pupil shown so far and shows `schueler` (none: empty, disabled
    // controls). Showing the pupil already shown does nothing.
    void SetSchueler(TSchueler* schueler);
    // Stores a number still being typed (a counter's text that is not yet taken as its value); the frame stays as
    // it is, with the same pupil.
    void WriteBack();
    // WriteBack; called when the host goes away.
    void Done();

    TSchueler* Schueler() const { return FSchueler; }
    // Puts the keyboard into the control of a pupil field (the check box for a counter it disables).
    void FocusFeld(TFeld feld);

private:
    struct TCounter {
        QLabel* Label = nullptr;
        QSpinBox* Edit = nullptr;
        std::int32_t TSchueler::*Field = nullptr;
        TFeld Feld = TFeld::Unterrichtstage;
    };

    void BuildControls();
    void Fill();
    void ShowCounters(bool none, bool storedNoneAsZero);
    void SetCountersEnabled(bool enabled);
    void NurVerhaltenMitarbeitToggled(bool checked);
    void MarkChanged(TFeld feld, const TMarkComboBox& box);
    void CounterChanged(const TCounter& counter);
    // Stores through the edit path; consecutive changes of the same fields join one undo step.
    void Store(const std::vector<std::pair<TFeld, std::int32_t>>& werte);

    QLabel* lblVerhalten = nullptr;
    TMarkComboBox* cbxVerhalten = nullptr;
    QLabel* lblMitarbeit = nullptr;
    TMarkComboBox* cbxMitarbeit = nullptr;
    QCheckBox* cbxNurVerhaltenMitarbeit = nullptr;
    std::array<TCounter, 6> FCounters{};

    TSchueler* FSchueler = nullptr;
    // The counters shown when the check box was checked for the pupil shown, so that unchecking it brings
    // them back; none when the pupil was shown checked.
    std::optional<std::array<int, 6>> FBeforeChecked;
    int FFilling = 0; // above 0 while the frame sets its controls itself or stores them
    int FHoerer = 0;  // listens to the edit path
};
