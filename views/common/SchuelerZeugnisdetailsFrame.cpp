/*
 * Edits the report-card details of one pupil: two mark boxes for Verhalten and Mitarbeit, six
 * counters for teaching days and absences, and a check box that marks the pupil as having none of
 * the counters. Each user change is written at once through Bearbeitung().SetzeSchueler. FFilling
 * counts the frame's own updates of the controls, so that those neither write back nor make the
 * edit-path listener refill. SetSchueler takes in a number still being typed for the pupil shown
 * so far before Fill loads the new one. The listener refills the controls when the edit path
 * reports a change to one of these fields of the shown pupil.
 */
#include "SchuelerZeugnisdetailsFrame.h"

#include "MarkComboBox.h"
#include "ui/WrappingCheckBox.h"

#include "grid/MarkCells.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/Translation.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

// One width serves as the mark boxes' minimum and the counters' fixed width.
constexpr int kEditWidth = 54;

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TSchuelerZeugnisdetailsFrame::TSchuelerZeugnisdetailsFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerZeugnisdetails"));
    BuildControls();
    // Init runs with no pupil, so the frame starts with every control disabled.
    Init();
    // The shown pupil's details changed by undo or redo: the controls show them as stored now.
    FHoerer = Bearbeitung().HoereAenderungen([this](const TBearbeitungsZiel& ziel) {
        // The fields from Verhalten to FehlstundenU are the range this frame shows. A nonzero
        // FFilling skips a change this frame is storing itself.
        if (FFilling == 0 && ziel.Schueler == FSchueler && FSchueler != nullptr && ziel.Feld >= TFeld::Verhalten &&
            ziel.Feld <= TFeld::FehlstundenU) {
            Fill();
        }
    });
}

TSchuelerZeugnisdetailsFrame::~TSchuelerZeugnisdetailsFrame() {
    Bearbeitung().Entferne(FHoerer);
    // WriteBack takes in a number still being typed before the controls go away; the listener has
    // already been removed.
    WriteBack();
}

