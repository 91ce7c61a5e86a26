/*
 * Carries out every edit of the open document. Each public edit method builds a TSchritt with its
 * target and old and new values, applies it forward through Anwenden, and keeps it in the
 * FSchritte deque unless it changes nothing. Undo and redo move FPosition and replay the same step
 * backward or forward. Remark edits move ownership of a TBemerkung between the pupil's list and
 * the step's Gehalten. Kept steps are sized so the history can be trimmed from the front, and
 * listeners are told of every applied change and every history change.
 */
#include "Bearbeitung.h"

#include "Bemerkung.h"
#include "Kurs.h"
#include "NotaroDatei.h"
#include "Schueler.h"

#include <algorithm>
#include <utility>

TSchritt::TSchritt() = default;
TSchritt::~TSchritt() = default;
TSchritt::TSchritt(TSchritt&&) noexcept = default;
TSchritt& TSchritt::operator=(TSchritt&&) noexcept = default;

namespace {

// Returns the pupil member for one of the eight pupil fields, and nullptr for any other field.
std::int32_t* SchuelerFeld(TSchueler& schueler, TFeld feld) {
    switch (feld) {
    case TFeld::Verhalten:
        return &schueler.Verhalten;
    case TFeld::Mitarbeit:
        return &schueler.Mitarbeit;
    case TFeld::Unterrichtstage:
        return &schueler.Unterrichtstage;
    case TFeld::Versaeumnisse:
        return &schueler.Versaeumnisse;
    case TFeld::Fehltage:
        return &schueler.Fehltage;
    case TFeld::FehltageU:
        return &schueler.FehltageU;
    case TFeld::Fehlstunden:
        return &schueler.Fehlstunden;
    case TFeld::FehlstundenU:
        return &schueler.FehlstundenU;
    default:
        return nullptr;
    }
}

// Relies on the enum order: every field up to Endnote2 is a mark slot whose enum value is its
// index for NoteAt.
TWert Lies(const TBearbeitungsZiel& ziel, TFeld feld) {
    if (feld <= TFeld::Endnote2) {
        return ziel.Kurs->NoteAt(static_cast<int>(feld));
    }
    if (feld == TFeld::Position) {
        return ziel.Kurs->Position;
    }
    if (feld == TFeld::Merkmal) {
        return ziel.Kurs->Merkmal;
    }
    return *SchuelerFeld(*ziel.Schueler, feld);
}

// Merkmal is the only text field. For any other field, a TWert that holds text makes std::get
// throw std::bad_variant_access.
void Schreibe(const TBearbeitungsZiel& ziel, TFeld feld, const TWert& wert) {
    if (feld == TFeld::Merkmal) {
        ziel.Kurs->Merkmal = std::get<AnsiString>(wert);
        return;
    }
    const std::int32_t zahl = std::get<std::int32_t>(wert);
    if (feld <= TFeld::Endnote2) {
        ziel.Kurs->NoteAt(static_cast<int>(feld)) = zahl;
    } else if (feld == TFeld::Position) {
        ziel.Kurs->Position = zahl;
    } else {
        *SchuelerFeld(*ziel.Schueler, feld) = zahl;
    }
}

// A step counts as a change when any of its changes differs. Inserting or removing a remark always
// counts.
bool Aendert(const TSchritt& schritt) {
    return std::any_of(schritt.Aenderungen.begin(), schritt.Aenderungen.end(), [](const TSchritt::TAenderung& a) {
        switch (a.Art) {
        case TSchritt::TAenderung::TArt::Feld:
            return a.Alt != a.Neu;
        case TSchritt::TAenderung::TArt::BemerkungFelder:
            return a.AltPosition != a.NeuPosition || a.AltMerkmal != a.NeuMerkmal || a.AltText != a.NeuText;
        default:
            return true;
        }
    });
}

// Only a text value adds bytes beyond the size of the structure.
std::size_t WertBytes(const TWert& wert) {
    const auto* text = std::get_if<AnsiString>(&wert);
    return text != nullptr ? text->size() : 0;
}

std::size_t BemerkungBytes(const TBemerkung& bemerkung) {
    return sizeof(TBemerkung) + bemerkung.Merkmal.size() + bemerkung.Text.size() + bemerkung.Kuerzel.size();
}

// What a step holds: its values and texts, and each remark it takes out of or puts into the list, which it holds
// while that is undone.
std::size_t Groesse(const TSchritt& schritt) {
    std::size_t bytes = sizeof(TSchritt) + WertBytes(schritt.Neu);
    for (const TSchritt::TAenderung& a : schritt.Aenderungen) {
        bytes += sizeof(TSchritt::TAenderung) + WertBytes(a.Alt) + WertBytes(a.Neu) + a.AltMerkmal.size() +
                 a.NeuMerkmal.size() + a.AltText.size() + a.NeuText.size();
        // An inserted remark is counted whether it sits in Gehalten (undone) or back in the
        // pupil's list at its index (done), so a step has the same size in both states.
        if (a.Gehalten) {
            bytes += BemerkungBytes(*a.Gehalten);
        } else if (a.Art == TSchritt::TAenderung::TArt::Einfuegen && schritt.Ziel.Schueler != nullptr && a.Index >= 0 &&
                   a.Index < schritt.Ziel.Schueler->Bemerkungen.Count()) {
            bytes += BemerkungBytes(*schritt.Ziel.Schueler->Bemerkungen.Items(a.Index));
        }
    }
    return bytes;
}

} // namespace

