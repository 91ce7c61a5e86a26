/*
 * Tests the two core lists, an array list and a linked list, through one typed suite for the
 * behaviour they share and a separate fixture for the array list's capacity and uniqueness. Items
 * are TTracked objects made from int32 values, with NoItem standing for a none entry. Values and
 * ValueOf turn lists and items back into numbers for comparison. TTracked::Freed() is cleared
 * before each test, so the frees a test expects are only its own, and errors are compared by
 * message through ErrorOf.
 */
#include "Tracked.h"

#include "core/TolvaneLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Stands for a none item in the value lists of these tests.
constexpr std::int32_t NoItem = std::numeric_limits<std::int32_t>::min();

TTolvaneObject* Item(std::int32_t value) {
    // NoItem becomes a null pointer and every other value a new TTracked handed to the list.
    return value == NoItem ? nullptr : new TTracked(value);
}

void Fill(TTolvaneAbstractList& list, std::initializer_list<std::int32_t> values) {
    for (const std::int32_t value : values) {
        // An ASSERT in a void helper ends only the helper, not the test that called it.
        ASSERT_TRUE(list.Add(Item(value)));
    }
}

std::vector<std::int32_t> Values(const TTolvaneAbstractList& list) {
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        // Each item is read as a TTolvaneInteger to get its Value; a null entry becomes NoItem.
        const auto* item = static_cast<const TTolvaneInteger*>(list.Get(i));
        values.push_back(item == nullptr ? NoItem : item->Value);
    }
    return values;
}

std::int32_t ValueOf(const TTolvaneObject* item) {
    return item == nullptr ? NoItem : static_cast<const TTolvaneInteger*>(item)->Value;
}

// Any other exception passes through, and no exception at all yields a text that cannot match an
// expected message.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ETolvaneCollectionError& error) {
        return error.Message();
    }
    return "no ETolvaneCollectionError";
}

// The behaviour both lists share: the array list reaches its items by index, the linked list by walking.
template <class TList> class CoreList : public ::testing::Test {
protected:
    void SetUp() override { TTracked::Freed().clear(); }
};

using ListKinds = ::testing::Types<TTolvaneArrayList, TTolvaneLinkedList>;
TYPED_TEST_SUITE(CoreList, ListKinds);

TYPED_TEST(CoreList, InsertGetDeleteKeepTheOrder) {
    TypeParam list;
    Fill(list, {1, 2, 3});
    // Insert accepts indexes 0 to Count: 0 puts 0 in front, 4 (the count by then) appends, and 2
    // goes between 1 and 2.
    EXPECT_TRUE(list.Insert(0, Item(0)));
    EXPECT_TRUE(list.Insert(4, Item(4)));
    EXPECT_TRUE(list.Insert(2, Item(9)));
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{0, 1, 9, 2, 3, 4}));

    // With true Delete frees the item and returns null; with false it hands the item back for the
    // caller to free.
    EXPECT_EQ(list.Delete(2, true), nullptr);
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{9});
    std::unique_ptr<TTolvaneObject> first(list.Delete(0, false));
    EXPECT_EQ(ValueOf(first.get()), 0);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, 3, 4}));

    const TTolvaneInteger three(3);
    const TTolvaneInteger seven(7);
    // IndexOf matches by value, not by address: a fresh integer 3 is found at index 2 of {1, 2, 3,
    // 4}.
    EXPECT_EQ(list.IndexOf(&three), 2);
    EXPECT_EQ(list.IndexOf(&seven), -1);
    EXPECT_TRUE(list.Contains(&three));
    EXPECT_FALSE(list.Contains(nullptr));
    EXPECT_FALSE(list.IsEmpty());
}

TYPED_TEST(CoreList, IndexOutsideTheListIsRefused) {
    TypeParam list;
    Fill(list, {1, 2, 3});
    // The count is 3, so -1 and 4 are outside for every call; Insert's upper bound is Count
    // itself, so 4 is the first index it refuses.
    const struct {
        const char* name;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"Get(-1)", [&] { list.Get(-1); }, "Listenindex überschreitet das Maximum (-1)"},
        {"Get(4)", [&] { list.Get(4); }, "Listenindex überschreitet das Maximum (4)"},
        {"Insert(-1)", [&] { list.Insert(-1, nullptr); }, "Listenindex überschreitet das Maximum (-1)"},
        {"Insert(4)", [&] { list.Insert(4, nullptr); }, "Listenindex überschreitet das Maximum (4)"},
        {"Delete(-1)", [&] { list.Delete(-1, true); }, "Listenindex überschreitet das Maximum (-1)"},
        {"Delete(4)", [&] { list.Delete(4, true); }, "Listenindex überschreitet das Maximum (4)"},
        {"ListIterator(-1)", [&] { list.ListIterator(-1); }, "Listenindex überschreitet das Maximum (-1)"},
        {"ListIterator(4)", [&] { list.ListIterator(4); }, "Listenindex überschreitet das Maximum (4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.action), c.message);
    }
    // One past the last item: the array list checks the index, the linked list finds no item there.
    EXPECT_THROW(list.Get(3), ETolvaneCollectionError);
    EXPECT_THROW(list.Delete(3, true), ETolvaneCollectionError);
    // The refused calls leave every item in place and free nothing.
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(TTracked::Freed().empty());
}

