#pragma once

#include "TolvaneExceptions.h"
#include "TolvaneGuid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Root of the library's objects: overridable copying, hashing and equality, so that collections can find and
// hash any item. Objects are not copyable as C++ values; Assign copies between objects that support it.
class TTolvaneObject {
public:
    TTolvaneObject() = default;
    virtual ~TTolvaneObject() = default;
    TTolvaneObject(const TTolvaneObject&) = delete;
    TTolvaneObject& operator=(const TTolvaneObject&) = delete;

    // Copies the content of `source` into this object; the root supports no copying and raises
    // ETolvaneAssignError.
    virtual void Assign(const TTolvaneObject* source);
    // The object's identity as a number: its address, folded to 32 bits.
    virtual std::int32_t HashCode() const;
    // Identity. A class that overrides HashCode overrides this too, so that equal objects hash alike.
    virtual bool Equals(const TTolvaneObject* other) const;
};

// Whether a collection item matches what is searched for: none matches none; otherwise the searched object's
// Equals decides.
bool TolvaneMatches(const TTolvaneObject* searched, const TTolvaneObject* item);

// Base of classes that offer only class operations and are never instantiated.
class TTolvaneStaticClass {
public:
    TTolvaneStaticClass() = delete;
};

// A class reference: the class's name and its virtual constructor, which makes a new empty object.
struct TTolvaneClass {
    std::string_view Name;
    std::unique_ptr<TTolvaneObject> (*Create)();
};

// The class reference of T, one per class and process. T names itself in StaticClassName.
template <class T> const TTolvaneClass& TolvaneClassOf() {
    static const TTolvaneClass reference{T::StaticClassName,
                                         []() -> std::unique_ptr<TTolvaneObject> { return std::make_unique<T>(); }};
    return reference;
}

// The library's own persistent base, under which collections, maps and value objects would write themselves as
// named properties. Unrelated to the data file's TTolvanePersistent; nothing writes through it yet.
class TTolvaneCorePersistent : public TTolvaneObject {};

// Allows one living object of T per process: constructing a second one raises ETolvaneSingletonError naming T.
// T derives from it privately and names itself in StaticClassName.
template <class T> class TTolvaneSingleInstance {
public:
    TTolvaneSingleInstance(const TTolvaneSingleInstance&) = delete;
    TTolvaneSingleInstance& operator=(const TTolvaneSingleInstance&) = delete;

protected:
    TTolvaneSingleInstance() {
        if (FAlive) {
            throw ETolvaneSingletonError(TolvaneMessages::SecondInstance(T::StaticClassName));
        }
        FAlive = true;
    }
    ~TTolvaneSingleInstance() { FAlive = false; }

private:
    static inline bool FAlive = false;
};

// The ELF hash of a byte string, the library's hash for texts. Never negative; the empty text hashes to 0.
class TTolvaneELFHash : public TTolvaneStaticClass {
public:
    static std::int32_t Hash(std::string_view text);
};

// An integer as an object, for use as a collection item or map key.
class TTolvaneInteger : public TTolvaneCorePersistent {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneInteger";

    explicit TTolvaneInteger(std::int32_t value = 0) : Value(value) {}
    void Assign(const TTolvaneObject* source) override;
    std::int32_t HashCode() const override { return Value; }
    bool Equals(const TTolvaneObject* other) const override;

    std::int32_t Value;
};

// A text as an object; equality is exact and case-sensitive.
class TTolvaneString : public TTolvaneCorePersistent {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneString";

    explicit TTolvaneString(std::string value = {}) : Value(std::move(value)) {}
    void Assign(const TTolvaneObject* source) override;
    std::int32_t HashCode() const override { return TTolvaneELFHash::Hash(Value); }
    bool Equals(const TTolvaneObject* other) const override;

    std::string Value;
};

// A GUID as an object; hashes through its registry text form.
class TTolvaneGuid : public TTolvaneCorePersistent {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneGuid";

    explicit TTolvaneGuid(const TGuid& value = {}) : Value(value) {}
    void Assign(const TTolvaneObject* source) override;
    std::int32_t HashCode() const override { return TTolvaneELFHash::Hash(GuidToString(Value)); }
    bool Equals(const TTolvaneObject* other) const override;

    TGuid Value;
};
