/*
 * Implements the chained hash map declared in TolvaneMaps.h. Each bucket holds a singly linked
 * chain of entries, and each entry keeps its key's hash, so a lookup compares hashes before
 * calling TolvaneMatches and doubling the table never calls HashCode again. Put, Remove and Clear
 * keep FCount in step and free the keys and values the map owns. The iterator reads the map's
 * bucket vector directly through friendship and removes entries through the map's own Remove.
 */
#include "TolvaneMaps.h"

#include <cmath>
#include <limits>

namespace {

using TBuckets = std::vector<TTolvaneHashMapEntry*>;

// A null key hashes to 0, so it lives in bucket 0 and is found there like any other key.
std::int32_t HashOf(const TTolvaneObject* key) {
    return key == nullptr ? 0 : key->HashCode();
}

// The mask picks a bucket only because the bucket count is a power of two. The hash is made
// unsigned first, so a hash of -1 with 16 buckets gives index 15 rather than a negative index.
std::size_t BucketIndex(std::int32_t hash, std::size_t bucketCount) {
    return static_cast<std::uint32_t>(hash) & (bucketCount - 1);
}

} // namespace

// ---- TTolvaneMapEntry ----

std::int32_t TTolvaneMapEntry::HashCode() const {
    // A null key or value adds 0 to the xor.
    return HashOf(FKey) ^ HashOf(FValue);
}

bool TTolvaneMapEntry::Equals(const TTolvaneObject* other) const {
    const auto* entry = dynamic_cast<const TTolvaneMapEntry*>(other);
    return entry != nullptr && TolvaneMatches(FKey, entry->FKey) && TolvaneMatches(FValue, entry->FValue);
}

// ---- Iterator ----

// Walks the buckets from the highest index down. FNext is found before the current entry is handed out, so
// removing the current entry does not disturb the walk.
class TTolvaneHashMapIterator : public TTolvaneMapIterator {
public:
    // FBucket starts one past the last index. Seek then steps down to the highest non-empty
    // bucket, so HasNext is already correct before the first Next.
    explicit TTolvaneHashMapIterator(TTolvaneHashMap& map) : FMap(map), FBucket(map.FBuckets.size()) { Seek(); }

    bool HasNext() const override { return FNext != nullptr; }

    const TTolvaneMapEntry* Next() override {
        if (FNext == nullptr) {
            throw ETolvaneMapError(TolvaneText(TolvaneMessages::ElementNotFound));
        }
        FLastReturned = FNext;
        // The successor comes from the same chain first. Only when the chain ends does Seek move
        // to a lower bucket.
        FNext = FNext->FNext;
        Seek();
        return FLastReturned;
    }

    TTolvaneObject* Remove(bool freeValue) override {
        if (FLastReturned == nullptr) {
            throw ETolvaneMapError(TolvaneText(TolvaneMessages::IllegalCall));
        }
        // The key is read before the map frees the entry. Clearing FLastReturned makes a second
        // Remove without another Next raise.
        const TTolvaneObject* key = FLastReturned->Key();
        FLastReturned = nullptr;
        return FMap.Remove(key, freeValue);
    }

private:
    void Seek() {
        while (FNext == nullptr && FBucket > 0) {
            FNext = FMap.FBuckets[--FBucket];
        }
    }

    TTolvaneHashMap& FMap;
    std::size_t FBucket; // buckets at this index and above are done
    TTolvaneHashMapEntry* FNext = nullptr;
    TTolvaneHashMapEntry* FLastReturned = nullptr;
};

// ---- TTolvaneHashMap ----

TTolvaneHashMap::TTolvaneHashMap(std::int32_t initialCapacity, double loadFactor, bool ownsKeys, bool ownsValues)
    : TTolvaneAbstractMap(ownsKeys, ownsValues), FLoadFactor(loadFactor) {
    if (initialCapacity < 0) {
        throw ETolvaneMapError(TolvaneText(TolvaneMessages::NegativeInitialCapacity));
    }
    if (!(loadFactor > 0)) { // also refuses NaN
        throw ETolvaneMapError(TolvaneText(TolvaneMessages::LoadFactorNotPositive));
    }
    std::size_t bucketCount = 1;
    // Rounds up to a power of two. A capacity of 0 or 1 keeps one bucket, and 100 gives 128
    // buckets, which with the default load factor get a threshold of 96.
    while (bucketCount < static_cast<std::size_t>(std::min(initialCapacity, MaxBucketCount))) {
        bucketCount <<= 1;
    }
    FBuckets.assign(bucketCount, nullptr);
    SetThreshold();
}

TTolvaneHashMap::~TTolvaneHashMap() {
    // Clear frees keys and values according to the ownership flags as they stand now, since
    // SetOwnsKeys and SetOwnsValues may have changed them.
    Clear();
}

void TTolvaneHashMap::SetThreshold() {
    // The product is truncated and then clamped: 2^30 buckets at a load factor of 4 would give
    // 2^32, beyond int32, so the threshold becomes INT32_MAX.
    const double threshold = std::trunc(static_cast<double>(FBuckets.size()) * FLoadFactor);
    constexpr auto Largest = std::numeric_limits<std::int32_t>::max();
    FThreshold = threshold >= Largest ? Largest : static_cast<std::int32_t>(threshold);
}