void TBearbeitung::SetzeKurs(TSchueler& schueler, TKurs& kurs, TFeld feld, TWert wert) {
    auto schritt = std::make_unique<TSchritt>();
    schritt->Ziel = {&schueler, &kurs, feld, -1, Ansicht};
    schritt->Neu = wert;
    TSchritt::TAenderung& aenderung = schritt->Aenderungen.emplace_back();
    aenderung.Feld = feld;
    // The old value is read before Ausfuehren applies the new one.
    aenderung.Alt = Lies(schritt->Ziel, feld);
    aenderung.Neu = std::move(wert);
    Ausfuehren(std::move(schritt));
}

void TBearbeitung::SetzeSchueler(TSchueler& schueler, const std::vector<std::pair<TFeld, TWert>>& werte,
                                 bool verschmelzen) {
    if (werte.empty()) {
        return;
    }
    auto schritt = std::make_unique<TSchritt>();
    // A single value makes a Feld step, several make one Zeugnisdetails step. The target's field
    // and Neu come from the first entry.
    schritt->Art = werte.size() == 1 ? TSchritt::TArt::Feld : TSchritt::TArt::Zeugnisdetails;
    schritt->Ziel = {&schueler, nullptr, werte.front().first, -1, Ansicht};
    schritt->Neu = werte.front().second;
    for (const auto& [feld, wert] : werte) {
        TSchritt::TAenderung& aenderung = schritt->Aenderungen.emplace_back();
        aenderung.Feld = feld;
        aenderung.Alt = Lies(schritt->Ziel, feld);
        aenderung.Neu = wert;
    }
    schritt->Verschmelzbar = verschmelzen;
    if (verschmelzen) {
        // Joined whole to the step before, fields that did not change included: it must set the same fields.
        Anwenden(*schritt, true);
        if (Verschmelzen(*schritt)) {
            return;
        }
        // A step that is neither merged nor changes anything is dropped, although it was applied
        // and marked the document changed.
        if (Aendert(*schritt)) {
            Behalten(std::move(schritt));
        }
        return;
    }
    // Named after what actually changed, when only one of the fields did.
    std::erase_if(schritt->Aenderungen, [](const TSchritt::TAenderung& a) { return a.Alt == a.Neu; });
    // Example: Verhalten 2 to 2 and Fehltage 3 to 5 leave one change, so the step becomes a Feld
    // step on Fehltage with Neu 5. If every change is removed, the empty step changes nothing and
    // is not kept.
    if (schritt->Aenderungen.size() == 1) {
        schritt->Art = TSchritt::TArt::Feld;
        schritt->Ziel.Feld = schritt->Aenderungen.front().Feld;
        schritt->Neu = schritt->Aenderungen.front().Neu;
    }
    Ausfuehren(std::move(schritt));
}

