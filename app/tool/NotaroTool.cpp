/*
 * Implements the notaro-tool commands. RunNotaroTool picks a handler by the first argument. Each
 * handler checks its own arguments, loads or builds a TNotaroDatei, writes results to `out` and
 * writes diagnostics to `err`. Argument mistakes are thrown as TUsageError and become exit code 64
 * with the usage text; any other std::exception, running out of memory included, becomes 2. Every
 * read goes through Load, which reports an interrupted save only on `err`. Check saves a loaded
 * file into a TCompareStream, which matches each written byte against the bytes that were read.
 */
#include "NotaroTool.h"

#include "SampleSchool.h"

#include "core/TolvaneSystemError.h"
#include "model/NotaroDatei.h"
#include "persistence/Errors.h"
#include "persistence/SaveJournal.h"
#include "persistence/Stream.h"
#include "persistence/Windows1252.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

// Exit codes, kept in step with kUsageText and the header's description; only Check returns
// kDifferent.
constexpr int kOk = 0;
constexpr int kDifferent = 1;
constexpr int kBadInput = 2;
constexpr int kUsage = 64;

constexpr const char* kUsageText =
    "Aufruf: notaro-tool BEFEHL ...\n"
    "\n"
    "Befehle:\n"
    "  info DATEI [--json]      Kopfdaten, Anzahl der Klassen, Schüler und Kurse, fehlende Noten\n"
    "  check DATEI              Datei lesen, neu schreiben und Byte für Byte vergleichen\n"
    "  resave EIN AUS           EIN lesen und als AUS speichern\n"
    "  new AUS                  neue, leere Datei anlegen\n"
    "  sample AUS [--classes N] [--pupils N] [--courses N] [--seed N] [--password TEXT]\n"
    "                           Beispielschule erzeugen (N Schüler je Klasse, N Kurse je Schüler)\n"
    "  hash KENNWORT            RIPEMD-160 des Kennworts als 40 Hexadezimalziffern\n"
    "\n"
    "Rückgabewerte: 0 Erfolg, 1 check fand einen Unterschied, 2 Datei nicht lesbar oder fehlerhaft,\n"
    "64 falscher Aufruf.\n";

// Not derived from std::exception, so it reaches only its own handler in RunNotaroTool, the one
// that adds the usage text; runtime errors never print it.
struct TUsageError {
    std::string Message;
};

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The test uses the unsigned byte: where char is signed, UTF-8 bytes from 0x80 up
            // would be negative and would otherwise be escaped one by one, breaking multi-byte
            // characters.
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Windows-1252 text for the terminal, which speaks UTF-8.
std::string Text(const AnsiString& ansi) {
    return AnsiToUtf8(ansi.view());
}

// Converts a password given in UTF-8 to the file's Windows-1252. A character with no mapping
// aborts with a plain Exception, so the exit code is 2 rather than 64; the message names it as U+
// with at least four uppercase hex digits, e.g. code point 0x1F600 prints as U+1F600.
AnsiString PasswordArgument(const std::string& utf8) {
    char32_t offending = 0;
    auto ansi = Utf8ToAnsi(utf8, &offending);
    if (!ansi) {
        throw Exception("Das Kennwort enthält ein Zeichen, das eine Notaro-Datei nicht speichern kann (U+" + [&] {
            std::ostringstream hex;
            hex << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
                << static_cast<std::uint32_t>(offending);
            return hex.str();
        }() + ").");
    }
    return AnsiString(*ansi);
}

// Accepts only a whole decimal integer within [minimum, maximum]; from_chars takes no leading plus
// or whitespace. Each failure becomes a usage error: "" (no digits), "12x" (ptr stops before the
// x) and a value out of range.
long long NumberOption(const std::string& name, const std::string& value, long long minimum, long long maximum) {
    long long number = 0;
    const auto* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (ec != std::errc() || ptr != end || number < minimum || number > maximum) {
        throw TUsageError{"Ungültiger Wert für " + name + ": \"" + value + "\" (erlaubt: " + std::to_string(minimum) +
                          " bis " + std::to_string(maximum) + ")"};
    }
    return number;
}

// Reads a data file; an interrupted save of it that the read completed or dropped is told on `err`, so that
// what goes to `out` stays as it always is (JSON included).
void Load(TNotaroDatei& datei, const std::string& fileName, std::ostream& err,
          std::vector<unsigned char>* bytes = nullptr) {
    // With a buffer, the file's raw bytes are also kept so that Check can compare against exactly
    // what was parsed.
    if (bytes != nullptr) {
        datei.LoadFromFile(fileName, *bytes);
    } else {
        datei.LoadFromFile(fileName);
    }
    // Only a save that was really interrupted is reported; None stays silent so scripts see no
    // extra output.
    if (datei.UnterbrochenesSpeichern != TJournalOutcome::None) {
        err << "notaro-tool: " << JournalOutcomeText(datei.UnterbrochenesSpeichern, fileName) << "\n";
    }
}

