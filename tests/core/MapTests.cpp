/*
 * Tests the core hash map: how the bucket count and threshold follow from the constructor's
 * capacity and load factor, when the buckets double, the order an iterator walks the entries in,
 * and which keys and values are freed on replace, remove, clear and destruction. Integer keys hash
 * to their own value, so the tests can choose each key's bucket. The frees are read from
 * TTracked::Freed(), cleared before each test. Values are key + 100, so a freed key and its value
 * can be told apart.
 */
#include "Tracked.h"

#include "core/TolvaneMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class CoreHashMap : public ::testing::Test {
protected:
    void SetUp() override { TTracked::Freed().clear(); }

    // Integer keys hash to themselves, so a key's bucket is its low bits. Values are key + 100.
    static void PutKeys(TTolvaneHashMap& map, std::initializer_list<std::int32_t> keys) {
        for (const std::int32_t key : keys) {
            // Put returns the value it replaced, so null here confirms that each key is new.
            ASSERT_EQ(map.Put(new TTracked(key), new TTracked(key + 100)), nullptr);
        }
    }

    static std::vector<std::int32_t> KeysInIterationOrder(TTolvaneHashMap& map) {
        std::vector<std::int32_t> keys;
        for (auto it = map.Iterator(); it->HasNext();) {
            keys.push_back(static_cast<const TTolvaneInteger*>(it->Next()->Key())->Value);
        }
        return keys;
    }

    static std::int32_t ValueOf(const TTolvaneObject* object) {
        return static_cast<const TTolvaneInteger*>(object)->Value;
    }
};

TEST_F(CoreHashMap, BucketsAreAPowerOfTwoAndThresholdFollowsTheLoadFactor) {
    // Buckets are the capacity rounded up to a power of two, at least 1, and the threshold is
    // buckets times load factor, cut to a whole number and capped at the int32 maximum: 5 gives 8
    // buckets and 8 × 0.75 = 6; 3 at 0.9 gives 4 × 0.9 = 3.6, so 3; 1024 × 1e12 is capped at
    // 2147483647.
    const struct {
        std::int32_t initialCapacity;
        double loadFactor;
        std::int32_t buckets;
        std::int32_t threshold;
    } cases[] = {
        {16, 0.75, 16, 12}, {0, 0.75, 1, 0}, {1, 0.75, 1, 0}, {5, 0.75, 8, 6},
        {17, 0.5, 32, 16},  {8, 2.0, 8, 16}, {3, 0.9, 4, 3},  {1000, 1e12, 1024, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initialCapacity << ", " << c.loadFactor);
        const TTolvaneHashMap map(c.initialCapacity, c.loadFactor);
        EXPECT_EQ(map.BucketCount(), c.buckets);
        EXPECT_EQ(map.Threshold(), c.threshold);
        // The load factor is kept as given, even one far above 1.
        EXPECT_EQ(map.LoadFactor(), c.loadFactor);
        EXPECT_TRUE(map.OwnsKeys());
        EXPECT_TRUE(map.OwnsValues());
    }
}

