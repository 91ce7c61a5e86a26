// The edit path: every kind of edit applied, undone and redone with the exact stored value; what it counts, what
// it keeps and what it tells its listeners.

#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class EditPath : public ::testing::Test {
protected:
    // Builds a fresh global document holding one pupil with two courses, each at Note2 10 and
    // Merkmal "alt", and three remarks with Kuerzel "K". Kurs points at the second course,
    // Mathematik.
    void SetUp() override {
        CreateNotaroDatei();
        auto schueler = std::make_unique<TSchueler>();
        schueler->Nachname = "Wei\xDF"; // Windows-1252 bytes stay bytes
        for (const char* name : {"Deutsch", "Mathematik"}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->Name = name;
            kurs->Note2 = 10;
            kurs->Merkmal = "alt";
            schueler->Kurse.Add(std::move(kurs));
        }
        for (const char* text : {"erste", "zweite", "dritte"}) {
            auto bemerkung = std::make_unique<TBemerkung>();
            bemerkung->Text = text;
            bemerkung->Kuerzel = "K";
            schueler->Bemerkungen.Add(std::move(bemerkung));
        }
        // Add takes ownership into the document's list, and the returned pupil is kept as a raw
        // pointer.
        Schueler = NotaroDatei->Schueler.Add(std::move(schueler));
        Kurs = Schueler->Kurse.Items(1);
    }
    // After this the Schueler and Kurs pointers must not be used.
    void TearDown() override { FreeNotaroDatei(); }

    // The remarks' texts in list order, and whether they are the very objects they were.
    std::vector<std::string> Texte() const {
        std::vector<std::string> texte;
        for (int i = 0; i < Schueler->Bemerkungen.Count(); ++i) {
            texte.push_back(Schueler->Bemerkungen.Items(i)->Text.str());
        }
        return texte;
    }

    TSchueler* Schueler = nullptr;
    TKurs* Kurs = nullptr;
};

// Every kind of edit: what it changes, undone and redone.
struct TFall {
    const char* Name;
    std::function<void(TBearbeitung&, TSchueler&, TKurs&)> Edit;
    std::function<std::string(const TSchueler&, const TKurs&)> State;
};

std::string Zahl(std::int32_t value) {
    return std::to_string(value);
}

