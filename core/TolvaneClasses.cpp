#include "TolvaneClasses.h"

void TTolvaneObject::Assign(const TTolvaneObject* /*source*/) {
    throw ETolvaneAssignError(TolvaneText(TolvaneMessages::AssignNotSupported));
}

std::int32_t TTolvaneObject::HashCode() const {
    // Both halves of a 64-bit address take part, so that objects far apart in memory still hash apart.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(address ^ (address >> 32)));
}

bool TTolvaneObject::Equals(const TTolvaneObject* other) const {
    // Not by HashCode: the folded address of two objects can coincide.
    return other == this;
}

bool TolvaneMatches(const TTolvaneObject* searched, const TTolvaneObject* item) {
    if (searched == nullptr) {
        return item == nullptr;
    }
    return searched->Equals(item);
}

std::int32_t TTolvaneELFHash::Hash(std::string_view text) {
    std::uint32_t h = 0;
    for (const char c : text) {
        h = (h << 4) + static_cast<unsigned char>(c);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return static_cast<std::int32_t>(h & 0x7FFFFFFFu);
}

namespace {

// The value objects copy from and compare with their own class only; the root refuses anything else.

template <class T> bool CopyValue(T& self, const TTolvaneObject* source) {
    const auto* other = dynamic_cast<const T*>(source);
    if (other == nullptr) {
        return false;
    }
    self.Value = other->Value;
    return true;
}

template <class T> bool SameValue(const T& self, const TTolvaneObject* other) {
    const auto* same = dynamic_cast<const T*>(other);
    return same != nullptr && same->Value == self.Value;
}

} // namespace

void TTolvaneInteger::Assign(const TTolvaneObject* source) {
    if (!CopyValue(*this, source)) {
        TTolvaneCorePersistent::Assign(source);
    }
}

bool TTolvaneInteger::Equals(const TTolvaneObject* other) const {
    return SameValue(*this, other);
}

void TTolvaneString::Assign(const TTolvaneObject* source) {
    if (!CopyValue(*this, source)) {
        TTolvaneCorePersistent::Assign(source);
    }
}

bool TTolvaneString::Equals(const TTolvaneObject* other) const {
    return SameValue(*this, other);
}

void TTolvaneGuid::Assign(const TTolvaneObject* source) {
    if (!CopyValue(*this, source)) {
        TTolvaneCorePersistent::Assign(source);
    }
}

bool TTolvaneGuid::Equals(const TTolvaneObject* other) const {
    return SameValue(*this, other);
}
