#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Text as the data file stores it: raw Windows-1252 bytes, never converted inside the model.
//
// Sixteen bytes instead of std::string's thirty-two: a big school holds millions of short texts (subject and
// teacher names, empty carried fields), and up to 15 bytes are kept inline without a heap block. That keeps a
// loaded document well under three times its file size. Longer texts get one exact-size heap block.
// The bytes are not terminated; use view(), or str() where a std::string is needed.
class AnsiString {
public:
    AnsiString() noexcept { SetInlineSize(0); }
    AnsiString(std::string_view text) { Init(text); }
    AnsiString(const char* text) { Init(std::string_view(text)); }
    AnsiString(const std::string& text) { Init(std::string_view(text)); }
    AnsiString(const AnsiString& other) { Init(other.view()); }
    AnsiString(AnsiString&& other) noexcept;
    ~AnsiString() { Release(); }

    AnsiString& operator=(const AnsiString& other);
    AnsiString& operator=(AnsiString&& other) noexcept;
    AnsiString& operator=(std::string_view text);
    AnsiString& operator=(const char* text) { return *this = std::string_view(text); }
    AnsiString& operator=(const std::string& text) { return *this = std::string_view(text); }

    std::size_t size() const noexcept { return IsHeap() ? HeapSize() : Raw[kTagByte]; }
    bool empty() const noexcept { return size() == 0; }
    const char* data() const noexcept { return IsHeap() ? HeapPointer() : reinterpret_cast<const char*>(Raw); }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    // Makes the text `count` bytes long with unspecified content and returns its bytes for filling in.
    char* ResizeForOverwrite(std::size_t count);
    // Replaces the text by `count` bytes that do not overlap it.
    void Assign(const char* bytes, std::size_t count) {
        if (count <= kInlineCapacity && !IsHeap()) {
            if (count != 0) {
                std::memcpy(Raw, bytes, count);
            }
            SetInlineSize(count);
        } else {
            std::memcpy(ResizeForOverwrite(count), bytes, count);
        }
    }

    void swap(AnsiString& other) noexcept;

    friend bool operator==(const AnsiString& a, const AnsiString& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const AnsiString& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const AnsiString& a, const char* b) noexcept { return a.view() == std::string_view(b); }
    friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) noexcept {
        return a.view() <=> b.view();
    }

private:
    static constexpr std::size_t kInlineCapacity = 15;
    static constexpr std::size_t kTagByte = 15;
    static constexpr unsigned char kHeapTag = 0xFF;

    // Inline: bytes 0..14 hold the text, byte 15 its length. Heap: bytes 0..7 the pointer, 8..11 the
    // length, byte 15 the heap tag.
    alignas(8) unsigned char Raw[16];

    bool IsHeap() const noexcept { return Raw[kTagByte] == kHeapTag; }
    void SetInlineSize(std::size_t count) noexcept { Raw[kTagByte] = static_cast<unsigned char>(count); }
    char* HeapPointer() const noexcept;
    std::uint32_t HeapSize() const noexcept;
    void SetHeap(char* pointer, std::uint32_t count) noexcept;
    void Init(std::string_view text);
    void Release() noexcept;
};

inline void swap(AnsiString& a, AnsiString& b) noexcept {
    a.swap(b);
}