void TBearbeitung::BemerkungEinfuegen(TSchueler& schueler, int index, std::unique_ptr<TBemerkung> bemerkung) {
    auto schritt = std::make_unique<TSchritt>();
    schritt->Art = TSchritt::TArt::BemerkungHinzugefuegt;
    schritt->Ziel = {&schueler, nullptr, TFeld::Bemerkung, index, Ansicht};
    TSchritt::TAenderung& aenderung = schritt->Aenderungen.emplace_back();
    aenderung.Art = TSchritt::TAenderung::TArt::Einfuegen;
    aenderung.Index = index;
    // The step owns the remark until Anwenden moves it into the list; undo extracts it back into
    // Gehalten.
    aenderung.Gehalten = std::move(bemerkung);
    Ausfuehren(std::move(schritt));
}

void TBearbeitung::BemerkungAendern(TSchueler& schueler, int index, std::int32_t position, AnsiString merkmal,
                                    AnsiString text) {
    // The index must address an existing remark; its current values are copied as the old side.
    const TBemerkung& bemerkung = *schueler.Bemerkungen.Items(index);
    auto schritt = std::make_unique<TSchritt>();
    schritt->Art = TSchritt::TArt::BemerkungGeaendert;
    schritt->Ziel = {&schueler, nullptr, TFeld::Bemerkung, index, Ansicht};
    TSchritt::TAenderung& aenderung = schritt->Aenderungen.emplace_back();
    aenderung.Art = TSchritt::TAenderung::TArt::BemerkungFelder;
    aenderung.Index = index;
    aenderung.AltPosition = bemerkung.Position;
    aenderung.AltMerkmal = bemerkung.Merkmal;
    aenderung.AltText = bemerkung.Text;
    aenderung.NeuPosition = position;
    aenderung.NeuMerkmal = std::move(merkmal);
    aenderung.NeuText = std::move(text);
    Ausfuehren(std::move(schritt));
}

void TBearbeitung::BemerkungLoeschen(TSchueler& schueler, int index) {
    schueler.Bemerkungen.Items(index); // an index outside the list fails before anything is kept
    auto schritt = std::make_unique<TSchritt>();
    schritt->Art = TSchritt::TArt::BemerkungGeloescht;
    schritt->Ziel = {&schueler, nullptr, TFeld::Bemerkung, index, Ansicht};
    TSchritt::TAenderung& aenderung = schritt->Aenderungen.emplace_back();
    aenderung.Art = TSchritt::TAenderung::TArt::Entfernen;
    aenderung.Index = index;
    Ausfuehren(std::move(schritt));
}

void TBearbeitung::AlleBemerkungenLoeschen(TSchueler& schueler) {
    if (schueler.Bemerkungen.Count() == 0) {
        return;
    }
    auto schritt = std::make_unique<TSchritt>();
    schritt->Art = TSchritt::TArt::AlleBemerkungenGeloescht;
    schritt->Ziel = {&schueler, nullptr, TFeld::Bemerkung, 0, Ansicht};
    // Each takes the first remark; undone in reverse order they go back to where they were.
    for (int i = schueler.Bemerkungen.Count(); i > 0; --i) {
        TSchritt::TAenderung& aenderung = schritt->Aenderungen.emplace_back();
        aenderung.Art = TSchritt::TAenderung::TArt::Entfernen;
        aenderung.Index = 0;
    }
    Ausfuehren(std::move(schritt));
}

void TBearbeitung::Abschliessen() {
    // Only the last done step is closed. With nothing done this does nothing.
    if (FPosition > 0) {
        FSchritte[FPosition - 1]->Verschmelzbar = false;
    }
}

