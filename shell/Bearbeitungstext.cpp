/*
 * Builds the menu text for one undoable step. Note and detail steps are named by their kind and
 * the pupil. Field steps are named by field, new value, pupil and, when one is set, course. The
 * new value is read from the step's variant according to the field: marks as catalogue IDs,
 * Merkmal as text, and other fields as numbers.
 */
#include "Bearbeitungstext.h"

#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Translation.h"

namespace {

QString Ansi(const AnsiString& text) {
    return AnsiToQString(text.view());
}

QString Zahl(const TWert& wert) {
    // std::get throws std::bad_variant_access when the value holds no int32.
    return QString::number(std::get<std::int32_t>(wert));
}

QString FeldName(TFeld feld) {
    switch (feld) {
    case TFeld::Position:
        return Translate("Position");
    case TFeld::Merkmal:
        return Translate("Merkmal");
    case TFeld::Verhalten:
        return Translate("Verhalten");
    case TFeld::Mitarbeit:
        return Translate("Mitarbeit");
    case TFeld::Unterrichtstage:
        return Translate("Unterrichtstage");
    case TFeld::Versaeumnisse:
        return Translate("Versäumnisse");
    case TFeld::Fehltage:
        return Translate("Fehltage");
    case TFeld::FehltageU:
        return Translate("Fehltage unentschuldigt");
    case TFeld::Fehlstunden:
        return Translate("Fehlstunden");
    case TFeld::FehlstundenU:
        return Translate("Fehlstunden unentschuldigt");
    // Every field not named above, the mark fields among them, is called Note.
    default:
        return Translate("Note");
    }
}

bool IstNote(TFeld feld) {
    // Relies on the enum order: every field up to Endnote2 counts as a mark.
    return feld <= TFeld::Endnote2 || feld == TFeld::Verhalten || feld == TFeld::Mitarbeit;
}

} // namespace

QString Bearbeitungstext(const TSchritt& schritt) {
    const TBearbeitungsZiel& ziel = schritt.Ziel;
    // Without a pupil the name is empty, yet the text still ends in the translated " für ".
    const QString schueler = ziel.Schueler != nullptr
                                 ? Ansi(ziel.Schueler->Nachname) + QStringLiteral(", ") + Ansi(ziel.Schueler->Vorname)
                                 : QString();
    const QString fuer = Translate(" für ") + schueler;
    switch (schritt.Art) {
    case TSchritt::TArt::Zeugnisdetails:
        return Translate("Zeugnisdetails") + fuer;
    case TSchritt::TArt::BemerkungHinzugefuegt:
        return Translate("Bemerkung hinzugefügt") + fuer;
    case TSchritt::TArt::BemerkungGeaendert:
        return Translate("Bemerkung geändert") + fuer;
    case TSchritt::TArt::BemerkungGeloescht:
        return Translate("Bemerkung gelöscht") + fuer;
    case TSchritt::TArt::AlleBemerkungenGeloescht:
        return Translate("Alle Bemerkungen gelöscht") + fuer;
    case TSchritt::TArt::Feld:
        break;
    }
    QString wert;
    if (IstNote(ziel.Feld)) {
        wert = Ansi(NotaroDatei->Noten.TextByID(std::get<std::int32_t>(schritt.Neu)));
    } else if (ziel.Feld == TFeld::Merkmal) {
        wert = Ansi(std::get<AnsiString>(schritt.Neu));
        wert = wert.isEmpty() ? wert : u'"' + wert + u'"';
    } else if (std::get<std::int32_t>(schritt.Neu) != -1) {
        wert = Zahl(schritt.Neu);
    }
    QString text = FeldName(ziel.Feld) + u' ' + (wert.isEmpty() ? Translate("entfernt") : wert) + fuer;
    // The course is named only when the step targets one.
    if (ziel.Kurs != nullptr) {
        text += Translate(" in ") + Ansi(ziel.Kurs->Name);
    }
    return text;
}
