/*
 * Gives the persistent base its assignment protocol, its stream entry points and the class list
 * that persistent lists use to store their items' classes. Assign hands the work to the source's
 * AssignTo, whose base version raises the conversion error naming both classes.
 */
#include "TolvanePersistent.h"

#include "Errors.h"
#include "TolvaneFiler.h"

#include "core/TolvaneText.h"

#include <algorithm>
#include <string>

void TTolvanePersistent::AssignTo(TTolvanePersistent& dest) const {
    dest.AssignError(this);
}

void TTolvanePersistent::Assign(const TTolvanePersistent* source) {
    if (source == nullptr) {
        // AssignError never returns, so the dereference below is never reached with null.
        AssignError(nullptr);
    }
    source->AssignTo(*this);
}

void TTolvanePersistent::AssignError(const TTolvanePersistent* source) const {
    const std::string sourceName = source != nullptr ? std::string(source->ClassName()) : std::string("nil");
    throw EConvertError(TolvaneFormat("%s kann nicht zu %s zugewiesen werden", {sourceName, ClassName()}));
}

void TTolvanePersistent::LoadFromStream(TStream& stream, int bufferSize) {
    TTolvaneReader reader(stream, bufferSize);
    ReadFrom(reader);
}

void TTolvanePersistent::SaveToStream(TStream& stream, int bufferSize) {
    TTolvaneWriter writer(stream, bufferSize);
    WriteTo(writer); // on failure the writer's destruction still hands over what was buffered
    // Flushing here rather than in the destructor lets a failed write reach the caller as
    // EWriteError.
    writer.Flush();
}

void TTolvanePersistentClassList::Add(const TTolvanePersistentClass& reference) {
    if (FFirst == nullptr) {
        FFirst = &reference;
    } else if (FFirst != &reference && std::find(FMore.begin(), FMore.end(), &reference) == FMore.end()) {
        FMore.push_back(&reference);
    }
}

int TTolvanePersistentClassList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i).ClassName == name) {
            return i;
        }
    }
    return -1;
}

const TTolvanePersistentClass& TTolvanePersistentClassList::ItemsAfterFirst(int index) const {
    if (index < 1 || index >= Count()) {
        throw EListError(index);
    }
    // Position 0 is FFirst, so index 1 maps to the first entry of FMore.
    return *FMore[static_cast<std::size_t>(index - 1)];
}