void ExpectArguments(const std::vector<std::string>& args, std::size_t count) {
    if (args.size() != count) {
        // args[0] is the command name, which is always present because RunNotaroTool dispatches
        // only on a non-empty list.
        throw TUsageError{"Falsche Anzahl von Argumenten für \"" + args[0] + "\"."};
    }
}

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<std::string> positional;
    // --json may stand before or after the file name and may repeat; any other "--" word is
    // rejected before the file is touched.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i].starts_with("--")) {
            throw TUsageError{"Unbekannte Option: " + args[i]};
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) {
        throw TUsageError{"info erwartet genau eine Datei."};
    }
    TNotaroDatei datei;
    Load(datei, positional[0], err);
    const int kurse = datei.CountKurse();
    const int offen = datei.CountOffeneNoten();
    if (json) {
        // Everything goes on one line; numbers are unquoted and the two texts are converted to
        // UTF-8 and then escaped.
        out << "{\"version\":" << datei.Version << ",\"mandant\":" << datei.Mandant
            << ",\"signatur\":" << JsonString(Text(datei.Signatur)) << ",\"signatur_id\":" << datei.SignaturID
            << ",\"zeitraum\":" << JsonString(Text(datei.Zeitraum)) << ",\"zeitraum_id\":" << datei.ZeitraumID
            << ",\"classes\":" << datei.Klassen.Count() << ",\"pupils\":" << datei.Schueler.Count()
            << ",\"courses\":" << kurse << ",\"missing_marks\":" << offen
            << ",\"password_protected\":" << (datei.KennwortAbfragen() ? "true" : "false") << "}\n";
        return kOk;
    }
    out << "Datei:           " << positional[0] << "\n"
        << "Version:         " << datei.Version << "\n"
        << "Mandant:         " << datei.Mandant << "\n"
        << "Signatur:        " << Text(datei.Signatur) << " (ID " << datei.SignaturID << ")\n"
        << "Zeitraum:        " << Text(datei.Zeitraum) << " (ID " << datei.ZeitraumID << ")\n"
        << "Klassen:         " << datei.Klassen.Count() << "\n"
        << "Schüler:         " << datei.Schueler.Count() << "\n"
        << "Kurse:           " << kurse << "\n"
        << "Fehlende Noten:  " << offen << "\n"
        << "Kennwortschutz:  " << (datei.KennwortAbfragen() ? "ja" : "nein") << "\n";
    return kOk;
}

// Compares what is written with the bytes of a file as it goes, so that the rewritten content is not held in
// memory beside the file's.
class TCompareStream : public TStream {
public:
    // Keeps a reference only, so the expected bytes must outlive the stream, as `bytes` does in
    // Check.
    explicit TCompareStream(const std::vector<unsigned char>& expected) : FExpected(expected) {}

    // The stream only moves forward: a read or seek during the save throws and aborts the check.
    std::size_t Read(void* /*buffer*/, std::size_t /*count*/) override { throw EReadError(); }
    void Seek(std::int64_t /*offset*/) override { throw EWriteError(); }
    void WriteAll(const void* buffer, std::size_t count) override {
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        if (!FFirstDifference) {
            // How many file bytes remain to compare against this chunk; the inner min stops the
            // subtraction from wrapping once FWritten has passed the file's size. Example: a
            // 10-byte file, FWritten 8 and count 5 give common 2.
            const std::size_t common = std::min(count, FExpected.size() - std::min(FWritten, FExpected.size()));
            const auto* mismatch =
                std::mismatch(bytes, bytes + common, FExpected.begin() + static_cast<std::ptrdiff_t>(FWritten)).first;
            // A difference is either a differing byte or a chunk that runs past the file's end; in
            // the example above, two equal bytes still record a difference at offset 10.
            if (mismatch != bytes + common || common < count) {
                FFirstDifference = FWritten + static_cast<std::size_t>(mismatch - bytes);
            }
        }
        // Counts every byte, also after a difference, so Written() gives the full length of the
        // rewritten content.
        FWritten += count;
    }

    std::size_t Written() const noexcept { return FWritten; }
    const std::optional<std::size_t>& FirstDifference() const noexcept { return FFirstDifference; }

private:
    const std::vector<unsigned char>& FExpected;
    std::size_t FWritten = 0;
    std::optional<std::size_t> FFirstDifference;
};

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ExpectArguments(args, 2);
    const std::string& fileName = args[1];
    // The file is read once: what is compared is exactly what was read, even if the file changes meanwhile.
    TNotaroDatei datei;
    std::vector<unsigned char> bytes;
    Load(datei, fileName, err, &bytes);
    TCompareStream written(bytes);
    datei.SaveToStream(written, TNotaroDatei::DateiPuffer);

    // The first differing offset, or the rewritten length when all written bytes matched.
    const std::size_t at = written.FirstDifference().value_or(written.Written());
    // Also catches rewritten content that is shorter than the file: no difference is recorded, but
    // Written() (e.g. 90) is still below the file size (e.g. 100).
    if (at < bytes.size()) {
        out << "Unterschied ab Byte " << at << " (Datei und neu geschriebener Inhalt weichen ab)\n";
        return kDifferent;
    }
    // A difference at or past the file's end means the rewrite went on beyond the last byte of the
    // file.
    if (written.FirstDifference()) {
        out << "Unterschied ab Byte " << at << " (die Datei ist kürzer als der neu geschriebene Inhalt)\n";
        return kDifferent;
    }
    out << "OK\n";
    return kOk;
}

