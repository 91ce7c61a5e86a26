// The subject list of the subject matrices: sorted in German collation, one entry per name whatever its
// case, the first spelling and ID kept.

#include "PupilsFixture.h"

#include "views/common/FaecherListe.h"

namespace {

// One call to Add; the text is a UTF-8 literal and is turned into Windows-1252 bytes by Ansi
// before it reaches the list.
struct TAdd {
    const char* Text;
    std::int32_t ID;
};
// Added is fed to Add in order, so the order of a case decides which spelling and ID of a repeated
// name stay.
struct TFaecherCase {
    const char* Name;
    std::vector<TAdd> Added;
    std::vector<std::pair<std::string, std::int32_t>> Expected; // UTF-8 text, ID, in list order
    // Lets gtest name a failing case by its Name instead of dumping the struct's bytes.
    friend void PrintTo(const TFaecherCase& c, std::ostream* out) { *out << c.Name; }
};

class FaecherListe : public ::testing::TestWithParam<TFaecherCase> {};

// The list is read back through Count and Items and each text turned back into UTF-8, so the
// result compares with the UTF-8 literals of Expected.
TEST_P(FaecherListe, KeepsEachNameOnceSortedWithTheFirstSpellingAndID) {
    TFaecherListe liste;
    for (const TAdd& add : GetParam().Added) {
        liste.Add(Ansi(add.Text), add.ID);
    }
    std::vector<std::pair<std::string, std::int32_t>> shown;
    for (int i = 0; i < liste.Count(); ++i) {
        shown.emplace_back(AnsiToUtf8(liste.Items(i).Text.view()), liste.Items(i).ID);
    }
    EXPECT_EQ(shown, GetParam().Expected);
}

// UmlautsSortAsInGerman puts Ökologie between Ethik and Physik, so the umlaut sorts beside its
// vowel, while UmlautIsNotItsVowel keeps Musik and Müsik as two entries, so equality does not fold
// them. In EmptyName the empty name is an entry of its own and sorts before Sport, and its second
// Add is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaecherListe,
    ::testing::Values(TFaecherCase{"Sorted",
                                   {{"Mathematik", 2}, {"Deutsch", 1}, {"Biologie", 3}},
                                   {{"Biologie", 3}, {"Deutsch", 1}, {"Mathematik", 2}}},
                      TFaecherCase{"OtherCaseIsTheSameSubject",
                                   {{"mathematik", 7}, {"Mathematik", 2}, {"MATHEMATIK", 9}},
                                   {{"mathematik", 7}}},
                      TFaecherCase{
                          "SameNameOtherIDKeepsTheFirstID", {{"Deutsch", 1}, {"Deutsch", 4}}, {{"Deutsch", 1}}},
                      TFaecherCase{"UmlautsSortAsInGerman",
                                   {{"Zoologie", 1}, {"Ökologie", 2}, {"Physik", 3}, {"Ethik", 4}},
                                   {{"Ethik", 4}, {"Ökologie", 2}, {"Physik", 3}, {"Zoologie", 1}}},
                      TFaecherCase{"UmlautInOtherCase", {{"Ökonomie", 1}, {"ökonomie", 2}}, {{"Ökonomie", 1}}},
                      TFaecherCase{"UmlautIsNotItsVowel", {{"Musik", 1}, {"Müsik", 2}}, {{"Musik", 1}, {"Müsik", 2}}},
                      TFaecherCase{"EmptyName", {{"", 5}, {"Sport", 6}, {"", 8}}, {{"", 5}, {"Sport", 6}}},
                      TFaecherCase{"Nothing", {}, {}}),
    [](const auto& param) { return std::string(param.param.Name); });

// Add returns false for a name already held in another case. IndexOf answers the sorted position:
// Chemie sorts before Deutsch, so DEUTSCH is found at 1, and an unknown name gives -1.
TEST(FaecherListeUse, IndexOfFindsANameInAnyCaseAndClearEmptiesTheList) {
    TFaecherListe liste;
    EXPECT_TRUE(liste.Add(Ansi("Deutsch"), 1));
    EXPECT_TRUE(liste.Add(Ansi("Chemie"), 2));
    EXPECT_FALSE(liste.Add(Ansi("deutsch"), 3));
    EXPECT_EQ(liste.IndexOf(Ansi("DEUTSCH")), 1);
    EXPECT_EQ(liste.IndexOf(Ansi("Englisch")), -1);
    liste.Clear();
    EXPECT_EQ(liste.Count(), 0);
    EXPECT_TRUE(liste.Add(Ansi("deutsch"), 3)) << "a cleared list forgets the names it had";
    EXPECT_EQ(liste.Items(0).ID, 3);
}

} // namespace
