// Feeds arbitrary bytes to the data-file reader. Whatever it accepts must write back to exactly the bytes it
// consumed: that is the round-trip promise the program makes for every file it can read.
#include "model/NotaroDatei.h"
#include "persistence/Errors.h"
#include "persistence/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream input(std::span<const unsigned char>(data, size));
    TNotaroDatei datei;
    try {
        datei.LoadFromStream(input, TNotaroDatei::DateiPuffer);
    } catch (const Exception&) {
        return 0; // refused cleanly
    }
    const std::size_t consumed = input.Position();
    TMemoryStream output;
    datei.SaveToStream(output, TNotaroDatei::DateiPuffer);
    const auto& written = output.Bytes();
    if (written.size() != consumed || std::memcmp(written.data(), data, consumed) != 0) {
        __builtin_trap();
    }
    datei.CountOffeneNoten();
    return 0;
}