TYPED_TEST(CoreList, RemoveTakesTheFirstMatchingItem) {
    TypeParam list;
    Fill(list, {1, NoItem, 2, NoItem, 2});

    // Remove(nullptr) takes out the first none entry and returns null, since that entry holds no
    // object.
    EXPECT_EQ(list.Remove(nullptr, false), nullptr);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, NoItem, 2}));

    const TTolvaneInteger two(2);
    // Matched by value: the stored 2 at index 2 is returned, not the probe, and the later 2 stays.
    std::unique_ptr<TTolvaneObject> removed(list.Remove(&two, false));
    EXPECT_EQ(ValueOf(removed.get()), 2);
    EXPECT_NE(removed.get(), &two);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, NoItem, 2}));
    EXPECT_TRUE(TTracked::Freed().empty());

    // With true the stored item is freed, so Freed shows its value 2.
    EXPECT_EQ(list.Remove(&two, true), nullptr);
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{2});

    const TTolvaneInteger absent(5);
    // Nothing matches 5, so null comes back and the list keeps 1 and the none entry.
    EXPECT_EQ(list.Remove(&absent, true), nullptr);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, NoItem}));
}

TYPED_TEST(CoreList, PurgeRemovesOnlyNoneItems) {
    TypeParam list;
    Fill(list, {NoItem, 1, NoItem, NoItem, 2, NoItem});
    // Purge keeps the order of the rest and, since none entries hold no object, frees nothing.
    list.Purge();
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(TTracked::Freed().empty());
}

TYPED_TEST(CoreList, OnlyAnOwningListFreesItsItems) {
    for (const bool owns : {true, false}) {
        SCOPED_TRACE(owns ? "owning" : "not owning");
        TTracked::Freed().clear();
        std::vector<std::unique_ptr<TTolvaneObject>> keep; // what a list that does not own must leave alone
        {
            TypeParam list(owns);
            EXPECT_EQ(list.OwnsObjects(), owns);
            Fill(list, {1, NoItem, 2});
            for (std::int32_t i = 0; !owns && i < list.Count(); ++i) {
                // A list that does not own its items never frees them, so keep takes each one,
                // null entries included, and frees them only after the checks.
                keep.emplace_back(list.Get(i));
            }
            list.Clear();
            EXPECT_TRUE(list.IsEmpty());
            // Only the owning list frees on Clear, and only its two objects; the none entry adds
            // nothing to Freed.
            EXPECT_EQ(TTracked::Freed(), (owns ? std::vector<std::int32_t>{1, 2} : std::vector<std::int32_t>{}));

            Fill(list, {3, 4});
            for (std::int32_t i = 0; !owns && i < list.Count(); ++i) {
                keep.emplace_back(list.Get(i));
            }
        } // destruction clears like Clear
        EXPECT_EQ(TTracked::Freed(), (owns ? std::vector<std::int32_t>{1, 2, 3, 4} : std::vector<std::int32_t>{}));
    }
}

