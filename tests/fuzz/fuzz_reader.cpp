// Feeds arbitrary bytes to the data-file reader. It must refuse them cleanly or accept them; what it accepts
// must write back to as many bytes as it consumed (identical but for list counts below zero, which read as
// empty lists), and that output must read and write back to itself exactly.
#include "model/NotaroDatei.h"
#include "persistence/Errors.h"
#include "persistence/Stream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {
std::vector<unsigned char> Save(TNotaroDatei& datei) {
    TMemoryStream output;
    datei.SaveToStream(output, TNotaroDatei::DateiPuffer);
    return output.TakeBytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream input(std::span<const unsigned char>(data, size));
    TNotaroDatei datei;
    try {
        datei.LoadFromStream(input, TNotaroDatei::DateiPuffer);
    } catch (const Exception&) {
        return 0; // refused cleanly
    }
    datei.CountOffeneNoten();
    const std::vector<unsigned char> written = Save(datei);
    if (written.size() != input.Position()) {
        __builtin_trap();
    }
    TMemoryStream again(written);
    TNotaroDatei second;
    second.LoadFromStream(again, TNotaroDatei::DateiPuffer);
    if (again.Position() != written.size() || Save(second) != written) {
        __builtin_trap();
    }
    return 0;
}
