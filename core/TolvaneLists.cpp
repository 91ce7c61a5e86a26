/*
 * Implements the collections over one iterator protocol. The abstract collection does Clear,
 * Purge, Remove and Contains by walking Iterator. The abstract list adds an index iterator built
 * on Get, Insert and Delete, and the sequenced list turns that around, doing those three through a
 * list iterator placed at the index. The array list overrides the index operations and keeps the
 * index iterator; the linked list supplies a node iterator and keeps the sequenced index
 * operations. Every iterator remembers what it returned last, so that its Remove knows what to
 * take out.
 */
#include "TolvaneLists.h"

#include <algorithm>

namespace {

// The 32-bit index is widened to the 64-bit parameter of the message.
[[noreturn]] void RaiseIndexError(std::int32_t index) {
    throw ETolvaneCollectionError(TolvaneMessages::ListIndexError(index));
}

[[noreturn]] void RaiseNotFound() {
    throw ETolvaneCollectionError(TolvaneText(TolvaneMessages::ElementNotFound));
}

[[noreturn]] void RaiseIllegalCall() {
    throw ETolvaneCollectionError(TolvaneText(TolvaneMessages::IllegalCall));
}

// Hands an item back to the caller, or frees it when the caller asked for that.
TTolvaneObject* ReleaseOrFree(TTolvaneObject* item, bool freeItem) {
    if (freeItem) {
        delete item;
        return nullptr;
    }
    return item;
}

// The iterator of lists that reach their items by index.
class TIndexListIterator : public TTolvaneListIterator {
public:
    // FCursor is the position between items, with the index of the item Next would return;
    // FLastReturned is -1 whenever Remove has nothing to take out. Each step goes through the
    // list's Get, Insert or Delete.
    TIndexListIterator(TTolvaneAbstractList& list, std::int32_t start) : FList(list), FCursor(start) {}

    bool HasNext() const override { return FCursor < FList.Count(); }
    bool HasPrevious() const override { return FCursor > 0; }
    std::int32_t NextIndex() const override { return FCursor; }

    TTolvaneObject* Next() override {
        if (!HasNext()) {
            RaiseNotFound();
        }
        TTolvaneObject* item = FList.Get(FCursor);
        // From cursor 2, Next returns item 2, records 2 and moves the cursor to 3.
        FLastReturned = FCursor++;
        return item;
    }

    TTolvaneObject* Previous() override {
        if (!HasPrevious()) {
            RaiseNotFound();
        }
        TTolvaneObject* item = FList.Get(FCursor - 1);
        // From cursor 3, Previous returns item 2, and both the cursor and the record become 2.
        FLastReturned = --FCursor;
        return item;
    }

    TTolvaneObject* Remove(bool freeItem) override {
        if (FLastReturned < 0) {
            RaiseIllegalCall();
        }
        TTolvaneObject* item = FList.Delete(FLastReturned, freeItem);
        // After Next the removed item lay before the cursor, so the cursor steps back to stay
        // before the same following item (cursor 3, item 2 removed, cursor 2). After Previous it
        // lay at the cursor, the later items move down into place and the cursor stays.
        if (FLastReturned < FCursor) {
            --FCursor;
        }
        // Forgetting the item makes a second Remove raise.
        FLastReturned = -1;
        return item;
    }

    bool Add(TTolvaneObject* item) override {
        // Forgotten even when the insert fails, so Remove after Add always raises.
        FLastReturned = -1;
        if (!FList.Insert(FCursor, item)) {
            return false;
        }
        // The cursor steps behind the new item, so Next still returns the item that was next
        // before.
        ++FCursor;
        return true;
    }

private:
    TTolvaneAbstractList& FList;
    std::int32_t FCursor;
    std::int32_t FLastReturned = -1;
};

} // namespace

// ---- TTolvaneAbstractCollection ----

void TTolvaneAbstractCollection::Clear() {
    // Each item is removed through the iterator, freed when the collection owns its objects.
    for (auto it = Iterator(); it->HasNext();) {
        it->Next();
        it->Remove(FOwnsObjects);
    }
}

void TTolvaneAbstractCollection::Purge() {
    for (auto it = Iterator(); it->HasNext();) {
        // Only none items are taken out; there is nothing to free.
        if (it->Next() == nullptr) {
            it->Remove(false);
        }
    }
}

TTolvaneObject* TTolvaneAbstractCollection::Remove(const TTolvaneObject* item, bool freeItem) {
    for (auto it = Iterator(); it->HasNext();) {
        // Stops at the first match; later matching items stay.
        if (TolvaneMatches(item, it->Next())) {
            return it->Remove(freeItem);
        }
    }
    return nullptr;
}