bool TBearbeitung::Verschmelzen(TSchritt& schritt) {
    // Merging needs a done last step with no undone steps after it.
    if (FPosition == 0 || FPosition != FSchritte.size()) {
        return false;
    }
    TSchritt& letzter = *FSchritte[FPosition - 1];
    // The step before must be a pupil step (no course) on the same pupil with the same number of
    // changes; the loop below also requires each change to be a Feld change on the same field, in
    // the same order.
    if (!letzter.Verschmelzbar || letzter.Ziel.Schueler != schritt.Ziel.Schueler || letzter.Ziel.Kurs != nullptr ||
        letzter.Aenderungen.size() != schritt.Aenderungen.size()) {
        return false;
    }
    for (std::size_t i = 0; i < schritt.Aenderungen.size(); ++i) {
        if (letzter.Aenderungen[i].Art != TSchritt::TAenderung::TArt::Feld ||
            letzter.Aenderungen[i].Feld != schritt.Aenderungen[i].Feld) {
            return false;
        }
    }
    // Only the new values are taken over, so the step runs from its first old value to the latest
    // new one. Example: a counter at 7, typed "1" then "12", gives Alt 7 and Neu 12; typing "7"
    // afterwards leaves no change, and the step is removed.
    for (std::size_t i = 0; i < schritt.Aenderungen.size(); ++i) {
        letzter.Aenderungen[i].Neu = schritt.Aenderungen[i].Neu;
    }
    letzter.Neu = schritt.Neu;
    letzter.Ziel.Ansicht = schritt.Ziel.Ansicht;
    // The old size leaves the total first; it is added again only if the step stays.
    FBytes -= letzter.Groesse;
    if (!Aendert(letzter)) {
        FSchritte.pop_back(); // back where it began: nothing to take back
        FPosition = FSchritte.size();
    } else {
        letzter.Groesse = Groesse(letzter);
        FBytes += letzter.Groesse;
    }
    MeldeVerlauf();
    return true;
}

void TBearbeitung::Anwenden(TSchritt& schritt, bool vorwaerts) {
    using TArt = TSchritt::TAenderung::TArt;
    const auto anwenden = [&](TSchritt::TAenderung& a) {
        TSchueler& schueler = *schritt.Ziel.Schueler;
        switch (a.Art) {
        case TArt::Feld:
            Schreibe(schritt.Ziel, a.Feld, vorwaerts ? a.Neu : a.Alt);
            break;
        case TArt::BemerkungFelder: {
            TBemerkung& bemerkung = *schueler.Bemerkungen.Items(a.Index);
            bemerkung.Position = vorwaerts ? a.NeuPosition : a.AltPosition;
            bemerkung.Merkmal = vorwaerts ? a.NeuMerkmal : a.AltMerkmal;
            bemerkung.Text = vorwaerts ? a.NeuText : a.AltText;
            break;
        }
        case TArt::Einfuegen:
        case TArt::Entfernen:
            // A remark goes into the list for an insert done forward or a removal undone; in the
            // other two cases it is taken out into Gehalten.
            if ((a.Art == TArt::Einfuegen) == vorwaerts) {
                schueler.Bemerkungen.Insert(a.Index, std::move(a.Gehalten));
            } else {
                a.Gehalten = schueler.Bemerkungen.Extract(a.Index);
            }
            break;
        }
    };
    if (vorwaerts) {
        std::for_each(schritt.Aenderungen.begin(), schritt.Aenderungen.end(), anwenden);
    } else {
        // Undo walks the changes in reverse, so each one sees the list as it was after the change
        // it reverses.
        std::for_each(schritt.Aenderungen.rbegin(), schritt.Aenderungen.rend(), anwenden);
    }
    // The document is marked changed even when the values stayed the same.
    NotaroDatei->MarkGeaendert();
    MeldeAenderung(schritt.Ziel);
}

void TBearbeitung::Ausfuehren(std::unique_ptr<TSchritt> schritt) {
    Anwenden(*schritt, true);
    if (!Aendert(*schritt)) {
        return; // the document counts the edit, but there is nothing to take back
    }
    Behalten(std::move(schritt));
}

