#pragma once

#include "model/Feld.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QSpinBox;
class TMarkComboBox;
class TSchueler;

// The report-card entries of one pupil that are not marks of a course: conduct (Verhalten), participation
// (Mitarbeit) and six absence counters, with a check box for a pupil who has no teaching days at all. Unlike
// the grids, the frame holds what the teacher enters until WriteBack stores it into the pupil: when another
// pupil is shown, in Done, and through the host before every save (and before an undo), as one step of the
// document's edit path. Every change the user makes marks the document modified at once; showing a pupil does not.
//
// WriteBack stores only what the user changed since the pupil was shown, so that merely looking at a pupil
// never rewrites a value the controls cannot show (a mark of another mark type, counters beside a pupil
// without teaching days).
class TSchuelerZeugnisdetailsFrame : public QWidget {
    Q_OBJECT

public:
    explicit TSchuelerZeugnisdetailsFrame(QWidget* parent = nullptr);
    // Stores changes still pending, for a host that went without Done.
    ~TSchuelerZeugnisdetailsFrame() override;

    // Forgets the shown pupil, without storing anything; the controls are empty and disabled.
    void Init();
    // Stores the changes made for the pupil shown so far and shows `schueler` (none: empty, disabled controls).
    // Showing the pupil already shown does nothing.
    void SetSchueler(TSchueler* schueler);
    // Stores the user's changes into the shown pupil; the frame stays as it is, with the same pupil.
    void WriteBack();
    // WriteBack; called when the host goes away.
    void Done();

    TSchueler* Schueler() const { return FSchueler; }
    // Puts the keyboard into the control of a pupil field (the check box for a counter it disables).
    void FocusFeld(TFeld feld);
    // Whether the user changed something that WriteBack has not stored yet.
    bool Pending() const { return FVerhaltenChanged || FMitarbeitChanged || FZaehlerChanged; }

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
    void UserChanged(bool& changed);

    QLabel* lblVerhalten = nullptr;
    TMarkComboBox* cbxVerhalten = nullptr;
    QLabel* lblMitarbeit = nullptr;
    TMarkComboBox* cbxMitarbeit = nullptr;
    QCheckBox* cbxNurVerhaltenMitarbeit = nullptr;
    std::array<TCounter, 6> FCounters{};

    TSchueler* FSchueler = nullptr;
    int FFilling = 0; // above 0 while the frame sets its controls itself or stores them
    int FHoerer = 0;  // listens to the edit path
    bool FVerhaltenChanged = false;
    bool FMitarbeitChanged = false;
    bool FZaehlerChanged = false; // the six counters and the check box
};
