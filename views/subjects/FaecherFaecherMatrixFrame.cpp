/*
 * Specializes the shared subject matrix for all classes. After the base Init it binds the subject
 * list, it accepts every pupil, and it titles an export by the subject name alone.
 */
#include "FaecherFaecherMatrixFrame.h"

#include "views/common/FachLeistungenFrame.h"

#include "ui/Translation.h"

TFaecherFaecherMatrixFrame::TFaecherFaecherMatrixFrame(QWidget* parent)
    : TFaecherMatrixFrame(parent, true, N_("Fächer aller Klassen")) {}

void TFaecherFaecherMatrixFrame::Init() {
    TFaecherMatrixFrame::Init();
    // The subject list is bound only once the base frame has been initialized.
    BindFaecherListe();
}

TFaecherFachLeistungenFrame* TFaecherFaecherMatrixFrame::FaecherFachLeistungenFrame() const {
    return static_cast<TFaecherFachLeistungenFrame*>(FachLeistungenFrame()); // built as the all-classes variant
}

bool TFaecherFaecherMatrixFrame::ZeigtSchueler(const TSchueler& /*schueler*/) const {
    return true; // whatever the pupil's class
}

QString TFaecherFaecherMatrixFrame::ExportTitel(const QString& fach) const {
    return fach;
}
