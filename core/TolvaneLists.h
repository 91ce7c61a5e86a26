#pragma once

#include "TolvaneClasses.h"

#include <cstdint>
#include <memory>
#include <vector>

// Items of the collections are object pointers; none (nullptr) is a valid item. A collection that owns its
// objects frees them when it clears them and when it is destroyed; callers create items with `new` and hand
// them over. Removing or deleting an item frees it only when the caller asks for that.

// Walks a collection in order.
class TTolvaneIterator {
public:
    TTolvaneIterator() = default;
    virtual ~TTolvaneIterator() = default;
    TTolvaneIterator(const TTolvaneIterator&) = delete;
    TTolvaneIterator& operator=(const TTolvaneIterator&) = delete;

    virtual bool HasNext() const = 0;
    // The next item; past the end ETolvaneCollectionError.
    virtual TTolvaneObject* Next() = 0;
    // Takes out the item Next or Previous returned last. With `freeItem` the item is freed and none returned,
    // else it is returned. Without such an item (none returned yet, or already removed) ETolvaneCollectionError.
    virtual TTolvaneObject* Remove(bool freeItem) = 0;
};

// Walks a list both ways from a position between two items.
class TTolvaneListIterator : public TTolvaneIterator {
public:
    virtual bool HasPrevious() const = 0;
    // The item before the position, and the position steps back; at the start ETolvaneCollectionError.
    virtual TTolvaneObject* Previous() = 0;
    // The index of the item Next would return.
    virtual std::int32_t NextIndex() const = 0;
    // Inserts before the item Next would return and steps behind it; false when the list refused the item.
    virtual bool Add(TTolvaneObject* item) = 0;
};

// Base of every collection: the operations that need nothing but an iterator.
class TTolvaneAbstractCollection : public TTolvaneCorePersistent {
public:
    explicit TTolvaneAbstractCollection(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool ownsObjects) { FOwnsObjects = ownsObjects; }

    virtual std::int32_t Count() const = 0;
    // Removes every item, freeing it when the collection owns its objects.
    virtual void Clear();
    // Removes every none item.
    virtual void Purge();
    // Returns false when the collection refused the item; the caller then still owns it.
    virtual bool Add(TTolvaneObject* item) = 0;
    // Removes the first item that matches `item` (see TolvaneMatches). With `freeItem` it is freed and none
    // returned, else it is returned; none when nothing matched.
    virtual TTolvaneObject* Remove(const TTolvaneObject* item, bool freeItem);
    virtual bool IsEmpty() const { return Count() == 0; }
    virtual bool Contains(const TTolvaneObject* item) const;
    virtual std::unique_ptr<TTolvaneIterator> Iterator() = 0;

private:
    bool FOwnsObjects;
};

// A collection with positions 0..Count-1.
class TTolvaneAbstractList : public TTolvaneAbstractCollection {
public:
    using TTolvaneAbstractCollection::TTolvaneAbstractCollection;

    // Index outside 0..Count-1: ETolvaneCollectionError.
    virtual TTolvaneObject* Get(std::int32_t index) const = 0;
    // Index outside 0..Count: ETolvaneCollectionError. False when the list refused the item.
    virtual bool Insert(std::int32_t index, TTolvaneObject* item) = 0;
    // Takes the item out; with `freeItem` frees it and returns none, else returns it.
    virtual TTolvaneObject* Delete(std::int32_t index, bool freeItem) = 0;
    // An iterator whose Next returns the item at `start`; start outside 0..Count: ETolvaneCollectionError.
    virtual std::unique_ptr<TTolvaneListIterator> ListIterator(std::int32_t start);
    // Position of the first matching item, -1 when none matches.
    virtual std::int32_t IndexOf(const TTolvaneObject* item) const;

    bool Add(TTolvaneObject* item) override { return Insert(Count(), item); }
    bool Contains(const TTolvaneObject* item) const override { return IndexOf(item) >= 0; }
    std::unique_ptr<TTolvaneIterator> Iterator() override { return ListIterator(0); }
};

// A list reached only by walking: Get, Insert and Delete position a list iterator at the index.
class TTolvaneAbstractSequencedList : public TTolvaneAbstractList {
public:
    using TTolvaneAbstractList::TTolvaneAbstractList;

    TTolvaneObject* Get(std::int32_t index) const override;
    bool Insert(std::int32_t index, TTolvaneObject* item) override;
    TTolvaneObject* Delete(std::int32_t index, bool freeItem) override;
    std::unique_ptr<TTolvaneListIterator> ListIterator(std::int32_t start) override = 0;
};

// A list over an array of slots that grows in steps; optionally refuses items it already contains.
class TTolvaneArrayList : public TTolvaneAbstractList {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneArrayList";
    static constexpr std::int32_t MaxCapacity = 134217727;

    explicit TTolvaneArrayList(bool ownsObjects = true) : TTolvaneAbstractList(ownsObjects) {}
    ~TTolvaneArrayList() override;

    std::int32_t Count() const override { return FCount; }
    // Frees owned items front to back and gives up the slots (capacity 0).
    void Clear() override;
    TTolvaneObject* Get(std::int32_t index) const override;
    // With Unique set, an item the list already contains is refused.
    bool Insert(std::int32_t index, TTolvaneObject* item) override;
    TTolvaneObject* Delete(std::int32_t index, bool freeItem) override;
    std::int32_t IndexOf(const TTolvaneObject* item) const override;

    std::int32_t Capacity() const { return static_cast<std::int32_t>(FItems.size()); }
    // Below Count or above MaxCapacity: ETolvaneCollectionError.
    void SetCapacity(std::int32_t capacity);
    bool Unique() const { return FUnique; }
    void SetUnique(bool unique) { FUnique = unique; }

private:
    void CheckIndex(std::int32_t index, std::int32_t last) const;
    void Grow();

    std::vector<TTolvaneObject*> FItems; // Capacity slots, the first Count of them in use
    std::int32_t FCount = 0;
    bool FUnique = false;
};

// A circular doubly linked list around a sentinel node; its iterators walk from the nearer end.
class TTolvaneLinkedList : public TTolvaneAbstractSequencedList {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneLinkedList";

    explicit TTolvaneLinkedList(bool ownsObjects = true);
    ~TTolvaneLinkedList() override;

    std::int32_t Count() const override { return FCount; }
    std::unique_ptr<TTolvaneListIterator> ListIterator(std::int32_t start) override;

private:
    friend class TTolvaneLinkedListIterator;
    struct TNode {
        TTolvaneObject* Item = nullptr;
        TNode* Next = nullptr;
        TNode* Previous = nullptr;
    };

    TNode FHeader; // the sentinel: Next is the first node, Previous the last
    std::int32_t FCount = 0;
};