int Resave(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ExpectArguments(args, 3);
    TNotaroDatei datei;
    Load(datei, args[1], err);
    // SaveToFile takes its target from Dateiname, so the name must be switched before saving.
    datei.Dateiname = args[2];
    datei.SaveToFile();
    out << "Gespeichert: " << args[2] << "\n";
    return kOk;
}

int New(const std::vector<std::string>& args, std::ostream& out) {
    ExpectArguments(args, 2);
    // A default-constructed file is what "new" writes; no field is set apart from the name.
    TNotaroDatei datei;
    datei.Dateiname = args[1];
    datei.SaveToFile();
    out << "Neue Datei angelegt: " << args[1] << "\n";
    return kOk;
}

int Sample(const std::vector<std::string>& args, std::ostream& out) {
    TSampleOptions options;
    std::vector<std::string> positional;
    // Caps pupils per class and, further down, the total number of pupils at the largest 32-bit
    // signed value, so pupil IDs and counts stay within int32.
    constexpr long long kMaxCount = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        // Every option takes a value, and the next word is consumed as that value even if it
        // starts with "--".
        if (i + 1 >= args.size()) {
            throw TUsageError{"Zur Option " + arg + " fehlt der Wert."};
        }
        const std::string& value = args[++i];
        if (arg == "--classes") {
            options.Klassen = static_cast<int>(NumberOption(arg, value, 0, 100000));
        } else if (arg == "--pupils") {
            options.SchuelerProKlasse = static_cast<int>(NumberOption(arg, value, 0, kMaxCount));
        } else if (arg == "--courses") {
            options.KurseProSchueler = static_cast<int>(NumberOption(arg, value, 0, 10000));
        } else if (arg == "--seed") {
            // Only the non-negative half of the 64-bit seed range can be given.
            options.Seed =
                static_cast<std::uint64_t>(NumberOption(arg, value, 0, std::numeric_limits<long long>::max()));
        } else if (arg == "--password") {
            // Converted here, so an unstorable character fails before any generation work starts.
            options.Kennwort = PasswordArgument(value).str();
        } else {
            throw TUsageError{"Unbekannte Option: " + arg};
        }
    }
    if (positional.size() != 1) {
        throw TUsageError{"sample erwartet genau eine Ausgabedatei."};
    }
    // Multiplied in long long so the product cannot overflow: 100000 classes times 30000 pupils is
    // 3000000000, which is rejected.
    if (static_cast<long long>(options.Klassen) * options.SchuelerProKlasse > kMaxCount) {
        throw TUsageError{"Zu viele Schüler: Klassen mal Schüler je Klasse darf höchstens " +
                          std::to_string(kMaxCount) + " sein."};
    }
    TNotaroDatei datei;
    FillSampleSchool(datei, options);
    datei.Dateiname = positional[0];
    datei.SaveToFile();
    out << "Beispielschule gespeichert: " << positional[0] << " (" << datei.Klassen.Count() << " Klassen, "
        << datei.Schueler.Count() << " Schüler, " << datei.CountKurse() << " Kurse)\n";
    return kOk;
}

int Hash(const std::vector<std::string>& args, std::ostream& out) {
    ExpectArguments(args, 2);
    // The password goes through the same Windows-1252 conversion as for "sample", so the printed
    // hash matches a password set that way.
    const TKennwortHash digest = HashKennwort(PasswordArgument(args[1]).view());
    std::ostringstream hex;
    for (const unsigned char byte : digest) {
        // Two lowercase hex digits per digest byte; setw applies to each value anew, so it is set
        // inside the loop.
        hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
    }
    out << hex.str() << "\n";
    return kOk;
}

} // namespace

int RunNotaroTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Calling without arguments is a usage error, so the text goes to err with exit code 64, while
    // asking for help prints it to out with 0.
    if (arguments.empty()) {
        err << kUsageText;
        return kUsage;
    }
    const std::string& command = arguments[0];
    // Help is recognised only in place of the command.
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsageText;
        return kOk;
    }
    try {
        if (command == "info") {
            return Info(arguments, out, err);
        }
        if (command == "check") {
            return Check(arguments, out, err);
        }
        if (command == "resave") {
            return Resave(arguments, out, err);
        }
        if (command == "new") {
            return New(arguments, out);
        }
        if (command == "sample") {
            return Sample(arguments, out);
        }
        if (command == "hash") {
            return Hash(arguments, out);
        }
        throw TUsageError{"Unbekannter Befehl: " + command};
    } catch (const TUsageError& error) {
        err << "notaro-tool: " << error.Message << "\n\n" << kUsageText;
        return kUsage;
    } catch (const std::bad_alloc&) {
        err << "notaro-tool: Nicht genügend Arbeitsspeicher.\n";
        return kBadInput;
    } catch (const std::exception& error) {
        err << "notaro-tool: " << ExceptionText(error) << "\n"; // the system's errors in German too
        return kBadInput;
    }
}
