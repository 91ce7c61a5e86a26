/*
 * Collects one entry per missing mark from ForEachOffeneNote, in its visiting order; the pointers
 * point into the document.
 */
#include "OffeneNoten.h"

std::vector<TOffeneNote> OffeneNoten(const TNotaroDatei& datei) {
    std::vector<TOffeneNote> offen;
    ForEachOffeneNote(datei, [&offen](TSchueler& schueler, TKurs& kurs, int spalte) {
        offen.push_back({&schueler, &kurs, spalte});
    });
    return offen;
}
