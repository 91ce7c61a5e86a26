#pragma once

#include "NotaroDatei.h"

#include <array>
#include <cstdint>
#include <vector>

// One mark still to be entered: a pupil, one of the pupil's courses and which of the course's seven marks
// (0..6: Note1..Note5, Endnote1, Endnote2, as TKurs::NoteAt counts them).
struct TOffeneNote {
    TSchueler* Schueler = nullptr;
    TKurs* Kurs = nullptr;
    int Spalte = 0;
};

// The one rule for a mark still to be entered, shared by the count on the welcome view and the list of missing
// marks so that the two always agree: the mark's column is switched on in the document's VisibleCols and the
// course's reference is exactly 0, the value of a new course. -1 (a mark a teacher emptied) and an ID that no
// mark has count as entered. Every course of every pupil is visited in document order, whatever class the pupil
// is in, also none; `visit(schueler, kurs, spalte)` is called once per missing mark.
template <class TVisit> void ForEachOffeneNote(const TNotaroDatei& datei, TVisit&& visit) {
    // Runs over every course of a big school each time the welcome view is refreshed: keep the loop flat.
    static constexpr std::array<std::int32_t TKurs::*, TKurs::NotenAnzahl> kNoten{
        &TKurs::Note1, &TKurs::Note2, &TKurs::Note3, &TKurs::Note4, &TKurs::Note5, &TKurs::Endnote1, &TKurs::Endnote2};
    std::array<bool, TKurs::NotenAnzahl> sichtbar{};
    bool irgendeine = false;
    for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
        sichtbar[static_cast<std::size_t>(spalte)] = datei.VisibleCols[spalte].Visible;
        irgendeine = irgendeine || datei.VisibleCols[spalte].Visible;
    }
    if (!irgendeine) {
        return;
    }
    for (TSchueler* schueler : datei.Schueler) {
        for (TKurs* kurs : schueler->Kurse) {
            for (std::size_t spalte = 0; spalte < kNoten.size(); ++spalte) {
                if (sichtbar[spalte] && (*kurs).*kNoten[spalte] == 0) {
                    visit(*schueler, *kurs, static_cast<int>(spalte));
                }
            }
        }
    }
}

// Every mark still to be entered, in document order: pupil by pupil, course by course, column by column.
std::vector<TOffeneNote> OffeneNoten(const TNotaroDatei& datei);