TEST_F(CoreHashMap, BadConstructionArgumentsAreRefused) {
    // A negative capacity is reported before a bad load factor, and NaN is refused as well, since
    // it is not greater than 0.
    const struct {
        std::int32_t initialCapacity;
        double loadFactor;
        const char* message;
    } cases[] = {
        {-1, 0.75, "InitialCapacity muss größer oder gleich 0 sein."},
        {-1, 0.0, "InitialCapacity muss größer oder gleich 0 sein."},
        {16, 0.0, "LoadFactor muss größer 0 sein."},
        {16, -0.5, "LoadFactor muss größer 0 sein."},
        {16, std::nan(""), "LoadFactor muss größer 0 sein."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initialCapacity << ", " << c.loadFactor);
        try {
            // Construction must throw; reaching the next line means the arguments were accepted.
            TTolvaneHashMap map(c.initialCapacity, c.loadFactor);
            ADD_FAILURE() << "accepted";
        } catch (const ETolvaneMapError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST_F(CoreHashMap, BucketsDoubleWhenCountReachesThreshold) {
    // 4 buckets at 0.75 give threshold 3: the third Put (key 2) reaches it and doubles to 8 with
    // threshold 6, and the sixth (key 5) doubles to 16 with 12.
    TTolvaneHashMap map(4, 0.75);
    const struct {
        std::int32_t key;
        std::int32_t buckets;
        std::int32_t threshold;
    } steps[] = {
        {0, 4, 3}, {1, 4, 3}, {2, 8, 6}, {3, 8, 6}, {4, 8, 6}, {5, 16, 12}, {-6, 16, 12},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        PutKeys(map, {step.key});
        EXPECT_EQ(map.BucketCount(), step.buckets);
        EXPECT_EQ(map.Threshold(), step.threshold);
    }
    EXPECT_EQ(map.Count(), 7);
    // Every key, the negative one included, must still be found after two rehashes.
    for (const auto& step : steps) {
        const TTolvaneInteger key(step.key);
        ASSERT_NE(map.Get(&key), nullptr) << step.key;
        EXPECT_EQ(ValueOf(map.Get(&key)), step.key + 100);
    }
}

TEST_F(CoreHashMap, IterationRunsFromTheHighestBucketDownAndEachChainFromItsHead) {
    // Load factor 1.0 makes the threshold equal the bucket count, 4, so three entries fit without
    // growing.
    TTolvaneHashMap map(4, 1.0);
    PutKeys(map, {1, 5, 2}); // 1 and 5 share bucket 1; 5 went in later and heads the chain
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::int32_t>{2, 5, 1}));
    PutKeys(map, {-1}); // hash -1 lies in the highest bucket; the fourth entry doubles the buckets to 8
    EXPECT_EQ(map.BucketCount(), 8);
    // In 8 buckets -1 falls in bucket 7 and 5 moves to bucket 5, apart from 1, so by bucket the
    // order is 7, 5, 2, 1.
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::int32_t>{-1, 5, 2, 1}));
}

TEST_F(CoreHashMap, PutUnderAPresentKeyReplacesTheValueAndReturnsTheOldOne) {
    TTolvaneHashMap map;
    PutKeys(map, {7, 8});
    auto* newKey = new TTracked(7);
    auto* newValue = new TTracked(200);
    // Key 7 is present, so the count stays 2 and the old value 107 comes back for the caller to
    // free.
    std::unique_ptr<TTolvaneObject> old(map.Put(newKey, newValue));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(ValueOf(old.get()), 107);
    EXPECT_EQ(map.Count(), 2);

    const TTolvaneInteger seven(7);
    EXPECT_EQ(map.Get(&seven), newValue);
    // An owning map keeps the key just handed in and frees the one it held.
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{7});
    // Exactly one entry carries the new value, and its key is the newly handed key, not the old
    // one.
    int entriesWithTheNewValue = 0;
    auto it = map.Iterator();
    while (it->HasNext()) {
        const TTolvaneMapEntry* entry = it->Next();
        if (entry->Value() == newValue) {
            ++entriesWithTheNewValue;
            EXPECT_EQ(entry->Key(), newKey);
        }
    }
    EXPECT_EQ(entriesWithTheNewValue, 1);
}

TEST_F(CoreHashMap, KeysOfEqualHashStayApart) {
    TTolvaneHashMap map;
    // Both hash to 65 but are not equal.
    auto* integerValue = new TTracked(1);
    auto* textValue = new TTracked(2);
    // TTolvaneInteger(65) and TTolvaneString("A") land in one bucket, so a lookup must compare
    // keys with Equals, not by hash alone.
    map.Put(new TTolvaneInteger(65), integerValue);
    map.Put(new TTolvaneString("A"), textValue);
    EXPECT_EQ(map.Count(), 2);

    const TTolvaneInteger integerKey(65);
    const TTolvaneString textKey("A");
    EXPECT_EQ(map.Get(&integerKey), integerValue);
    EXPECT_EQ(map.Get(&textKey), textValue);
    // Removing with true frees the value 1; these keys are not TTracked objects, so only the value
    // shows in Freed.
    EXPECT_EQ(map.Remove(&integerKey, true), nullptr);
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{1});
    EXPECT_EQ(map.Get(&textKey), textValue);
}

