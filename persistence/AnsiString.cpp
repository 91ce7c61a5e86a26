/*
 * Stores the 16-byte string: byte 15 either holds an inline length or the heap tag, in which case
 * a pointer and a 32-bit length to an exact-size block sit in the other bytes. Every assignment
 * ends in Assign or ResizeForOverwrite, which free an old heap block only once the new storage
 * exists. Moves copy the raw bytes and leave the source empty inline, so only one object owns a
 * block.
 */
#include "AnsiString.h"

#include <cstring>
#include <limits>
#include <stdexcept>

char* AnsiString::HeapPointer() const noexcept {
    char* pointer;
    std::memcpy(&pointer, Raw, sizeof pointer);
    return pointer;
}

std::uint32_t AnsiString::HeapSize() const noexcept {
    std::uint32_t count;
    std::memcpy(&count, Raw + 8, sizeof count);
    return count;
}

void AnsiString::SetHeap(char* pointer, std::uint32_t count) noexcept {
    std::memcpy(Raw, &pointer, sizeof pointer);
    std::memcpy(Raw + 8, &count, sizeof count);
    Raw[kTagByte] = kHeapTag;
}

void AnsiString::Init(std::string_view text) {
    SetInlineSize(0);
    Assign(text.data(), text.size());
}

void AnsiString::Release() noexcept {
    if (IsHeap()) {
        delete[] HeapPointer();
    }
    SetInlineSize(0);
}

char* AnsiString::ResizeForOverwrite(std::size_t count) {
    // The heap length is kept in 32 bits, so a longer text throws before anything is allocated or
    // released.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("AnsiString: Text ist zu lang");
    }
    if (count <= kInlineCapacity) {
        Release();
        SetInlineSize(count);
        return reinterpret_cast<char*>(Raw);
    }
    char* block = new char[count]; // allocated before the old text is released: strong guarantee
    Release();
    SetHeap(block, static_cast<std::uint32_t>(count));
    return block;
}

AnsiString::AnsiString(AnsiString&& other) noexcept {
    std::memcpy(Raw, other.Raw, sizeof Raw);
    // The source becomes empty inline, so its destructor frees nothing the new object now owns.
    other.SetInlineSize(0);
}

AnsiString& AnsiString::operator=(const AnsiString& other) {
    if (this != &other) {
        *this = other.view();
    }
    return *this;
}

AnsiString& AnsiString::operator=(AnsiString&& other) noexcept {
    if (this != &other) {
        Release();
        std::memcpy(Raw, other.Raw, sizeof Raw);
        other.SetInlineSize(0);
    }
    return *this;
}

AnsiString& AnsiString::operator=(std::string_view text) {
    // The source may point into this very string; copy through a temporary in that case.
    const char* begin = data();
    // For example, assigning a substring of this very text: Assign could free the heap block it
    // reads from. The temporary copy is built first and swapped in, and the old text is freed when
    // the copy goes out of scope.
    if (text.data() >= begin && text.data() < begin + size()) {
        AnsiString copy(text);
        swap(copy);
        return *this;
    }
    Assign(text.data(), text.size());
    return *this;
}

void AnsiString::swap(AnsiString& other) noexcept {
    unsigned char temp[sizeof Raw];
    std::memcpy(temp, Raw, sizeof Raw);
    std::memcpy(Raw, other.Raw, sizeof Raw);
    std::memcpy(other.Raw, temp, sizeof Raw);
}
