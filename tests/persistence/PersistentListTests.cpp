/*
 * Tests the persistent list through TItemList, a typed list of TItem whose items count their
 * destructions. On a stream a list is a count followed, for each item, by the item's index among
 * the list's registered classes and the item's own WriteTo data. Reading replaces what the list
 * held. The list owns its items and reports additions and deletions through Notify. It checks
 * indexes with EListError and refuses a class it could not read back. Assign copies items, and the
 * class list matches names exactly and holds each class once.
 */
#include "TestStreams.h"
#include "common/AllocationProbe.h"
#include "common/ByteImage.h"

#include "persistence/TolvaneFiler.h"
#include "persistence/TolvanePersistentList.h"

#include <gtest/gtest.h>

namespace {

// Incremented by each TItem destructor; the test that checks it sets it to 0 first.
int gDestroyed = 0;

// A stored item with one integer; counts its destructions and can be copied.
class TItem : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TItem)

public:
    explicit TItem(std::int32_t value = 0) : Value(value) {}
    ~TItem() override { ++gDestroyed; }
    void WriteTo(TTolvaneWriter& writer) override { writer.WriteInteger(Value); }
    void ReadFrom(TTolvaneReader& reader) override { Value = reader.ReadInteger(); }
    // Copies Value into another TItem; any other target is handed to the base class's AssignTo.
    void AssignTo(TTolvanePersistent& dest) const override {
        if (auto* item = dynamic_cast<TItem*>(&dest)) {
            item->Value = Value;
            return;
        }
        TTolvanePersistent::AssignTo(dest);
    }
    std::int32_t Value;
};

// Not registered in TItemList.
class TOther : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TOther)

public:
    void WriteTo(TTolvaneWriter&) override {}
    void ReadFrom(TTolvaneReader&) override {}
};

class TItemList : public TTypedPersistentList<TItem> {
    TOLVANE_PERSISTENT_CLASS(TItemList)

public:
    // Records (Value, action) pairs: 0 for an addition and 3 for a deletion, as the tests show.
    // The cast relies on the list holding only TItem.
    void Notify(TTolvanePersistent* item, int action) override {
        Notifications.emplace_back(static_cast<TItem*>(item)->Value, action);
    }
    std::vector<std::pair<int, int>> Notifications;
};

std::vector<int> Values(const TItemList& list) {
    std::vector<int> values;
    for (const TItem* item : list) {
        values.push_back(item->Value);
    }
    return values;
}

void Fill(TItemList& list, std::initializer_list<int> values) {
    for (const int v : values) {
        list.Add(std::make_unique<TItem>(v));
    }
}

void ReadList(TItemList& list, const ByteImage& image) {
    TMemoryStream stream(image.Data);
    // Reads from a local stream through a 1024-byte buffer.
    list.LoadFromStream(stream, 1024);
}

TEST(PersistentList, IsStoredAsCountThenClassIndexAndItem) {
    TItemList list;
    TMemoryStream empty;
    list.SaveToStream(empty, 1024);
    // An empty list is only its count: four zero bytes.
    EXPECT_EQ(Hex(empty.Bytes()), Hex({0, 0, 0, 0}));

    Fill(list, {7, -1});
    TMemoryStream stream;
    list.SaveToStream(stream, 1024);
    // Count 2, then for each item class index 0 (TItem) followed by its integer.
    EXPECT_EQ(Hex(stream.Bytes()), Hex(ByteImage().I32(2).I32(0).I32(7).I32(0).I32(-1).Data));

    TItemList back;
    Fill(back, {99});
    // The list held 99, and loading replaces it instead of appending.
    ReadList(back, ByteImage().I32(2).I32(0).I32(7).I32(0).I32(-1));
    EXPECT_EQ(Values(back), (std::vector<int>{7, -1}));
}

TEST(PersistentList, ReadingEmptiesTheListForCountsOfZeroAndBelow) {
    // -2147483647 - 1 is the smallest int; the literal 2147483648 would not be an int.
    for (const int count : {0, -1, -2147483647 - 1}) {
        TItemList list;
        Fill(list, {1, 2});
        ReadList(list, ByteImage().I32(count));
        EXPECT_EQ(list.Count(), 0) << count;
    }
}

TEST(PersistentList, BadClassIndexIsAListErrorWithTheIndex) {
    for (const int index : {1, -1}) {
        TItemList list;
        try {
            // Two items are announced: the first has class index 0 and value 5, and the second
            // names an index no registered class has.
            ReadList(list, ByteImage().I32(2).I32(0).I32(5).I32(index).I32(6));
            ADD_FAILURE() << "no error";
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
        }
        // The first item was read completely before the bad index, so it stays in the list.
        EXPECT_EQ(Values(list), (std::vector<int>{5})) << "items read completely before the error stay";
    }
}