TEST_F(CoreHashMap, NoneIsAValidKeyAndValue) {
    TTolvaneHashMap map;
    auto* value = new TTracked(1);
    // A null key and a null value are stored like any other, and Put returns null because neither
    // key was present.
    EXPECT_EQ(map.Put(nullptr, value), nullptr);
    auto* key = new TTracked(2);
    EXPECT_EQ(map.Put(key, nullptr), nullptr);

    EXPECT_EQ(map.Get(nullptr), value);
    EXPECT_TRUE(map.ContainsKey(nullptr));
    EXPECT_TRUE(map.ContainsKey(key));
    // Get returns null both for a missing key and for a key stored with a null value; only
    // ContainsKey tells the two apart.
    EXPECT_EQ(map.Get(key), nullptr);
    EXPECT_TRUE(map.ContainsValue(nullptr));
    const TTolvaneInteger one(1);
    const TTolvaneInteger three(3);
    // ContainsValue compares by value: a fresh 1 matches the stored TTracked(1).
    EXPECT_TRUE(map.ContainsValue(&one));
    EXPECT_FALSE(map.ContainsValue(&three));
    EXPECT_FALSE(map.ContainsKey(&three));

    // Removing the null key frees its value 1 and leaves the entry for key 2.
    EXPECT_EQ(map.Remove(nullptr, true), nullptr);
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{1});
    EXPECT_FALSE(map.ContainsKey(nullptr));
    EXPECT_EQ(map.Count(), 1);
}

TEST_F(CoreHashMap, RemoveFreesTheKeyAndTheValueOnlyWhenTold) {
    TTolvaneHashMap map;
    PutKeys(map, {1, 2, 3});
    const TTolvaneInteger one(1);
    const TTolvaneInteger two(2);
    const TTolvaneInteger absent(9);

    EXPECT_EQ(map.Remove(&absent, true), nullptr);
    // With false the value 101 goes back to the caller, while the owned key 1 is still freed.
    std::unique_ptr<TTolvaneObject> value(map.Remove(&one, false));
    EXPECT_EQ(ValueOf(value.get()), 101);
    EXPECT_EQ(TTracked::Freed(), std::vector<std::int32_t>{1}); // the owned key only
    EXPECT_EQ(map.Remove(&two, true), nullptr);
    // With true both the key 2 and its value 102 are freed.
    EXPECT_EQ(TTracked::Freed(), (std::vector<std::int32_t>{1, 2, 102}));
    EXPECT_EQ(map.Count(), 1);
    EXPECT_FALSE(map.ContainsKey(&one));
    EXPECT_FALSE(map.IsEmpty());
}

TEST_F(CoreHashMap, ClearAndDestructionFreeWhatTheMapOwns) {
    for (const bool ownsKeys : {true, false}) {
        for (const bool ownsValues : {true, false}) {
            SCOPED_TRACE(testing::Message() << "keys " << ownsKeys << ", values " << ownsValues);
            TTracked::Freed().clear();
            std::vector<std::unique_ptr<TTolvaneObject>> keep; // what the map must leave alone
            // Objects the map does not own go to keep, so they are freed only after Freed has been
            // compared and never count as the map's frees.
            auto put = [&](TTolvaneHashMap& map, std::int32_t key) {
                auto* k = new TTracked(key);
                auto* v = new TTracked(key + 100);
                map.Put(k, v);
                if (!ownsKeys) {
                    keep.emplace_back(k);
                }
                if (!ownsValues) {
                    keep.emplace_back(v);
                }
            };
            {
                TTolvaneHashMap map(16, 0.75, ownsKeys, ownsValues);
                put(map, 1);
                map.Clear();
                EXPECT_TRUE(map.IsEmpty());
                put(map, 2);
            }
            // Expected frees for both puts: each key when keys are owned, each key + 100 when
            // values are; a multiset, because the test does not fix the order of frees.
            std::multiset<std::int32_t> expected;
            for (const std::int32_t key : {1, 2}) {
                if (ownsKeys) {
                    expected.insert(key);
                }
                if (ownsValues) {
                    expected.insert(key + 100);
                }
            }
            EXPECT_EQ(std::multiset<std::int32_t>(TTracked::Freed().begin(), TTracked::Freed().end()), expected);
        }
    }
}

