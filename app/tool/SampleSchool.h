#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TNotaroDatei;

// A made-up school for trying the program and for benchmarks: German names with umlauts and ß, classes of two
// marks types, a marks catalogue with entries of Typ 0, 1 and 2, a remark catalogue, some marks still missing,
// some pupils with remarks and absences. The same options give the same file, byte for byte.
struct TSampleOptions {
    int Klassen = 8;
    int SchuelerProKlasse = 25;
    int KurseProSchueler = 12;
    std::uint64_t Seed = 1;
    // Windows-1252 bytes of the password the file asks for; none: the file asks for no password.
    std::optional<std::string> Kennwort;
};

void FillSampleSchool(TNotaroDatei& datei, const TSampleOptions& options);