TEST_F(EditPath, EveryKindOfEditIsUndoneAndRedoneExactly) {
    // Each case starts from Note2 10, Merkmal "alt" and the three remarks, so every edit here
    // changes something.
    const TFall faelle[] = {
        {"mark", [](TBearbeitung& b, TSchueler& s, TKurs& k) { b.SetzeKurs(s, k, TFeld::Note2, 11); },
         [](const TSchueler&, const TKurs& k) { return Zahl(k.Note2); }},
        {"mark cleared to -1", [](TBearbeitung& b, TSchueler& s, TKurs& k) { b.SetzeKurs(s, k, TFeld::Note2, -1); },
         [](const TSchueler&, const TKurs& k) { return Zahl(k.Note2); }},
        {"Endnote2", [](TBearbeitung& b, TSchueler& s, TKurs& k) { b.SetzeKurs(s, k, TFeld::Endnote2, 12); },
         [](const TSchueler&, const TKurs& k) { return Zahl(k.Endnote2); }},
        {"Position", [](TBearbeitung& b, TSchueler& s, TKurs& k) { b.SetzeKurs(s, k, TFeld::Position, 3); },
         [](const TSchueler&, const TKurs& k) { return Zahl(k.Position); }},
        {"Merkmal bytes",
         [](TBearbeitung& b, TSchueler& s, TKurs& k) { b.SetzeKurs(s, k, TFeld::Merkmal, AnsiString("\xE4\x80")); },
         [](const TSchueler&, const TKurs& k) { return k.Merkmal.str(); }},
        {"details",
         [](TBearbeitung& b, TSchueler& s, TKurs&) {
             // Three fields set in one call form a single step, undone and redone together.
             b.SetzeSchueler(s, {{TFeld::Verhalten, 11}, {TFeld::Fehltage, 4}, {TFeld::FehlstundenU, 0}});
         },
         [](const TSchueler& s, const TKurs&) {
             return Zahl(s.Verhalten) + "/" + Zahl(s.Fehltage) + "/" + Zahl(s.FehlstundenU);
         }},
        {"remark added at 1",
         [](TBearbeitung& b, TSchueler& s, TKurs&) {
             auto neu = std::make_unique<TBemerkung>();
             neu->Text = "neu";
             // The new remark goes in between erste and zweite, and the addresses in the state
             // show that the undo removes it.
             b.BemerkungEinfuegen(s, 1, std::move(neu));
         },
         {}},
        {"remark edited",
         [](TBearbeitung& b, TSchueler& s, TKurs&) { b.BemerkungAendern(s, 2, 7, "M", "ge\xE4ndert"); },
         [](const TSchueler& s, const TKurs&) {
             // Kuerzel is read as well as the position, Merkmal and text that the edit sets, so
             // any change to it would also show.
             const TBemerkung& r = *s.Bemerkungen.Items(2);
             return Zahl(r.Position) + r.Merkmal.str() + r.Text.str() + r.Kuerzel.str();
         }},
        {"remark deleted", [](TBearbeitung& b, TSchueler& s, TKurs&) { b.BemerkungLoeschen(s, 1); }, {}},
        {"all remarks deleted", [](TBearbeitung& b, TSchueler& s, TKurs&) { b.AlleBemerkungenLoeschen(s); }, {}},
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        // SetUp is rerun so each case begins from the same fresh document, and TearDown frees it
        // at the end of the loop body.
        SetUp();
        TBearbeitung bearbeitung;
        const auto state = [&] {
            std::string text;
            for (int i = 0; i < Schueler->Bemerkungen.Count(); ++i) {
                // The object's address too: an undone delete brings back the very remark.
                text += std::to_string(reinterpret_cast<std::uintptr_t>(Schueler->Bemerkungen.Items(i))) + ":" +
                        Schueler->Bemerkungen.Items(i)->Text.str() + ",";
            }
            return (fall.State ? fall.State(*Schueler, *Kurs) : std::string()) + "|" + text;
        };
        const std::string before = state();
        // Read before the edit so the final count covers only this case's edit, undo and redo.
        const std::uint64_t counted = NotaroDatei->Bearbeitungen;
        fall.Edit(bearbeitung, *Schueler, *Kurs);
        const std::string after = state();
        EXPECT_NE(after, before);
        EXPECT_TRUE(NotaroDatei->Geaendert);
        ASSERT_TRUE(bearbeitung.KannRueckgaengig());

        NotaroDatei->Geaendert = false; // as after a save
        ASSERT_NE(bearbeitung.Rueckgaengig(), nullptr);
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(NotaroDatei->Geaendert) << "an undo is an edit";
        // One edit is one step, so once it is undone nothing is left to undo.
        EXPECT_FALSE(bearbeitung.KannRueckgaengig());
        ASSERT_NE(bearbeitung.Wiederherstellen(), nullptr);
        EXPECT_EQ(state(), after);
        EXPECT_EQ(NotaroDatei->Bearbeitungen, counted + 3) << "edit, undo and redo count once each";
        TearDown();
    }
}

TEST_F(EditPath, UndoingSeveralStepsGoesBackInOrderAndANewEditDropsTheRedo) {
    TBearbeitung bearbeitung;
    // The four steps are Note2 11, deleting erste, Note2 12 and deleting all. Two undos bring back
    // zweite, dritte and Note2 11, and a third brings back erste. The Merkmal edit then drops the
    // three redo steps, leaving two.
    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Note2, 11);
    bearbeitung.BemerkungLoeschen(*Schueler, 0);
    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Note2, 12);
    bearbeitung.AlleBemerkungenLoeschen(*Schueler);
    EXPECT_EQ(bearbeitung.Anzahl(), 4u);
    bearbeitung.Rueckgaengig();
    bearbeitung.Rueckgaengig();
    EXPECT_EQ(Kurs->Note2, 11);
    EXPECT_EQ(Texte(), (std::vector<std::string>{"zweite", "dritte"}));
    bearbeitung.Rueckgaengig();
    EXPECT_EQ(Texte(), (std::vector<std::string>{"erste", "zweite", "dritte"}));
    EXPECT_EQ(Schueler->Bemerkungen.Items(0)->Kuerzel.str(), "K") << "the remark comes back whole";

    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Merkmal, AnsiString("neu"));
    EXPECT_FALSE(bearbeitung.KannWiederherstellen());
    EXPECT_EQ(bearbeitung.Anzahl(), 2u);
    bearbeitung.Rueckgaengig();
    bearbeitung.Rueckgaengig();
    EXPECT_EQ(Kurs->Note2, 10);
    EXPECT_EQ(Kurs->Merkmal.str(), "alt");
    // Undoing past the oldest step returns null.
    EXPECT_EQ(bearbeitung.Rueckgaengig(), nullptr);
}

TEST_F(EditPath, AnEditThatChangesNothingMarksTheDocumentButKeepsNoStep) {
    TBearbeitung bearbeitung;
    NotaroDatei->Geaendert = false;
    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Note2, 10);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(bearbeitung.Anzahl(), 0u);
    // The fresh pupil's Fehltage is already -1, so this joining edit changes nothing and keeps no
    // step either.
    bearbeitung.SetzeSchueler(*Schueler, {{TFeld::Fehltage, -1}}, true);
    EXPECT_EQ(bearbeitung.Anzahl(), 0u);
}

