#pragma once

#include "TolvaneClasses.h"

#include <cstdint>
#include <memory>
#include <vector>

// Keys and values of the maps are object pointers; none (nullptr) is a valid key and a valid value. A map
// that owns its keys or values frees them when an entry goes; callers create them with `new` and hand them
// over. Keys are compared by Equals and hashed by HashCode.

// One key with its value, as a map's iterator hands it out. Entries are equal when key and value are.
class TTolvaneMapEntry : public TTolvaneObject {
public:
    TTolvaneObject* Key() const { return FKey; }
    TTolvaneObject* Value() const { return FValue; }

    std::int32_t HashCode() const override;
    bool Equals(const TTolvaneObject* other) const override;

protected:
    TTolvaneMapEntry(TTolvaneObject* key, TTolvaneObject* value) : FKey(key), FValue(value) {}

    TTolvaneObject* FKey;
    TTolvaneObject* FValue;
};

// Walks the entries of a map.
class TTolvaneMapIterator {
public:
    TTolvaneMapIterator() = default;
    virtual ~TTolvaneMapIterator() = default;
    TTolvaneMapIterator(const TTolvaneMapIterator&) = delete;
    TTolvaneMapIterator& operator=(const TTolvaneMapIterator&) = delete;

    virtual bool HasNext() const = 0;
    // The next entry; past the end ETolvaneMapError. The entry lives until it is removed.
    virtual const TTolvaneMapEntry* Next() = 0;
    // Removes the entry Next returned last through the map's Remove; without one ETolvaneMapError.
    virtual TTolvaneObject* Remove(bool freeValue) = 0;
};

// Base of the maps: which of keys and values the map owns.
class TTolvaneAbstractMap : public TTolvaneCorePersistent {
public:
    explicit TTolvaneAbstractMap(bool ownsKeys = true, bool ownsValues = true)
        : FOwnsKeys(ownsKeys), FOwnsValues(ownsValues) {}

    bool OwnsKeys() const { return FOwnsKeys; }
    void SetOwnsKeys(bool ownsKeys) { FOwnsKeys = ownsKeys; }
    bool OwnsValues() const { return FOwnsValues; }
    void SetOwnsValues(bool ownsValues) { FOwnsValues = ownsValues; }

    virtual std::int32_t Count() const = 0;
    // Removes every entry, freeing keys and values the map owns.
    virtual void Clear() = 0;
    // The value stored under `key`, none when there is none.
    virtual TTolvaneObject* Get(const TTolvaneObject* key) const = 0;
    // Stores `value` under `key`. A new key returns none. For a key already present the new value replaces the
    // old one, which is returned and no longer the map's: the caller frees it when the map owned it.
    virtual TTolvaneObject* Put(TTolvaneObject* key, TTolvaneObject* value) = 0;
    // Removes the entry of `key`, freeing its key when the map owns keys. With `freeValue` the value is freed
    // and none returned, else it is returned; none when the key is not present.
    virtual TTolvaneObject* Remove(const TTolvaneObject* key, bool freeValue) = 0;
    virtual bool ContainsKey(const TTolvaneObject* key) const = 0;
    virtual bool ContainsValue(const TTolvaneObject* value) const = 0;
    virtual bool IsEmpty() const { return Count() == 0; }
    virtual std::unique_ptr<TTolvaneMapIterator> Iterator() = 0;

private:
    bool FOwnsKeys;
    bool FOwnsValues;
};

// A map entry of a hash map: the key's hash and the next entry of its bucket's chain.
class TTolvaneHashMapEntry : public TTolvaneMapEntry {
private:
    friend class TTolvaneHashMap;
    friend class TTolvaneHashMapIterator;
    TTolvaneHashMapEntry(std::int32_t hash, TTolvaneObject* key, TTolvaneObject* value, TTolvaneHashMapEntry* next)
        : TTolvaneMapEntry(key, value), FHash(hash), FNext(next) {}

    std::int32_t FHash;
    TTolvaneHashMapEntry* FNext;
};

// A hash map with chained buckets, a power of two of them. When Count reaches Threshold (bucket count times
// LoadFactor) the buckets double. Iteration runs from the highest bucket down, each chain from its head.
class TTolvaneHashMap : public TTolvaneAbstractMap {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneHashMap";
    static constexpr std::int32_t MaxBucketCount = 1 << 30;

    // A negative initial capacity or a load factor not above 0 raises ETolvaneMapError. Capacities above
    // MaxBucketCount are cut to it.
    explicit TTolvaneHashMap(std::int32_t initialCapacity = 16, double loadFactor = 0.75, bool ownsKeys = true,
                             bool ownsValues = true);
    ~TTolvaneHashMap() override;

    std::int32_t Count() const override { return FCount; }
    void Clear() override;
    TTolvaneObject* Get(const TTolvaneObject* key) const override;
    // Storing under a key already present while the map owns keys: the map keeps the key just handed in and
    // frees the one it held, so that every key handed over is freed exactly once.
    TTolvaneObject* Put(TTolvaneObject* key, TTolvaneObject* value) override;
    TTolvaneObject* Remove(const TTolvaneObject* key, bool freeValue) override;
    bool ContainsKey(const TTolvaneObject* key) const override { return FindEntry(key) != nullptr; }
    bool ContainsValue(const TTolvaneObject* value) const override;
    std::unique_ptr<TTolvaneMapIterator> Iterator() override;

    double LoadFactor() const { return FLoadFactor; }
    std::int32_t Threshold() const { return FThreshold; }
    std::int32_t BucketCount() const { return static_cast<std::int32_t>(FBuckets.size()); }

private:
    friend class TTolvaneHashMapIterator;

    TTolvaneHashMapEntry* FindEntry(const TTolvaneObject* key) const;
    void SetThreshold();
    void MoveEntriesTo(std::vector<TTolvaneHashMapEntry*>& buckets);

    std::vector<TTolvaneHashMapEntry*> FBuckets;
    std::int32_t FCount = 0;
    double FLoadFactor;
    std::int32_t FThreshold = 0;
};
