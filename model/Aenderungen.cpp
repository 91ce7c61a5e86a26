/*
 * Counts how many stored values differ between two states of a document. It walks pupils and their
 * courses in list order and returns nullopt as soon as a pupil count, a pupil ID, a course count
 * or a course ID differs. Every other difference counts one: each of eight pupil counters, each
 * mark slot, Position and Merkmal of each course, and each remark.
 */
#include "Aenderungen.h"

#include "NotaroDatei.h"

#include <algorithm>

namespace {

int BemerkungenAenderungen(const TZeugnisbemerkungen& vorher, const TZeugnisbemerkungen& nachher) {
    const int gemeinsam = std::min(vorher.Count(), nachher.Count());
    // Remarks are paired by index. Each remark past the end of the shorter list counts one, so 3
    // before and 5 after start at 2, and each pair that differs adds one more.
    int anzahl = std::max(vorher.Count(), nachher.Count()) - gemeinsam;
    for (int i = 0; i < gemeinsam; ++i) {
        const TBemerkung& a = *vorher.Items(i);
        const TBemerkung& b = *nachher.Items(i);
        if (a.Position != b.Position || a.Merkmal != b.Merkmal || a.Text != b.Text || a.Kuerzel != b.Kuerzel) {
            ++anzahl;
        }
    }
    return anzahl;
}

} // namespace

std::optional<int> ZaehleAenderungen(const TNotaroDatei& vorher, const TNotaroDatei& nachher) {
    if (vorher.Schueler.Count() != nachher.Schueler.Count()) {
        return std::nullopt;
    }
    int anzahl = 0;
    for (int s = 0; s < vorher.Schueler.Count(); ++s) {
        const TSchueler& a = *vorher.Schueler.Items(s);
        const TSchueler& b = *nachher.Schueler.Items(s);
        if (a.ID != b.ID || a.Kurse.Count() != b.Kurse.Count()) {
            return std::nullopt;
        }
        for (const auto feld :
             {&TSchueler::Verhalten, &TSchueler::Mitarbeit, &TSchueler::Unterrichtstage, &TSchueler::Versaeumnisse,
              &TSchueler::Fehltage, &TSchueler::FehltageU, &TSchueler::Fehlstunden, &TSchueler::FehlstundenU}) {
            // Member pointers step through the eight pupil fields, adding one for each that
            // differs.
            anzahl += a.*feld != b.*feld ? 1 : 0;
        }
        anzahl += BemerkungenAenderungen(a.Bemerkungen, b.Bemerkungen);
        for (int k = 0; k < a.Kurse.Count(); ++k) {
            const TKurs& x = *a.Kurse.Items(k);
            const TKurs& y = *b.Kurse.Items(k);
            if (x.ID != y.ID) {
                return std::nullopt;
            }
            for (int n = 0; n < TKurs::NotenAnzahl; ++n) {
                anzahl += x.NoteAt(n) != y.NoteAt(n) ? 1 : 0;
            }
            anzahl += (x.Position != y.Position ? 1 : 0) + (x.Merkmal != y.Merkmal ? 1 : 0);
        }
    }
    return anzahl;
}