// Details typed digit by digit join one step; anything between two changes of a field keeps them apart.
TEST_F(EditPath, ConsecutiveChangesOfTheSameFieldsJoinOneStep) {
    using TWerte = std::vector<std::pair<TFeld, TWert>>;
    // fehltage is -1 when all changes joined into one step, and 1 when the last step stands alone,
    // so undoing it leaves the first change.
    const struct {
        const char* name;
        std::function<void(TBearbeitung&, TSchueler&, TSchueler&)> edits;
        std::size_t steps;
        std::int32_t fehltage; // after undoing the last step
    } cases[] = {
        {"one field typed twice",
         [](TBearbeitung& b, TSchueler& s, TSchueler&) {
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}}, true);
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 12}}, true);
         },
         1, -1},
        {"typed back to where it began",
         [](TBearbeitung& b, TSchueler& s, TSchueler&) {
             // 1 and then -1 join into a step that changes nothing, so no step is left at all.
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}}, true);
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, -1}}, true);
         },
         0, -1},
        {"another field in between",
         [](TBearbeitung& b, TSchueler& s, TSchueler&) {
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}}, true);
             b.SetzeSchueler(s, TWerte{{TFeld::FehltageU, 1}}, true);
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 12}}, true);
         },
         3, 1},
        {"another pupil",
         [](TBearbeitung& b, TSchueler& s, TSchueler& t) {
             // The second change is to another pupil, so it stays its own step, and undoing it
             // leaves this pupil's Fehltage at 1.
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}}, true);
             b.SetzeSchueler(t, TWerte{{TFeld::Fehltage, 1}}, true);
         },
         2, 1},
        {"a mark in between",
         [this](TBearbeitung& b, TSchueler& s, TSchueler&) {
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}}, true);
             b.SetzeKurs(s, *Kurs, TFeld::Note1, 11);
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 12}}, true);
         },
         3, 1},
        {"closed by a save",
         [](TBearbeitung& b, TSchueler& s, TSchueler&) {
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}}, true);
             // Abschliessen closes the open step, so the next change starts a new one.
             b.Abschliessen();
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 12}}, true);
         },
         2, 1},
        {"without leave to join",
         [](TBearbeitung& b, TSchueler& s, TSchueler&) {
             // Without the true argument the two changes stay two steps.
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 1}});
             b.SetzeSchueler(s, TWerte{{TFeld::Fehltage, 12}});
         },
         2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pupil outside the document, new for each case.
        TSchueler andere;
        // The cases share the fixture's pupil, so Fehltage is reset before each one.
        Schueler->Fehltage = -1;
        TBearbeitung bearbeitung;
        const std::uint64_t counted = NotaroDatei->Bearbeitungen;
        c.edits(bearbeitung, *Schueler, andere);
        EXPECT_EQ(bearbeitung.Anzahl(), c.steps);
        EXPECT_GT(NotaroDatei->Bearbeitungen, counted); // every change counts, joined or not
        if (c.steps > 0) {
            bearbeitung.Rueckgaengig();
            EXPECT_EQ(Schueler->Fehltage, c.fehltage);
        }
    }
}

TEST_F(EditPath, ListenersHearTheChangedObjectAndTheHistory) {
    TBearbeitung bearbeitung;
    std::vector<TBearbeitungsZiel> gehoert;
    int verlauf = 0;
    const int a = bearbeitung.HoereAenderungen([&](const TBearbeitungsZiel& ziel) { gehoert.push_back(ziel); });
    const int v = bearbeitung.HoereVerlauf([&] { ++verlauf; });
    // The Ansicht set here is passed on in what the change listener hears.
    bearbeitung.Ansicht = 2;
    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Endnote1, 12);
    bearbeitung.BemerkungLoeschen(*Schueler, 2);
    // Three notices arrive: the mark, the deletion and its undo, which reports remark index 2 with
    // Feld Bemerkung. The history listener also hears each of the three.
    bearbeitung.Rueckgaengig();
    ASSERT_EQ(gehoert.size(), 3u);
    EXPECT_EQ(gehoert[0].Kurs, Kurs);
    EXPECT_EQ(gehoert[0].Feld, TFeld::Endnote1);
    EXPECT_EQ(gehoert[0].Ansicht, 2);
    EXPECT_EQ(gehoert[2].Schueler, Schueler);
    EXPECT_EQ(gehoert[2].Feld, TFeld::Bemerkung);
    EXPECT_EQ(gehoert[2].Bemerkung, 2);
    EXPECT_EQ(verlauf, 3);
    // Entferne takes the ids returned by the Hoere calls, and once both are removed, Clear
    // notifies no one.
    bearbeitung.Entferne(a);
    bearbeitung.Entferne(v);
    bearbeitung.Clear();
    EXPECT_EQ(gehoert.size(), 3u);
    EXPECT_EQ(verlauf, 3);
}