void TBearbeitung::Behalten(std::unique_ptr<TSchritt> schritt) {
    // Steps from FPosition on are the undone ones; a new step drops them and subtracts their
    // bytes.
    const auto undone = FSchritte.begin() + static_cast<std::ptrdiff_t>(FPosition);
    for (auto it = undone; it != FSchritte.end(); ++it) {
        FBytes -= (*it)->Groesse;
    }
    FSchritte.erase(undone, FSchritte.end());
    schritt->Groesse = Groesse(*schritt);
    FBytes += schritt->Groesse;
    FSchritte.push_back(std::move(schritt));
    // Trims the oldest steps by count and bytes. The size check above 1 keeps the newest step even
    // if it alone is over MaxBytes.
    while (FSchritte.size() > 1 && (FSchritte.size() > MaxSchritte || FBytes > MaxBytes)) {
        FBytes -= FSchritte.front()->Groesse;
        FSchritte.pop_front();
    }
    // After keeping a step, every kept step counts as done.
    FPosition = FSchritte.size();
    MeldeVerlauf();
}

const TSchritt* TBearbeitung::NaechstesRueckgaengig() const {
    return KannRueckgaengig() ? FSchritte[FPosition - 1].get() : nullptr;
}

const TSchritt* TBearbeitung::NaechstesWiederherstellen() const {
    return KannWiederherstellen() ? FSchritte[FPosition].get() : nullptr;
}

const TSchritt* TBearbeitung::Rueckgaengig() {
    if (!KannRueckgaengig()) {
        return nullptr;
    }
    // Pre-decrement: FPosition - 1 is the last done step.
    TSchritt& schritt = *FSchritte[--FPosition];
    schritt.Verschmelzbar = false; // done again later, it stands on its own
    Anwenden(schritt, false);
    MeldeVerlauf();
    return &schritt;
}

const TSchritt* TBearbeitung::Wiederherstellen() {
    if (!KannWiederherstellen()) {
        return nullptr;
    }
    // Post-increment: FPosition is the first undone step.
    TSchritt& schritt = *FSchritte[FPosition++];
    schritt.Verschmelzbar = false;
    Anwenden(schritt, true);
    MeldeVerlauf();
    return &schritt;
}

void TBearbeitung::Clear() {
    // An already empty history sends no notification.
    if (FSchritte.empty()) {
        return;
    }
    FSchritte.clear();
    FPosition = 0;
    FBytes = 0;
    MeldeVerlauf();
}

int TBearbeitung::HoereAenderungen(TAenderungsHoerer hoerer) {
    // Both kinds of listener draw on one counter, starting at 1, so one id is enough for Entferne
    // to search both lists.
    FAenderungsHoerer.emplace_back(FNaechsteId, std::move(hoerer));
    return FNaechsteId++;
}

int TBearbeitung::HoereVerlauf(TVerlaufsHoerer hoerer) {
    FVerlaufsHoerer.emplace_back(FNaechsteId, std::move(hoerer));
    return FNaechsteId++;
}

void TBearbeitung::Entferne(int id) {
    std::erase_if(FAenderungsHoerer, [id](const auto& h) { return h.first == id; });
    std::erase_if(FVerlaufsHoerer, [id](const auto& h) { return h.first == id; });
}

void TBearbeitung::MeldeAenderung(const TBearbeitungsZiel& ziel) {
    // A listener may go away while being told (a view that closes); the copy keeps the loop safe.
    const auto hoerer = FAenderungsHoerer;
    for (const auto& [id, melde] : hoerer) {
        melde(ziel);
    }
}

void TBearbeitung::MeldeVerlauf() {
    // Iterates over a copy for the same reason as MeldeAenderung.
    const auto hoerer = FVerlaufsHoerer;
    for (const auto& [id, melde] : hoerer) {
        melde();
    }
}

TBearbeitung& Bearbeitung() {
    // A function-local static, built on the first call.
    static TBearbeitung bearbeitung;
    return bearbeitung;
}
