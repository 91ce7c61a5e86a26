#pragma once

#include <memory>
#include <string_view>
#include <vector>

class TStream;
class TTolvaneReader;
class TTolvaneWriter;
class TTolvanePersistent;

// A class reference: the class's name and its virtual constructor. Lists create their items through it.
struct TTolvanePersistentClass {
    std::string_view ClassName;
    std::unique_ptr<TTolvanePersistent> (*Create)();
};

// The class reference of T, one per class and process.
template <class T> const TTolvanePersistentClass& PersistentClassOf() {
    static const TTolvanePersistentClass reference{
        T::StaticClassName, []() -> std::unique_ptr<TTolvanePersistent> { return std::make_unique<T>(); }};
    return reference;
}

// Declares the class name that lists and error messages use.
#define TOLVANE_PERSISTENT_CLASS(Name)                                                                                 \
public:                                                                                                                \
    static constexpr std::string_view StaticClassName = #Name;                                                         \
    std::string_view ClassName() const override {                                                                      \
        return StaticClassName;                                                                                        \
    }

// Base of every object stored in the data file. A subclass writes its fields in a fixed order in WriteTo and
// reads them in the same order in ReadFrom; the stream adds nothing before, between or after them.
class TTolvanePersistent {
public:
    TTolvanePersistent() = default;
    virtual ~TTolvanePersistent() = default;
    TTolvanePersistent(const TTolvanePersistent&) = delete;
    TTolvanePersistent& operator=(const TTolvanePersistent&) = delete;

    virtual std::string_view ClassName() const = 0;

    // Copies this object into `dest`; the base refuses with the assignment error.
    virtual void AssignTo(TTolvanePersistent& dest) const;
    virtual void WriteTo(TTolvaneWriter& writer) = 0;
    virtual void ReadFrom(TTolvaneReader& reader) = 0;
    // Copies `source` into this object; the base hands the work to the source's AssignTo.
    virtual void Assign(const TTolvanePersistent* source);

    // Reads the object through a reader over `stream`; the stream is left directly behind the object.
    void LoadFromStream(TStream& stream, int bufferSize);
    // Writes the object through a writer over `stream` and hands every byte to the stream.
    void SaveToStream(TStream& stream, int bufferSize);

    [[noreturn]] void AssignError(const TTolvanePersistent* source) const;
};

// The classes a persistent list may hold, each at most once, in the order they were added. An item is stored
// with the position of its class in this list.
class TTolvanePersistentClassList {
public:
    void Add(const TTolvanePersistentClass& reference);
    // Position of the first class with exactly this name, or -1.
    int IndexOfName(std::string_view name) const;
    // By name: an object of a class derived from a registered class is not found.
    int IndexOf(const TTolvanePersistent& object) const { return IndexOfName(object.ClassName()); }
    int Count() const { return FFirst == nullptr ? 0 : 1 + static_cast<int>(FMore.size()); }
    // EListError for an index outside the list.
    const TTolvanePersistentClass& Items(int index) const {
        if (index == 0 && FFirst != nullptr) {
            return *FFirst;
        }
        return ItemsAfterFirst(index);
    }

private:
    // Every list of the data file registers exactly one class: keep it inline, so that the many small lists
    // of a big school need no heap block for it.
    const TTolvanePersistentClass* FFirst = nullptr;
    std::vector<const TTolvanePersistentClass*> FMore;

    const TTolvanePersistentClass& ItemsAfterFirst(int index) const;
};
