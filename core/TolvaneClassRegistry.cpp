/*
 * Keeps a name-to-class table: a hash map from TTolvaneString keys to TClassEntry objects that
 * wrap class references. The constructor registers six library classes, Register ignores names
 * already present, and FindClass looks names up through a temporary key; ClassRegistry returns one
 * static instance created on its first call.
 */
#include "TolvaneClassRegistry.h"

#include "TolvaneLists.h"

#include <string>

namespace {

// The registry's map value: a class reference as an object.
class TClassEntry : public TTolvaneObject {
public:
    explicit TClassEntry(const TTolvaneClass& reference) : Class(reference) {}
    const TTolvaneClass& Class;
};

} // namespace

TTolvaneClassRegistry::TTolvaneClassRegistry() {
    Register(TolvaneClassOf<TTolvaneArrayList>());
    Register(TolvaneClassOf<TTolvaneLinkedList>());
    Register(TolvaneClassOf<TTolvaneHashMap>());
    Register(TolvaneClassOf<TTolvaneInteger>());
    Register(TolvaneClassOf<TTolvaneString>());
    Register(TolvaneClassOf<TTolvaneGuid>());
}

void TTolvaneClassRegistry::Register(const TTolvaneClass& reference) {
    auto name = std::make_unique<TTolvaneString>(std::string(reference.Name));
    // A repeated name keeps the first class, and the new key is freed by its unique_ptr.
    if (FClasses.ContainsKey(name.get())) {
        return;
    }
    auto entry = std::make_unique<TClassEntry>(reference);
    // Ownership passes only after Put returns, so a throwing Put leaks nothing.
    FClasses.Put(name.get(), entry.get());
    // The map owns both from here on.
    name.release();
    entry.release();
}

const TTolvaneClass* TTolvaneClassRegistry::FindClass(std::string_view name) const {
    // The stack key finds the stored entry because TTolvaneString hashes and compares by text, not
    // by address.
    const TTolvaneString key{std::string(name)};
    const auto* entry = static_cast<const TClassEntry*>(FClasses.Get(&key));
    return entry == nullptr ? nullptr : &entry->Class;
}

TTolvaneClassRegistry& ClassRegistry() {
    static TTolvaneClassRegistry registry;
    return registry;
}
