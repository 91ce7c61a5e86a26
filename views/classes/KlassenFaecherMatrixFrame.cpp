/*
 * Ties the subject matrix to one class: SetKlasse stores the class, rebinds the subject list and
 * shows the class name in the header, or nothing for null. ZeigtSchueler admits only pupils whose
 * KlasseID equals that class's ID, and ExportTitel joins the class name and the subject with a
 * dash.
 */
#include "KlassenFaecherMatrixFrame.h"

#include "views/common/HeaderStrip.h"

#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Translation.h"

TKlassenFaecherMatrixFrame::TKlassenFaecherMatrixFrame(QWidget* parent)
    : TFaecherMatrixFrame(parent, false, N_("Fächer in der Klasse")) {}

void TKlassenFaecherMatrixFrame::SetKlasse(TKlasse* klasse) {
    FKlasse = klasse;
    BindFaecherListe();
    Header()->SetCaption(klasse != nullptr ? AnsiToQString(klasse->Name.view()) : QString());
}

bool TKlassenFaecherMatrixFrame::ZeigtSchueler(const TSchueler& schueler) const {
    return FKlasse != nullptr && schueler.KlasseID == FKlasse->ID;
}

QString TKlassenFaecherMatrixFrame::ExportTitel(const QString& fach) const {
    return AnsiToQString(FKlasse->Name.view()) + QStringLiteral(" – ") + fach;
}
