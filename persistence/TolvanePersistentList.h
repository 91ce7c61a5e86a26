#pragma once

#include "TolvanePersistent.h"

#include <memory>
#include <vector>

// An owning list of stored objects. It is stored as its item count followed, per item, by the position of the
// item's class in `Classes` and the item itself. Items are freed when deleted, when the list is cleared and
// when it is destroyed.
class TTolvanePersistentList : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TTolvanePersistentList)

public:
    static constexpr int NotifyInsert = 0;
    static constexpr int NotifyDelete = 3;

    TTolvanePersistentList() = default;
    ~TTolvanePersistentList() override = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // EListError for an index outside 0..Count-1.
    TTolvanePersistent* Items(int index) const {
        if (index < 0 || index >= Count()) {
            RaiseIndexError(index);
        }
        return FItems[static_cast<std::size_t>(index)].get();
    }
    // Position by identity, or -1.
    int IndexOf(const TTolvanePersistent* item) const;

    // The list owns the item from now on. An item whose class is not registered is refused with EListError,
    // since it could be written but never read back.
    TTolvanePersistent* Add(std::unique_ptr<TTolvanePersistent> item) { return Insert(Count(), std::move(item)); }
    TTolvanePersistent* Insert(int index, std::unique_ptr<TTolvanePersistent> item);
    void Delete(int index);
    // Takes the item out of the list without freeing it; the caller owns it from now on (an undone insert keeps
    // the very object, so that it can come back the same).
    std::unique_ptr<TTolvanePersistent> Extract(int index);

    // Called with NotifyInsert before an item is inserted and with NotifyDelete before one is deleted.
    virtual void Notify(TTolvanePersistent* item, int action);
    // Removes and frees every item, without notification.
    virtual void Clear();

    // Raises Exception "No persistent classes registered!" when no class is registered.
    void CheckClasses() const;
    TTolvanePersistentClassList& Classes() { return FClasses; }
    const TTolvanePersistentClassList& Classes() const { return FClasses; }

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
    void Assign(const TTolvanePersistent* source) override;

    // Exchanges the items of two lists that hold the same classes; a document read in full is taken over so.
    void SwapItems(TTolvanePersistentList& other) noexcept { FItems.swap(other.FItems); }

protected:
    using ItemVector = std::vector<std::unique_ptr<TTolvanePersistent>>;
    const ItemVector& Storage() const { return FItems; }

private:
    [[noreturn]] static void RaiseIndexError(int index);

    std::vector<std::unique_ptr<TTolvanePersistent>> FItems;
    TTolvanePersistentClassList FClasses;
};

// A list of exactly one item class, registered by the constructor, with typed access.
template <class T> class TTypedPersistentList : public TTolvanePersistentList {
public:
    TTypedPersistentList() { Classes().Add(PersistentClassOf<T>()); }

    T* Items(int index) const { return static_cast<T*>(TTolvanePersistentList::Items(index)); }
    T* Add(std::unique_ptr<T> item) { return static_cast<T*>(TTolvanePersistentList::Add(std::move(item))); }
    T* Insert(int index, std::unique_ptr<T> item) {
        return static_cast<T*>(TTolvanePersistentList::Insert(index, std::move(item)));
    }
    std::unique_ptr<T> Extract(int index) {
        return std::unique_ptr<T>(static_cast<T*>(TTolvanePersistentList::Extract(index).release()));
    }

    // Range-for over the items as T*. The list must not change while it is walked.
    class Iterator {
    public:
        explicit Iterator(typename ItemVector::const_iterator position) : FPosition(position) {}
        T* operator*() const { return static_cast<T*>(FPosition->get()); }
        Iterator& operator++() {
            ++FPosition;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return FPosition != other.FPosition; }

    private:
        typename ItemVector::const_iterator FPosition;
    };
    Iterator begin() const { return Iterator(Storage().begin()); }
    Iterator end() const { return Iterator(Storage().end()); }
};