bool TTolvaneAbstractCollection::Contains(const TTolvaneObject* item) const {
    // The iterator could remove, but here it only reads.
    for (auto it = const_cast<TTolvaneAbstractCollection*>(this)->Iterator(); it->HasNext();) {
        if (TolvaneMatches(item, it->Next())) {
            return true;
        }
    }
    return false;
}

// ---- TTolvaneAbstractList ----

std::unique_ptr<TTolvaneListIterator> TTolvaneAbstractList::ListIterator(std::int32_t start) {
    // Start equal to Count is allowed: the iterator then stands at the end, where Add appends.
    if (start < 0 || start > Count()) {
        RaiseIndexError(start);
    }
    return std::make_unique<TIndexListIterator>(*this, start);
}

std::int32_t TTolvaneAbstractList::IndexOf(const TTolvaneObject* item) const {
    // The iterator could remove, but here it only reads.
    for (auto it = const_cast<TTolvaneAbstractList*>(this)->ListIterator(0); it->HasNext();) {
        // Read before Next advances the position.
        const std::int32_t index = it->NextIndex();
        if (TolvaneMatches(item, it->Next())) {
            return index;
        }
    }
    return -1;
}

// ---- TTolvaneAbstractSequencedList ----

TTolvaneObject* TTolvaneAbstractSequencedList::Get(std::int32_t index) const {
    // The iterator could change the list, but Next only reads.
    return const_cast<TTolvaneAbstractSequencedList*>(this)->ListIterator(index)->Next();
}

bool TTolvaneAbstractSequencedList::Insert(std::int32_t index, TTolvaneObject* item) {
    // Adding before the item at `index` puts the new item at `index`; index Count appends.
    return ListIterator(index)->Add(item);
}

TTolvaneObject* TTolvaneAbstractSequencedList::Delete(std::int32_t index, bool freeItem) {
    auto it = ListIterator(index);
    // Next makes the item at `index` the last returned, which Remove needs; for index Count it
    // raises instead.
    it->Next();
    return it->Remove(freeItem);
}

// ---- TTolvaneArrayList ----

TTolvaneArrayList::~TTolvaneArrayList() {
    // In the destructor the call reaches TTolvaneArrayList::Clear, not an override further down.
    Clear();
}

void TTolvaneArrayList::Clear() {
    // Empty the list before freeing anything, so that no item is ever reachable after it was freed.
    std::vector<TTolvaneObject*> items;
    // The swap leaves FItems empty, which is why Clear drops the capacity to 0.
    items.swap(FItems);
    const std::int32_t count = FCount;
    FCount = 0;
    if (OwnsObjects()) {
        // Only the first `count` slots hold items.
        std::for_each(items.begin(), items.begin() + count, [](TTolvaneObject* item) { delete item; });
    }
}

// `last` is Count-1 for existing items and Count where inserting.
void TTolvaneArrayList::CheckIndex(std::int32_t index, std::int32_t last) const {
    if (index < 0 || index > last) {
        RaiseIndexError(index);
    }
}

TTolvaneObject* TTolvaneArrayList::Get(std::int32_t index) const {
    CheckIndex(index, FCount - 1);
    return FItems[static_cast<std::size_t>(index)];
}

bool TTolvaneArrayList::Insert(std::int32_t index, TTolvaneObject* item) {
    CheckIndex(index, FCount);
    // Checked before growing, so a refused item leaves the capacity unchanged and stays with the
    // caller.
    if (FUnique && Contains(item)) {
        return false;
    }
    if (FCount == Capacity()) {
        Grow();
    }
    const auto at = FItems.begin() + index;
    // Shifts slots index..Count-1 up by one into the free slot: with Count 3, inserting at 1 moves
    // items 1 and 2 to 2 and 3.
    std::move_backward(at, FItems.begin() + FCount, FItems.begin() + FCount + 1);
    *at = item;
    ++FCount;
    return true;
}

TTolvaneObject* TTolvaneArrayList::Delete(std::int32_t index, bool freeItem) {
    CheckIndex(index, FCount - 1);
    const auto at = FItems.begin() + index;
    TTolvaneObject* item = *at;
    // Items after `index` move down by one.
    std::move(at + 1, FItems.begin() + FCount, at);
    --FCount;
    // Clearing the vacated last slot keeps every slot past Count nullptr.
    FItems[static_cast<std::size_t>(FCount)] = nullptr;
    return ReleaseOrFree(item, freeItem);
}