TEST_F(EditPath, ReplacingTheDocumentClearsTheHistory) {
    // Bearbeitung() is the shared history, and CreateNotaroDatei replacing the document empties
    // it.
    Bearbeitung().SetzeKurs(*Schueler, *Kurs, TFeld::Note1, 11);
    ASSERT_TRUE(Bearbeitung().KannRueckgaengig());
    CreateNotaroDatei();
    EXPECT_FALSE(Bearbeitung().KannRueckgaengig());
    EXPECT_EQ(Bearbeitung().Anzahl(), 0u);
}

TEST_F(EditPath, TheOldestStepsGoBeyondTheLimit) {
    TBearbeitung bearbeitung;
    // MaxSchritte + 5 edits alternate 1 and 2, and the five oldest go. The oldest kept step is
    // edit 5, which set 2 over edit 4's 1, so undoing everything ends at 1.
    for (std::size_t i = 0; i < TBearbeitung::MaxSchritte + 5; ++i) {
        bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Position, static_cast<std::int32_t>(i % 2 == 0 ? 1 : 2));
    }
    EXPECT_EQ(bearbeitung.Anzahl(), TBearbeitung::MaxSchritte);
    std::size_t undone = 0;
    while (bearbeitung.Rueckgaengig() != nullptr) {
        ++undone;
    }
    EXPECT_EQ(undone, TBearbeitung::MaxSchritte);
    EXPECT_EQ(Kurs->Position, 1) << "the value before the oldest kept step";
}

// Long remark texts fill the memory bound long before the count of steps: the oldest steps go, what is kept
// still undoes exactly, and the newest step stays however much it holds.
TEST_F(EditPath, TheHistoryHoldsNoMoreMemoryThanItsBound) {
    TBearbeitung bearbeitung;
    const std::string big(10 * 1024 * 1024, 'x');
    // Each text is 10 MiB of x plus a distinct last letter, so every edit changes the text and the
    // texts stay distinguishable.
    const auto text = [&big](int i) { return AnsiString(big + static_cast<char>('a' + i)); };
    for (int i = 0; i < 10; ++i) {
        bearbeitung.BemerkungAendern(*Schueler, 0, 0, "", text(i));
    }
    // Each step holds the old and the new text: three fit into 64 MB, a fourth would not.
    EXPECT_EQ(bearbeitung.Anzahl(), 3U);
    EXPECT_LE(bearbeitung.Bytes(), TBearbeitung::MaxBytes);
    EXPECT_GT(bearbeitung.Bytes(), 3 * 2 * big.size());
    // Only edits 7 to 9 are kept, so undoing them all ends at text(6).
    while (bearbeitung.Rueckgaengig() != nullptr) {
    }
    EXPECT_EQ(Schueler->Bemerkungen.Items(0)->Text, text(6)) << "the text before the oldest kept step";

    // An edit after undoing drops the steps it can no longer redo, and their memory with them.
    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Note1, 11);
    // The three undone steps go with their texts, leaving only the small mark step.
    EXPECT_EQ(bearbeitung.Anzahl(), 1U);
    EXPECT_LT(bearbeitung.Bytes(), 1024U);

    // Deleting remarks keeps them for undo: what they hold counts. Alone beyond the bound, the newest step stays.
    bearbeitung.Clear();
    EXPECT_EQ(bearbeitung.Bytes(), 0U);
    // Set directly rather than through an edit, so no step records this text.
    Schueler->Bemerkungen.Items(1)->Text = AnsiString(std::string(60 * 1024 * 1024, 'y'));
    bearbeitung.SetzeKurs(*Schueler, *Kurs, TFeld::Note1, 12);
    // This deletion keeps all three remarks, 60 MiB among them, so the step alone exceeds
    // MaxBytes. The older Note1 step is dropped and this one stays.
    bearbeitung.AlleBemerkungenLoeschen(*Schueler);
    EXPECT_EQ(bearbeitung.Anzahl(), 1U) << "the mark before the deletion went";
    EXPECT_GT(bearbeitung.Bytes(), TBearbeitung::MaxBytes);
    ASSERT_NE(bearbeitung.Rueckgaengig(), nullptr);
    ASSERT_EQ(Schueler->Bemerkungen.Count(), 3);
    EXPECT_EQ(Schueler->Bemerkungen.Items(1)->Text.size(), 60U * 1024 * 1024);
    EXPECT_EQ(Kurs->Note1, 12) << "kept, though no longer undoable";
}

} // namespace