void TSchuelerZeugnisdetailsFrame::BuildControls() {
    // The marks take what room the column has beside their short labels; the counters are narrow beside their
    // long ones, so that "davon unentschuldigt" fits the frame's narrow column.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(6);
    auto* marks = new QGridLayout;
    marks->setHorizontalSpacing(6);
    marks->setVerticalSpacing(6);
    marks->setColumnStretch(1, 1);
    layout->addLayout(marks);
    auto* counts = new QGridLayout;
    counts->setHorizontalSpacing(4);
    counts->setVerticalSpacing(6);
    counts->setColumnStretch(0, 1);
    layout->addLayout(counts);

    // The row picks the field: row 0 is Verhalten and any other row is Mitarbeit, matching the two
    // calls below.
    const auto addMark = [&](int row, QLabel*& label, const char* labelName, const QString& text, const char* name) {
        auto* box = new TMarkComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumWidth(kEditWidth);
        label = MakeLabel(labelName, text, this);
        label->setBuddy(box);
        marks->addWidget(label, row, 0);
        marks->addWidget(box, row, 1);
        const TFeld feld = row == 0 ? TFeld::Verhalten : TFeld::Mitarbeit;
        // Every index change, whether by the user or by Fill, reaches MarkChanged, which ignores
        // those made while FFilling is set.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, feld] { MarkChanged(feld, *box); });
        return box;
    };
    cbxVerhalten = addMark(0, lblVerhalten, "lblVerhalten", N_("Verhalten"), "cbxVerhalten");
    cbxMitarbeit = addMark(1, lblMitarbeit, "lblMitarbeit", N_("Mitarbeit"), "cbxMitarbeit");

    const struct {
        const char* LabelName;
        QString Text;
        const char* Name;
        // A pointer to the pupil's member, so one loop can read and show every counter.
        std::int32_t TSchueler::*Field;
        TFeld Feld;
    } counters[] = {
        {"lblUnterrichtstage", N_("Unterrichtstage"), "edtUnterrichtstage", &TSchueler::Unterrichtstage,
         TFeld::Unterrichtstage},
        {"lblVersaeumnisse", N_("Versäumnisse"), "edtVersaeumnisse", &TSchueler::Versaeumnisse, TFeld::Versaeumnisse},
        {"lblFehltage", N_("Fehltage"), "edtFehltage", &TSchueler::Fehltage, TFeld::Fehltage},
        {"lblFehltageU", N_("davon unentschuldigt"), "edtFehltageU", &TSchueler::FehltageU, TFeld::FehltageU},
        {"lblFehlstunden", N_("Fehlstunden"), "edtFehlstunden", &TSchueler::Fehlstunden, TFeld::Fehlstunden},
        {"lblFehlstundenU", N_("davon unentschuldigt"), "edtFehlstundenU", &TSchueler::FehlstundenU,
         TFeld::FehlstundenU},
    };
    // The index i ties each spin box to its row in counters and to its slot in FCounters.
    for (std::size_t i = 0; i < FCounters.size(); ++i) {
        auto* edit = new QSpinBox(this);
        edit->setObjectName(QString::fromLatin1(counters[i].Name));
        // The full int range lets a stored -1 appear as it is instead of being clamped.
        edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(kEditWidth);
        QLabel* label = MakeLabel(counters[i].LabelName, counters[i].Text, this);
        label->setBuddy(edit);
        const int row = static_cast<int>(i);
        counts->addWidget(label, row, 0);
        counts->addWidget(edit, row, 1);
        FCounters[i] = {label, edit, counters[i].Field, counters[i].Feld};
        // The lambda captures the index, not the entry, and reads FCounters[i] each time it fires.
        connect(edit, &QSpinBox::valueChanged, this, [this, i] { CounterChanged(FCounters[i]); });
    }

    cbxNurVerhaltenMitarbeit = new TWrappingCheckBox(N_("Keine Unterrichtstage, Versäumnisse, Fehltage usw."), this);
    cbxNurVerhaltenMitarbeit->setObjectName(QStringLiteral("cbxNurVerhaltenMitarbeit"));
    layout->addWidget(cbxNurVerhaltenMitarbeit);
    layout->addStretch(1);
    connect(cbxNurVerhaltenMitarbeit, &QCheckBox::toggled, this,
            &TSchuelerZeugnisdetailsFrame::NurVerhaltenMitarbeitToggled);

    setFocusProxy(cbxVerhalten); // focusing the frame starts at its first control
    QWidget* previous = cbxVerhalten;
    // The tab order follows the screen: the two marks, the six counters from top to bottom, then
    // the check box.
    for (QWidget* next : std::initializer_list<QWidget*>{cbxMitarbeit, FCounters[0].Edit, FCounters[1].Edit,
                                                         FCounters[2].Edit, FCounters[3].Edit, FCounters[4].Edit,
                                                         FCounters[5].Edit, cbxNurVerhaltenMitarbeit}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TSchuelerZeugnisdetailsFrame::Init() {
    // Init forgets the pupil without writing back, unlike SetSchueler.
    FSchueler = nullptr;
    Fill();
}

void TSchuelerZeugnisdetailsFrame::SetSchueler(TSchueler* schueler) {
    // Showing the same pupil again leaves the controls as they are, including a number still being
    // typed.
    if (schueler == FSchueler) {
        return;
    }
    // The typed text goes into the old pupil, while FSchueler still names it.
    WriteBack();
    FSchueler = schueler;
    Fill();
}

void TSchuelerZeugnisdetailsFrame::Fill() {
    ++FFilling;
    // The values remembered by the check box belong to the pupil shown before, so they are
    // dropped.
    FBeforeChecked.reset();
    const bool shown = FSchueler != nullptr;
    std::vector<TGridPickItem> marks;
    if (shown) {
        marks = TMarkCells::PickItems(NotaroDatei->Noten, TMarkCells::KlasseOf(NotaroDatei->Klassen, *FSchueler));
    }
    cbxVerhalten->SetMarks(marks);
    cbxMitarbeit->SetMarks(marks);
    if (shown) {
        cbxVerhalten->SelectText(TMarkCells::Shown(NotaroDatei->Noten, FSchueler->Verhalten).TextValue());
        cbxMitarbeit->SelectText(TMarkCells::Shown(NotaroDatei->Noten, FSchueler->Mitarbeit).TextValue());
    }
    // An Unterrichtstage of -1 means the pupil has no counters. Without a pupil the counters are
    // handled the same way, but the box stays unchecked.
    const bool none = !shown || FSchueler->Unterrichtstage == -1;
    cbxNurVerhaltenMitarbeit->setChecked(shown && none);
    // Stored values are shown as they are here; only toggling the box shows a stored -1 as 0.
    ShowCounters(none, false);
    // Without a pupil there is nothing to enter anything for.
    for (QWidget* control : std::initializer_list<QWidget*>{lblVerhalten, cbxVerhalten, lblMitarbeit, cbxMitarbeit,
                                                            cbxNurVerhaltenMitarbeit}) {
        control->setEnabled(shown);
    }
    --FFilling;
}

// Sets the six counters: to 0 and disabled for a pupil without teaching days, else to the pupil's values
// (with -1 as 0 when `storedNoneAsZero`) and enabled.
void TSchuelerZeugnisdetailsFrame::ShowCounters(bool none, bool storedNoneAsZero) {
    for (const TCounter& counter : FCounters) {
        int value = 0;
        if (!none && FSchueler != nullptr) {
            value = FSchueler->*counter.Field;
            if (storedNoneAsZero && value == -1) {
                value = 0;
            }
        }
        counter.Edit->setValue(value);
    }
    // The counters are enabled only for a pupil who has counters.
    SetCountersEnabled(!none && FSchueler != nullptr);
}

void TSchuelerZeugnisdetailsFrame::SetCountersEnabled(bool enabled) {
    for (const TCounter& counter : FCounters) {
        counter.Edit->setEnabled(enabled);
        counter.Label->setEnabled(enabled);
    }
}

void TSchuelerZeugnisdetailsFrame::NurVerhaltenMitarbeitToggled(bool checked) {
    // Changes made by Fill, or made with no pupil, are not user input.
    if (FFilling > 0 || FSchueler == nullptr) {
        return;
    }
    ++FFilling;
    // Checking keeps the numbers on screen, then shows all six as 0 and disabled.
    if (checked) {
        FBeforeChecked.emplace();
        for (std::size_t i = 0; i < FCounters.size(); ++i) {
            (*FBeforeChecked)[i] = FCounters[i].Edit->value();
        }
        ShowCounters(true, true);
    } else {
        // Unchecking first shows the stored values, with -1 as 0, then puts back what was on
        // screen before checking when that is known. Example: 180, 4, 2, 1, 10, 3 are on screen;
        // checking stores six -1; unchecking brings the six numbers back and stores them again. If
        // the box has been checked since the pupil was loaded, unchecking shows and stores zeros.
        ShowCounters(false, true);
        if (FBeforeChecked) {
            for (std::size_t i = 0; i < FCounters.size(); ++i) {
                const int value = (*FBeforeChecked)[i];
                FCounters[i].Edit->setValue(value == -1 ? 0 : value); // as ShowCounters shows a stored -1
            }
        }
    }
    --FFilling;
    // The box decides all six counters: none, or the numbers shown now.
    std::vector<std::pair<TFeld, std::int32_t>> werte;
    for (const TCounter& counter : FCounters) {
        // When checked, -1 is stored in every counter field; when unchecked, the numbers now on
        // screen are stored, all in one call.
        werte.emplace_back(counter.Feld, checked ? -1 : static_cast<std::int32_t>(counter.Edit->value()));
    }
    Store(werte);
}

void TSchuelerZeugnisdetailsFrame::MarkChanged(TFeld feld, const TMarkComboBox& box) {
    if (FFilling > 0 || FSchueler == nullptr) {
        return;
    }
    // An empty selection stores -1, meaning no mark. Any other text is turned into the stored
    // value for the pupil's class by TMarkCells::Entered.
    const std::string text = box.SelectedText();
    const TKlasse* klasse = TMarkCells::KlasseOf(NotaroDatei->Klassen, *FSchueler);
    Store({{feld, text.empty() ? -1 : TMarkCells::Entered(NotaroDatei->Noten, klasse, TCellValue::Text(text))}});
}

void TSchuelerZeugnisdetailsFrame::CounterChanged(const TCounter& counter) {
    // While the box is checked the counters are disabled and their values are decided by the box.
    if (FFilling > 0 || FSchueler == nullptr || cbxNurVerhaltenMitarbeit->isChecked()) {
        return;
    }
    Store({{counter.Feld, static_cast<std::int32_t>(counter.Edit->value())}});
}

void TSchuelerZeugnisdetailsFrame::Store(const std::vector<std::pair<TFeld, std::int32_t>>& werte) {
    std::vector<std::pair<TFeld, TWert>> gesetzt(werte.begin(), werte.end());
    // The frame's own controls show the values already.
    ++FFilling;
    // FFilling keeps the listener's Fill from running for this change, which would reset
    // FBeforeChecked and reload the controls.
    Bearbeitung().SetzeSchueler(*FSchueler, gesetzt, true);
    --FFilling;
}

void TSchuelerZeugnisdetailsFrame::WriteBack() {
    if (FSchueler == nullptr) {
        return;
    }
    for (const TCounter& counter : FCounters) {
        // When the typed text changes the value, valueChanged reaches CounterChanged, which stores
        // it.
        counter.Edit->interpretText(); // a number still being typed counts
    }
}

void TSchuelerZeugnisdetailsFrame::Done() {
    WriteBack();
}

void TSchuelerZeugnisdetailsFrame::FocusFeld(TFeld feld) {
    // Verhalten is the fallback for any field not matched below.
    QWidget* control = cbxVerhalten;
    if (feld == TFeld::Mitarbeit) {
        control = cbxMitarbeit;
    }
    for (const TCounter& counter : FCounters) {
        if (counter.Feld == feld) {
            // A counter disabled by the check box cannot take focus, so the box that disabled it
            // gets the focus instead.
            control = counter.Edit->isEnabled() ? static_cast<QWidget*>(counter.Edit) : cbxNurVerhaltenMitarbeit;
        }
    }
    control->setFocus();
}