std::int32_t TTolvaneArrayList::IndexOf(const TTolvaneObject* item) const {
    // Scans the slots directly rather than going through an iterator.
    for (std::int32_t i = 0; i < FCount; ++i) {
        if (TolvaneMatches(item, FItems[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

void TTolvaneArrayList::SetCapacity(std::int32_t capacity) {
    // Shrinking to exactly Count is allowed.
    if (capacity < FCount || capacity > MaxCapacity) {
        throw ETolvaneCollectionError(TolvaneMessages::ListCapacityError(capacity));
    }
    // The new slots start as nullptr and the Count items are copied to the front.
    std::vector<TTolvaneObject*> items(static_cast<std::size_t>(capacity), nullptr);
    std::copy(FItems.begin(), FItems.begin() + FCount, items.begin());
    FItems.swap(items);
}

void TTolvaneArrayList::Grow() {
    // Small steps while the list is small, a quarter of its size once it is large.
    const std::int32_t capacity = Capacity();
    // Capacities run 0, 4, 8, 12, 28, 44, 60, 76, then 95 (76 / 4 = 19). Growing past MaxCapacity
    // raises from SetCapacity.
    std::int32_t delta = capacity / 4;
    if (capacity <= 8) {
        delta = 4;
    } else if (capacity <= 64) {
        delta = 16;
    }
    SetCapacity(capacity + delta);
}

// ---- TTolvaneLinkedList ----

// Stands between two nodes of a linked list: FNext is the node Next would return (the sentinel at the end).
class TTolvaneLinkedListIterator : public TTolvaneListIterator {
public:
    using TNode = TTolvaneLinkedList::TNode;

    // FNext is the node Next returns and FNextIndex its index; FLastReturned is the node Remove
    // would take out, or nullptr.
    TTolvaneLinkedListIterator(TTolvaneLinkedList& list, std::int32_t start) : FList(list), FNextIndex(start) {
        if (start < 0 || start > list.FCount) {
            RaiseIndexError(start);
        }
        // Walks from the nearer end: with Count 10 and start 7 it steps three times back from the
        // sentinel; start Count leaves FNext on the sentinel.
        if (start < list.FCount / 2) {
            FNext = list.FHeader.Next;
            for (std::int32_t i = 0; i < start; ++i) {
                FNext = FNext->Next;
            }
        } else {
            FNext = &list.FHeader;
            for (std::int32_t i = list.FCount; i > start; --i) {
                FNext = FNext->Previous;
            }
        }
    }

    bool HasNext() const override { return FNextIndex < FList.FCount; }
    bool HasPrevious() const override { return FNextIndex > 0; }
    std::int32_t NextIndex() const override { return FNextIndex; }

    TTolvaneObject* Next() override {
        if (!HasNext()) {
            RaiseNotFound();
        }
        FLastReturned = FNext;
        FNext = FNext->Next;
        ++FNextIndex;
        return FLastReturned->Item;
    }

    TTolvaneObject* Previous() override {
        if (!HasPrevious()) {
            RaiseNotFound();
        }
        // The node stepped back onto is both the next node and the one Remove would take.
        FNext = FNext->Previous;
        FLastReturned = FNext;
        --FNextIndex;
        return FLastReturned->Item;
    }

    TTolvaneObject* Remove(bool freeItem) override {
        if (FLastReturned == nullptr) {
            RaiseIllegalCall();
        }
        TNode* node = FLastReturned;
        FLastReturned = nullptr;
        // After Previous FNext is the removed node, and its successor takes over its index, so
        // FNextIndex stays.
        if (FNext == node) {
            FNext = node->Next; // returned by Previous: it lay behind the position
        } else {
            --FNextIndex; // returned by Next: it lay before the position
        }
        // Unlinking needs no end cases, because the sentinel closes the ring.
        node->Previous->Next = node->Next;
        node->Next->Previous = node->Previous;
        --FList.FCount;
        TTolvaneObject* item = node->Item;
        // The node is always deleted; the item is freed only on request.
        delete node;
        return ReleaseOrFree(item, freeItem);
    }

    bool Add(TTolvaneObject* item) override {
        FLastReturned = nullptr;
        // Linked in before FNext; at the end FNext is the sentinel, so the node becomes the last.
        // This insert never refuses an item.
        auto* node = new TNode{item, FNext, FNext->Previous};
        FNext->Previous->Next = node;
        FNext->Previous = node;
        ++FList.FCount;
        ++FNextIndex;
        return true;
    }

private:
    TTolvaneLinkedList& FList;
    TNode* FNext = nullptr;
    TNode* FLastReturned = nullptr;
    std::int32_t FNextIndex;
};

TTolvaneLinkedList::TTolvaneLinkedList(bool ownsObjects) : TTolvaneAbstractSequencedList(ownsObjects) {
    // An empty list is the sentinel pointing at itself, so the first insert and the last removal
    // need no special case.
    FHeader.Next = &FHeader;
    FHeader.Previous = &FHeader;
}

TTolvaneLinkedList::~TTolvaneLinkedList() {
    // The linked list keeps the iterator-driven Clear, which unlinks and deletes every node and
    // frees owned items.
    Clear();
}

std::unique_ptr<TTolvaneListIterator> TTolvaneLinkedList::ListIterator(std::int32_t start) {
    // The iterator's constructor checks `start`.
    return std::make_unique<TTolvaneLinkedListIterator>(*this, start);
}