TEST_F(CoreHashMap, IteratorRemoveTakesOutTheEntryLastReturned) {
    TTolvaneHashMap map(4, 0.75);
    // Ten entries grow 4 buckets to 8 at the third Put and to 16 at the sixth, threshold 12, so
    // each key from 0 to 9 has a bucket of its own and iteration runs from 9 down to 0.
    PutKeys(map, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::vector<std::int32_t> visited;
    for (auto it = map.Iterator(); it->HasNext();) {
        const std::int32_t key = ValueOf(it->Next()->Key());
        visited.push_back(key);
        if (key % 2 == 0) {
            // Removing during the walk must not skip or repeat any entry: all ten are still
            // visited.
            EXPECT_EQ(it->Remove(true), nullptr);
        }
    }
    EXPECT_EQ(visited.size(), 10u);
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::int32_t>{9, 7, 5, 3, 1}));
    EXPECT_EQ(TTracked::Freed().size(), 10u); // five keys and five values
}

TEST_F(CoreHashMap, IteratorMisuseIsRefused) {
    // The map holds a single entry, so a second Next has nothing to return; Remove needs an entry
    // from Next since the last Remove.
    const struct {
        const char* name;
        std::function<void(TTolvaneMapIterator&)> action;
        const char* message;
    } cases[] = {
        {"Next past the end",
         [](auto& it) {
             it.Next();
             it.Next();
         },
         "Angefordertes Listenelement nicht gefunden."},
        {"Remove before Next", [](auto& it) { it.Remove(true); }, "Illegaler Befehlsaufruf."},
        {"Remove twice",
         [](auto& it) {
             it.Next();
             it.Remove(true);
             it.Remove(true);
         },
         "Illegaler Befehlsaufruf."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTolvaneHashMap map;
        PutKeys(map, {1});
        auto it = map.Iterator();
        try {
            c.action(*it);
            ADD_FAILURE() << "accepted";
        } catch (const ETolvaneMapError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST_F(CoreHashMap, EntriesAreEqualWhenKeyAndValueAre) {
    TTolvaneHashMap a;
    TTolvaneHashMap b;
    a.Put(new TTolvaneInteger(6), new TTolvaneString("A"));
    b.Put(new TTolvaneInteger(6), new TTolvaneString("A"));
    b.Put(new TTolvaneInteger(7), new TTolvaneString("A"));
    const TTolvaneMapEntry* entryA = a.Iterator()->Next();
    auto itB = b.Iterator();
    // b's walk starts from the higher bucket, so the entry of 7 comes before the entry of 6.
    const TTolvaneMapEntry* entryB7 = itB->Next();
    const TTolvaneMapEntry* entryB6 = itB->Next();

    // An entry's hash is its key's hash XOR its value's: 6 ^ 65 for key 6 and value "A".
    EXPECT_EQ(entryA->HashCode(), 6 ^ 65);
    EXPECT_TRUE(entryA->Equals(entryB6));
    EXPECT_FALSE(entryA->Equals(entryB7));
    // An entry does not equal its own key, an object of another type.
    EXPECT_FALSE(entryA->Equals(entryA->Key()));
}

} // namespace