TEST(PersistentList, CountBeyondTheRemainingBytesIsRefusedWithoutAllocating) {
    TItemList list;
    AllocationProbe probe;
    // Count 0x7FFFFFFF with only 8 bytes behind it must fail before storage for that many items is
    // allocated; the probe allows less than 64 KiB.
    EXPECT_THROW(ReadList(list, ByteImage().I32(0x7FFFFFFF).I32(0).I32(1)), EReadError);
    EXPECT_LT(probe.Largest(), std::size_t{64 * 1024});
}

TEST(PersistentList, WithoutRegisteredClassesNothingIsReadOrWritten) {
    TTolvanePersistentList bare;
    TMemoryStream stream;
    try {
        bare.SaveToStream(stream, 1024);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "No persistent classes registered!");
    }
    TMemoryStream input(ByteImage().I32(0).Data);
    EXPECT_THROW(bare.LoadFromStream(input, 1024), Exception);
    // Position 0 shows that the missing registration is checked before the count is read.
    EXPECT_EQ(input.Position(), 0U) << "the check comes before anything is read";
}

TEST(PersistentList, OwnsItemsNotifiesAndChecksIndexes) {
    gDestroyed = 0;
    {
        TItemList list;
        Fill(list, {1, 2, 3});
        list.Insert(0, std::make_unique<TItem>(0));
        EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
        list.Delete(2);
        EXPECT_EQ(gDestroyed, 1);
        EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 3}));
        // Trace: Fill adds 1, 2 and 3 with action 0 each, Insert adds 0, and Delete(2) removes
        // value 2 with action 3.
        EXPECT_EQ(list.Notifications, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {0, 0}, {2, 3}}));
        EXPECT_EQ(list.IndexOf(list.Items(2)), 2);
        EXPECT_EQ(list.IndexOf(nullptr), -1);
        // With three items left, only indexes 0 to 2 are valid.
        for (const int bad : {-1, 3}) {
            EXPECT_THROW(list.Items(bad), EListError);
            EXPECT_THROW(list.Delete(bad), EListError);
        }
        // Index 5 is beyond the three items. The refused TItem is destroyed, which together with
        // the deleted one makes 2.
        EXPECT_THROW(list.Insert(5, std::make_unique<TItem>(5)), EListError);
        // The qualified call reaches the base list's Add, which takes any persistent object.
        // TOther is not registered, so it is refused.
        EXPECT_THROW(list.TTolvanePersistentList::Add(std::make_unique<TOther>()), EListError)
            << "an item that could never be read back";
        EXPECT_EQ(gDestroyed, 2) << "a refused item is freed, not leaked";
        list.Clear();
        // Clear destroys the three remaining items: 2 + 3 = 5.
        EXPECT_EQ(gDestroyed, 5);
        Fill(list, {4});
    }
    // The list's destruction frees the last item, 6 in all.
    EXPECT_EQ(gDestroyed, 6);
}

TEST(PersistentList, AssignCopiesRegisteredItemsAndOthersRefuse) {
    TItemList source;
    Fill(source, {3, 4});
    TItemList copy;
    Fill(copy, {9});
    // Assign replaces the 9 with copies of 3 and 4.
    copy.Assign(&source);
    EXPECT_EQ(Values(copy), (std::vector<int>{3, 4}));
    // The copies are new objects, not the source's pointers.
    EXPECT_NE(copy.Items(0), source.Items(0));

    TOther other;
    try {
        other.Assign(source.Items(0));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "TItem kann nicht zu TOther zugewiesen werden");
    }
    try {
        other.Assign(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "nil kann nicht zu TOther zugewiesen werden");
    }
}

TEST(PersistentClassList, MatchesByExactNameAndHoldsEachClassOnce) {
    TTolvanePersistentClassList classes;
    classes.Add(PersistentClassOf<TItem>());
    classes.Add(PersistentClassOf<TOther>());
    // The second Add of TItem does not add it again, so the count is 2.
    classes.Add(PersistentClassOf<TItem>());
    EXPECT_EQ(classes.Count(), 2);
    EXPECT_EQ(classes.IndexOfName("TOther"), 1);
    // Case matters: "titem" does not match TItem.
    EXPECT_EQ(classes.IndexOfName("titem"), -1);
    EXPECT_EQ(classes.IndexOf(TItem(1)), 0);
    EXPECT_THROW(classes.Items(2), EListError);
}

} // namespace