void TTolvaneHashMap::Clear() {
    // Each head is cleared before its chain is freed, so no bucket ever points at a freed entry.
    // FCount is reset only after every chain is gone.
    for (TTolvaneHashMapEntry*& head : FBuckets) {
        TTolvaneHashMapEntry* entry = head;
        head = nullptr;
        while (entry != nullptr) {
            TTolvaneHashMapEntry* next = entry->FNext;
            if (OwnsValues()) {
                delete entry->FValue;
            }
            if (OwnsKeys()) {
                delete entry->FKey;
            }
            delete entry;
            entry = next;
        }
    }
    FCount = 0;
}

TTolvaneHashMapEntry* TTolvaneHashMap::FindEntry(const TTolvaneObject* key) const {
    const std::int32_t hash = HashOf(key);
    for (TTolvaneHashMapEntry* entry = FBuckets[BucketIndex(hash, FBuckets.size())]; entry != nullptr;
         entry = entry->FNext) {
        if (entry->FHash == hash && TolvaneMatches(key, entry->FKey)) {
            return entry;
        }
    }
    return nullptr;
}

TTolvaneObject* TTolvaneHashMap::Get(const TTolvaneObject* key) const {
    const TTolvaneHashMapEntry* entry = FindEntry(key);
    return entry == nullptr ? nullptr : entry->FValue;
}

TTolvaneObject* TTolvaneHashMap::Put(TTolvaneObject* key, TTolvaneObject* value) {
    if (TTolvaneHashMapEntry* entry = FindEntry(key)) {
        TTolvaneObject* old = entry->FValue;
        entry->FValue = value;
        // The stored key is equal to the new one but not the same object. The stored key is freed
        // and the new one kept. When the map does not own keys, the stored key stays and the new
        // one remains the caller's.
        if (OwnsKeys() && entry->FKey != key) {
            delete entry->FKey;
            entry->FKey = key;
        }
        return old;
    }
    // Everything that can fail is allocated before the map changes, so a failure leaves the key and the value
    // with the caller.
    const bool grow = FCount + 1 >= FThreshold && FBuckets.size() < static_cast<std::size_t>(MaxBucketCount);
    // Growth is decided for the count after this insert. With 16 buckets and a threshold of 12,
    // inserting the 12th entry allocates 32 buckets, and the threshold becomes 24.
    TBuckets doubled;
    if (grow) {
        doubled.assign(FBuckets.size() * 2, nullptr);
    }
    const std::int32_t hash = HashOf(key);
    TTolvaneHashMapEntry*& head = FBuckets[BucketIndex(hash, FBuckets.size())];
    // A new entry becomes the head of its chain, so the newest entry of a bucket is looked at
    // first.
    head = new TTolvaneHashMapEntry(hash, key, value, head);
    ++FCount;
    if (grow) {
        MoveEntriesTo(doubled);
        FBuckets.swap(doubled);
        SetThreshold();
    } else if (FCount >= FThreshold) {
        // The map is at MaxBucketCount and cannot grow further, so the threshold is pushed out of
        // reach and stops the growth check from firing.
        FThreshold = std::numeric_limits<std::int32_t>::max(); // at the largest bucket count
    }
    return nullptr;
}

void TTolvaneHashMap::MoveEntriesTo(TBuckets& buckets) {
    // Each entry is placed by its stored hash, without calling HashCode. With the bucket count
    // doubled, an entry lands at its old index or at that index plus the old count. Moving entries
    // head by head reverses their order within a chain.
    for (TTolvaneHashMapEntry*& head : FBuckets) {
        while (head != nullptr) {
            TTolvaneHashMapEntry* entry = head;
            head = entry->FNext;
            TTolvaneHashMapEntry*& target = buckets[BucketIndex(entry->FHash, buckets.size())];
            entry->FNext = target;
            target = entry;
        }
    }
}

TTolvaneObject* TTolvaneHashMap::Remove(const TTolvaneObject* key, bool freeValue) {
    const std::int32_t hash = HashOf(key);
    // Walking through the link that points at each entry lets a chain's head and an inner entry be
    // unlinked the same way.
    for (TTolvaneHashMapEntry** link = &FBuckets[BucketIndex(hash, FBuckets.size())]; *link != nullptr;
         link = &(*link)->FNext) {
        TTolvaneHashMapEntry* entry = *link;
        if (entry->FHash != hash || !TolvaneMatches(key, entry->FKey)) {
            continue;
        }
        *link = entry->FNext;
        --FCount;
        TTolvaneObject* value = entry->FValue;
        if (OwnsKeys()) {
            delete entry->FKey; // may be `key` itself; it is not looked at again
        }
        delete entry;
        // The value is freed only when the caller asks for it, whatever OwnsValues says.
        if (freeValue) {
            delete value;
            return nullptr;
        }
        return value;
    }
    return nullptr;
}

bool TTolvaneHashMap::ContainsValue(const TTolvaneObject* value) const {
    // Values are not indexed, so this scans every chain of every bucket.
    for (const TTolvaneHashMapEntry* head : FBuckets) {
        for (const TTolvaneHashMapEntry* entry = head; entry != nullptr; entry = entry->FNext) {
            if (TolvaneMatches(value, entry->FValue)) {
                return true;
            }
        }
    }
    return false;
}

std::unique_ptr<TTolvaneMapIterator> TTolvaneHashMap::Iterator() {
    return std::make_unique<TTolvaneHashMapIterator>(*this);
}
