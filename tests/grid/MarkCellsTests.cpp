/*
 * Checks how TMarkCells turns a mark catalogue and a class into what a grid cell shows, offers and
 * stores. Shown looks a stored ID up in the whole catalogue whatever the class. PickItems keeps,
 * in catalogue order, the marks whose Typ equals the class's Notentyp or is 2. Entered maps typed
 * text to the ID of the first such mark with exactly that text, or -1. KlasseOf finds a pupil's
 * class and gives null when it is unknown, which leaves only the Typ 2 marks. The fixture builds
 * the catalogue and class list afresh for each test.
 */
#include "grid/MarkCells.h"

#include "model/Klasse.h"
#include "model/Note.h"
#include "model/Schueler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A catalogue with marks for two kinds of class, marks for every class, and a text that two marks share.
class GridMarkCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Catalogue order is insertion order, not ID order: ID 12 comes after 30, so class 1's
        // pick list runs 10, 11, 30, 12.
        AddNote(10, "1", 0);
        AddNote(11, "2", 0);
        AddNote(20, "sehr gut", 1);
        AddNote(30, "befreit", 2);
        AddNote(12, "2", 2); // same text as ID 11, later in the catalogue
        AddNote(21, "gut", 1);
        // Class 1 takes the Typ 0 marks and class 2 the Typ 1 marks, and both also take the Typ 2
        // ones.
        AddKlasse(1, "5a", 0);
        AddKlasse(2, "12", 1);
    }
    void AddNote(std::int32_t id, const char* text, std::int32_t typ) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = typ;
        Noten.Add(std::move(note));
    }
    void AddKlasse(std::int32_t id, const char* name, std::int32_t notentyp) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = id;
        klasse->Name = name;
        klasse->Notentyp = notentyp;
        Klassen.Add(std::move(klasse));
    }
    static std::vector<std::string> Texts(const std::vector<TGridPickItem>& items) {
        std::vector<std::string> texts;
        for (const auto& item : items) {
            texts.push_back(item.Text);
        }
        return texts;
    }
    const TKlasse* Klasse(std::int32_t id) const { return Klassen.FindByID(id); }

    TNoten Noten;
    TKlassenListe Klassen;
};

TEST_F(GridMarkCellsTest, ShowsTheTextOfTheStoredIDAndEmptyForUnknownIDs) {
    EXPECT_EQ(TMarkCells::Shown(Noten, 20), TCellValue::Text("sehr gut"));
    // Showing ignores class and Typ, so ID 12 is found even though ID 11 comes first with the same
    // text.
    EXPECT_EQ(TMarkCells::Shown(Noten, 12), TCellValue::Text("2"));
    EXPECT_EQ(TMarkCells::Shown(Noten, -1), TCellValue::Text(""));
    EXPECT_EQ(TMarkCells::Shown(Noten, 0), TCellValue::Text("")); // a new course's 0 names no mark
}

TEST_F(GridMarkCellsTest, PickListHoldsTheClassesMarksAndTheMarksForEveryClassInCatalogueOrder) {
    const auto items = TMarkCells::PickItems(Noten, Klasse(1));
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"1", "2", "befreit", "2"}));
    // The two entries reading "2" share a text, so only the object pointers show that the last one
    // is ID 12 and not 11.
    EXPECT_EQ(items[2].Object, Noten.FindByID(30));
    EXPECT_EQ(items[3].Object, Noten.FindByID(12));
    // For class 2 the order is 20 (Typ 1), 30 and 12 (Typ 2), then 21 (Typ 1), so the list follows
    // the catalogue rather than grouping by Typ.
    EXPECT_EQ(Texts(TMarkCells::PickItems(Noten, Klasse(2))),
              (std::vector<std::string>{"sehr gut", "befreit", "2", "gut"}));
    EXPECT_TRUE(TMarkCells::PickItems(TNoten(), Klasse(1)).empty());
}

TEST_F(GridMarkCellsTest, EnteredTextStoresTheFirstFittingMarkElseMinusOne) {
    struct Case {
        std::int32_t KlasseID;
        TCellValue Value;
        std::int32_t Stored;
    };
    const Case cases[] = {
        {1, TCellValue::Text("1"), 10},        {1, TCellValue::Text("2"), 11}, // first of two marks with that text
        {2, TCellValue::Text("2"), 12},        // for the other class only the Typ-2 one fits
        {1, TCellValue::Text("sehr gut"), -1}, // another class's mark cannot be typed in
        {2, TCellValue::Text("befreit"), 30},  {1, TCellValue::Text("Befreit"), -1}, // exact, case-sensitive
        {1, TCellValue::Text("2 "), -1},       {1, TCellValue::Null(), -1},
        {1, TCellValue::Integer(1), 10}, // other values count as their text
    };
    for (const Case& c : cases) {
        // Printing the value's text names the failing case.
        EXPECT_EQ(TMarkCells::Entered(Noten, Klasse(c.KlasseID), c.Value), c.Stored) << c.Value.ToText();
    }
}

TEST_F(GridMarkCellsTest, APupilWithoutClassIsOfferedAndMayBeGivenOnlyTheMarksForEveryClass) {
    TSchueler pupil;
    pupil.KlasseID = 99;
    // ID 99 is not in the class list, so no class is found.
    const TKlasse* klasse = TMarkCells::KlasseOf(Klassen, pupil);
    ASSERT_EQ(klasse, nullptr);
    EXPECT_EQ(Texts(TMarkCells::PickItems(Noten, klasse)), (std::vector<std::string>{"befreit", "2"}));
    EXPECT_EQ(TMarkCells::Entered(Noten, klasse, TCellValue::Text("2")), 12);
    EXPECT_EQ(TMarkCells::Entered(Noten, klasse, TCellValue::Text("1")), -1);
    // A stored mark that would not be offered to this pupil is still shown.
    EXPECT_EQ(TMarkCells::Shown(Noten, 10), TCellValue::Text("1"));

    pupil.KlasseID = 2;
    EXPECT_EQ(TMarkCells::KlasseOf(Klassen, pupil), Klasse(2));
}

} // namespace