TYPED_TEST(CoreList, IteratorMisuseIsRefused) {
    // Start 3 is the end of the three-item list and 0 its start; Remove needs an item returned by
    // Next or Previous since the last Remove or Add.
    const struct {
        const char* name;
        std::int32_t start;
        std::function<void(TTolvaneListIterator&)> action;
        const char* message;
    } cases[] = {
        {"Next at the end", 3, [](auto& it) { it.Next(); }, "Angefordertes Listenelement nicht gefunden."},
        {"Previous at the start", 0, [](auto& it) { it.Previous(); }, "Angefordertes Listenelement nicht gefunden."},
        {"Remove before Next", 1, [](auto& it) { it.Remove(true); }, "Illegaler Befehlsaufruf."},
        {"Remove twice", 1,
         [](auto& it) {
             it.Next();
             it.Remove(true);
             it.Remove(true);
         },
         "Illegaler Befehlsaufruf."},
        {"Remove after Add", 1,
         [](auto& it) {
             it.Next();
             it.Add(nullptr);
             it.Remove(true);
         },
         "Illegaler Befehlsaufruf."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam list;
        Fill(list, {1, 2, 3});
        auto it = list.ListIterator(c.start);
        EXPECT_EQ(ErrorOf([&] { c.action(*it); }), c.message);
    }
}

TYPED_TEST(CoreList, IteratorStartsAtEveryPosition) {
    // An odd and an even count, so that both halves and their border are walked to.
    for (const std::int32_t count : {6, 7}) {
        TypeParam list;
        for (std::int32_t i = 0; i < count; ++i) {
            list.Add(Item(i));
        }
        // Start runs up to and including the count, where only Previous has an item; each
        // direction gets a fresh iterator so the two checks do not disturb each other.
        for (std::int32_t start = 0; start <= count; ++start) {
            SCOPED_TRACE(testing::Message() << "count " << count << ", start " << start);
            auto forward = list.ListIterator(start);
            EXPECT_EQ(forward->NextIndex(), start);
            EXPECT_EQ(forward->HasNext(), start < count);
            if (forward->HasNext()) {
                EXPECT_EQ(ValueOf(forward->Next()), start);
            }
            auto backward = list.ListIterator(start);
            EXPECT_EQ(backward->HasPrevious(), start > 0);
            if (backward->HasPrevious()) {
                EXPECT_EQ(ValueOf(backward->Previous()), start - 1);
            }
        }
    }
}

TYPED_TEST(CoreList, IteratorRemoveAndAddKeepThePosition) {
    TypeParam list;
    Fill(list, {1, 2, 3, 4, 5});
    auto it = list.ListIterator(0);
    // Two Next calls return 1 and 2 and leave the position at 2.
    it->Next();
    it->Next();
    EXPECT_EQ(it->Remove(true), nullptr); // 2 lay before the position: the position steps back
    EXPECT_EQ(it->NextIndex(), 1);
    EXPECT_EQ(ValueOf(it->Next()), 3);

    EXPECT_EQ(ValueOf(it->Previous()), 3);
    std::unique_ptr<TTolvaneObject> three(it->Remove(false)); // 3 lay behind the position: it stays
    EXPECT_EQ(ValueOf(three.get()), 3);
    EXPECT_EQ(it->NextIndex(), 1);

    // Add inserts 9 at position 1, before the 4, and steps past it, so NextIndex becomes 2 and
    // Next returns 4.
    EXPECT_TRUE(it->Add(Item(9)));
    EXPECT_EQ(it->NextIndex(), 2);
    EXPECT_EQ(ValueOf(it->Next()), 4);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 9, 4, 5}));
    // Only the 2 was freed; the 3 removed with false is freed by its unique_ptr when the test
    // ends.
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{2});
}

class CoreArrayList : public ::testing::Test {
protected:
    void SetUp() override { TTracked::Freed().clear(); }
};

TEST_F(CoreArrayList, CapacityGrowsInSteps) {
    TTolvaneArrayList list;
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<std::int32_t> capacities;
    for (std::int32_t i = 0; i < 96; ++i) {
        list.Add(nullptr);
        if (capacities.empty() || capacities.back() != list.Capacity()) {
            capacities.push_back(list.Capacity());
        }
    }
    // The steps the array list grows in, one Add at a time: +4 while the capacity is at most 8,
    // +16 while it is at most 64, then a quarter of it, so 76 + 19 = 95 and 95 + 23 = 118.
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    list.Clear();
    // Clear gives the storage back as well as the items.
    EXPECT_EQ(list.Capacity(), 0);
}

TEST_F(CoreArrayList, CapacityBelowCountOrAboveTheMaximumIsRefused) {
    TTolvaneArrayList list;
    Fill(list, {1, 2, 3});
    // The capacity may not drop below the 3 items held nor reach 134217728, and each refusal
    // carries the number asked for in its message.
    EXPECT_EQ(ErrorOf([&] { list.SetCapacity(2); }), "Kapazität der Liste ist erschöpft (2)");
    EXPECT_EQ(ErrorOf([&] { list.SetCapacity(134217728); }), "Kapazität der Liste ist erschöpft (134217728)");
    // Exactly the count is allowed, and growing to 40 keeps the items as they were.
    list.SetCapacity(3);
    EXPECT_EQ(list.Capacity(), 3);
    list.SetCapacity(40);
    EXPECT_EQ(list.Capacity(), 40);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(CoreArrayList, UniqueListRefusesItemsItContains) {
    TTolvaneArrayList list;
    list.SetUnique(true);
    Fill(list, {1, 2, NoItem});

    // The refused item stays the caller's.
    auto equal = std::make_unique<TTracked>(2);
    // A refused item is not taken over: equal stays owned by its unique_ptr, and Freed stays
    // empty.
    EXPECT_FALSE(list.Add(equal.get()));
    EXPECT_FALSE(list.Insert(0, equal.get()));
    // A null entry is already in the list, so a second none counts as a duplicate too.
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_TRUE(list.Add(Item(3)));
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, NoItem, 3}));
    // The index is still checked first.
    EXPECT_THROW(list.Insert(9, equal.get()), ETolvaneCollectionError);

    // The iterator's Add keeps the uniqueness rule and, when it refuses, leaves the position
    // unchanged.
    auto it = list.ListIterator(1);
    EXPECT_FALSE(it->Add(equal.get()));
    EXPECT_EQ(it->NextIndex(), 1);
    EXPECT_TRUE(TTracked::Freed().empty());
}

} // namespace
