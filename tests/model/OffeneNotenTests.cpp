// The list of missing marks and the count on the welcome view: one rule, so they agree on any document.

#include "model/OffeneNoten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

// Where a missing mark sits: pupil, course and mark by their positions.
using TStelle = std::tuple<int, int, int>;

std::vector<TStelle> Stellen(const TNotaroDatei& datei, const std::vector<TOffeneNote>& noten) {
    std::vector<TStelle> stellen;
    for (const TOffeneNote& note : noten) {
        const int schueler = datei.Schueler.IndexOf(note.Schueler);
        stellen.emplace_back(schueler, schueler >= 0 ? note.Schueler->Kurse.IndexOf(note.Kurs) : -1, note.Spalte);
    }
    return stellen;
}

// A document drawn from `seed`, and where its missing marks are, noted while it is drawn: mark columns switched
// on and off (also by odd Boolean bytes), marks of 0, -1, IDs no mark has and real ones, pupils of classes the
// file lacks and pupils without courses.
struct TGezogen {
    TNotaroDatei Datei;
    std::vector<TStelle> Fehlend;
};

void Ziehe(TGezogen& gezogen, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761U + 1;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525U + 1013904223U;
        return (state >> 8) % below;
    };
    TNotaroDatei& datei = gezogen.Datei;
    bool sichtbar[TKurs::NotenAnzahl];
    for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
        const std::uint32_t art = next(4);
        sichtbar[spalte] = art != 0;
        datei.VisibleCols[spalte].Visible = ByteBool::FromRaw(art == 3 ? 0x80 : static_cast<std::uint8_t>(art != 0));
    }
    datei.VisibleCols.Fachstatus.Visible = false; // columns that hold no marks change nothing
    for (int k = 0; k < 3; ++k) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = k + 1;
        datei.Klassen.Add(std::move(klasse));
    }
    const int schuelerAnzahl = 1 + static_cast<int>(next(12));
    for (int s = 0; s < schuelerAnzahl; ++s) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->KlasseID = static_cast<std::int32_t>(next(5)) - 1; // -1 and 4: no class of the file
        const int kursAnzahl = static_cast<int>(next(4));            // 0: a pupil without courses
        for (int c = 0; c < kursAnzahl; ++c) {
            auto kurs = std::make_unique<TKurs>();
            for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
                static constexpr std::int32_t kWerte[] = {0, 0, -1, 4711, 10};
                kurs->NoteAt(spalte) = kWerte[next(5)];
                if (kurs->NoteAt(spalte) == 0 && sichtbar[spalte]) {
                    gezogen.Fehlend.emplace_back(s, c, spalte);
                }
            }
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
}

TEST(OffeneNoten, ListAndCountAgreeOnDrawnDocuments) {
    std::size_t insgesamt = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        TGezogen gezogen;
        Ziehe(gezogen, seed);
        const std::vector<TOffeneNote> liste = OffeneNoten(gezogen.Datei);
        EXPECT_EQ(Stellen(gezogen.Datei, liste), gezogen.Fehlend) << "seed " << seed;
        EXPECT_EQ(gezogen.Datei.CountOffeneNoten(), static_cast<int>(gezogen.Fehlend.size())) << "seed " << seed;
        insgesamt += liste.size();
    }
    EXPECT_GT(insgesamt, 100U) << "the drawn documents miss marks";
}

TEST(OffeneNoten, EachMarkColumnIsNamedByItsPlace) {
    // One course with every mark given but one: the list names that one, by the place TKurs::NoteAt gives it.
    for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
        TNotaroDatei datei;
        auto schueler = std::make_unique<TSchueler>();
        auto kurs = std::make_unique<TKurs>();
        for (int m = 0; m < TKurs::NotenAnzahl; ++m) {
            kurs->NoteAt(m) = m == spalte ? 0 : 10;
        }
        TKurs* eigenerKurs = schueler->Kurse.Add(std::move(kurs));
        TSchueler* eigener = datei.Schueler.Add(std::move(schueler));
        const std::vector<TOffeneNote> liste = OffeneNoten(datei);
        ASSERT_EQ(liste.size(), 1U) << spalte;
        EXPECT_EQ(liste[0].Schueler, eigener) << "the document's own objects, to go to";
        EXPECT_EQ(liste[0].Kurs, eigenerKurs);
        EXPECT_EQ(liste[0].Spalte, spalte);

        datei.VisibleCols[spalte].Visible = false;
        EXPECT_TRUE(OffeneNoten(datei).empty()) << "switched off: " << spalte;
        EXPECT_EQ(datei.CountOffeneNoten(), 0);
    }
}

} // namespace
