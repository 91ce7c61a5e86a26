/*
 * Keeps owned items in a vector of unique pointers and admits only items whose class is registered
 * in FClasses, because the class's position there is what lets a read recreate the item. Insert,
 * which Add uses, and Delete and Extract call the virtual Notify before the vector changes. Clear
 * and ReadFrom empty or fill the vector without notification. WriteTo stores each item's class
 * position before the item, and ReadFrom and Assign create fresh items from that position.
 */
#include "TolvanePersistentList.h"

#include "Errors.h"
#include "TolvaneFiler.h"

#include "core/TolvaneText.h"

#include <algorithm>
#include <string>

void TTolvanePersistentList::RaiseIndexError(int index) {
    throw EListError(index);
}

// Compares addresses, not contents, so an equal but distinct object is not found; the first match
// wins.
int TTolvanePersistentList::IndexOf(const TTolvanePersistent* item) const {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TTolvanePersistent* TTolvanePersistentList::Insert(int index, std::unique_ptr<TTolvanePersistent> item) {
    // Index may equal Count, which appends; Add relies on that.
    if (index < 0 || index > Count()) {
        throw EListError(index);
    }
    if (item == nullptr || FClasses.IndexOf(*item) < 0) {
        throw EListError(TolvaneFormat("Die Klasse %s ist in der Liste %s nicht registriert",
                                       {item ? item->ClassName() : std::string_view("nil"), ClassName()}));
    }
    // Notify runs before the vector changes, so an override that throws leaves the list unchanged.
    Notify(item.get(), NotifyInsert);
    TTolvanePersistent* raw = item.get();
    FItems.insert(FItems.begin() + index, std::move(item));
    return raw;
}

void TTolvanePersistentList::Delete(int index) {
    // Items checks the range first, so the erase below never sees an invalid index.
    TTolvanePersistent* item = Items(index);
    Notify(item, NotifyDelete);
    FItems.erase(FItems.begin() + index);
}

std::unique_ptr<TTolvanePersistent> TTolvanePersistentList::Extract(int index) {
    TTolvanePersistent* item = Items(index);
    Notify(item, NotifyDelete);
    // Ownership is moved out before the erase, which would otherwise free the object with its
    // slot.
    std::unique_ptr<TTolvanePersistent> taken = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return taken;
}

void TTolvanePersistentList::Notify(TTolvanePersistent* /*item*/, int /*action*/) {}

void TTolvanePersistentList::Clear() {
    FItems.clear();
}

void TTolvanePersistentList::CheckClasses() const {
    if (FClasses.Count() == 0) {
        throw Exception("No persistent classes registered!");
    }
}

void TTolvanePersistentList::WriteTo(TTolvaneWriter& writer) {
    CheckClasses();
    writer.WriteInteger(Count());
    for (const auto& item : FItems) {
        writer.WriteInteger(FClasses.IndexOf(*item));
        item->WriteTo(writer);
    }
}

void TTolvanePersistentList::ReadFrom(TTolvaneReader& reader) {
    CheckClasses();
    // Earlier items are dropped first, so a read that fails midway leaves only the items read so
    // far.
    Clear();
    // Every item is at least its four-byte class index; a count beyond that is a damaged file.
    const std::int32_t count = reader.ReadCount(sizeof(std::int32_t));
    if (count <= 0) {
        return;
    }
    // Reserve no more than a modest amount up front: the items themselves prove the count as they arrive.
    FItems.reserve(static_cast<std::size_t>(std::min(count, 4096)));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t classIndex = reader.ReadInteger();
        std::unique_ptr<TTolvanePersistent> item = FClasses.Items(classIndex).Create();
        item->ReadFrom(reader);
        FItems.push_back(std::move(item));
    }
}

void TTolvanePersistentList::Assign(const TTolvanePersistent* source) {
    const auto* list = dynamic_cast<const TTolvanePersistentList*>(source);
    if (list == nullptr) {
        TTolvanePersistent::Assign(source);
        return;
    }
    // Without this, Clear would empty the source before anything is copied from it.
    if (list == this) {
        return;
    }
    Clear();
    for (const auto& item : list->FItems) {
        const int k = FClasses.IndexOf(*item);
        // Items whose class this list does not register are skipped rather than refused.
        if (k < 0) {
            continue;
        }
        std::unique_ptr<TTolvanePersistent> copy = FClasses.Items(k).Create();
        copy->Assign(item.get());
        Add(std::move(copy));
    }
}
