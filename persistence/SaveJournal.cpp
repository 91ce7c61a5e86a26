#include "SaveJournal.h"

#include "Errors.h"
#include "SaveFault.h"

#include "core/TolvaneRecoveryFile.h"
#include "core/TolvaneText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'N', 'T', 'Z', 'J', 'O', 'U', 'R', '1'};
constexpr std::uint32_t kMaxPath = 64 * 1024;
constexpr std::uint64_t kMaxContent = std::uint64_t{1} << 30; // as for a data file
constexpr std::string_view kSuffix = ".ntj";
constexpr std::size_t kDigestLength = 16;
constexpr std::size_t kRandomLength = 6;
// How long an open waits for a save of the same file in another program to end.
constexpr auto kWaitForSave = std::chrono::seconds(5);

std::uint64_t Fnv1a(const unsigned char* bytes, std::size_t count, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    return hash;
}

std::string DigestOf(const std::string& realPath) {
    char hex[kDigestLength + 1];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(
                      Fnv1a(reinterpret_cast<const unsigned char*>(realPath.data()), realPath.size())));
    return hex;
}

bool IsDigest(std::string_view text) {
    return text.size() == kDigestLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "<digest>.ntj"
bool IsJournalName(std::string_view name) {
    return name.size() == kDigestLength + kSuffix.size() && IsDigest(name.substr(0, kDigestLength)) &&
           name.substr(kDigestLength) == kSuffix;
}

// "<digest>.ntj.XXXXXX": a journal being written, or left half-written by a crash.
bool IsUnfinishedName(std::string_view name) {
    if (name.size() != kDigestLength + kSuffix.size() + 1 + kRandomLength ||
        !IsJournalName(name.substr(0, kDigestLength + kSuffix.size())) || name[kDigestLength + kSuffix.size()] != '.') {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kRandomLength);
    return std::all_of(tail.begin(), tail.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

void CloseQuietly(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

class TDescriptor {
public:
    explicit TDescriptor(int descriptor) : FDescriptor(descriptor) {}
    ~TDescriptor() { CloseQuietly(FDescriptor); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FDescriptor; }

private:
    int FDescriptor;
};

// When the file was made, where the file system keeps it: with device and inode it tells a file from a later
// one that got the inode of a deleted one. 0 when unknown.
struct TBirth {
    std::int64_t Seconds = 0;
    std::uint32_t Nanoseconds = 0;
    bool operator==(const TBirth&) const = default;
    bool Known() const { return Seconds != 0 || Nanoseconds != 0; }
};

TBirth BirthOf(int descriptor) {
    struct statx info {};
    if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME) != 0) {
        return {info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
    }
    return {};
}

struct THeader {
    std::string Path; // the file's real path
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint32_t Links = 1; // names the file had: with more, the file lives on under another name when replaced
    TBirth Birth;
    std::uint64_t ContentLength = 0;
    std::uint64_t ContentHash = 0;
    std::size_t Size = 0; // bytes of the header in the journal, its checksum included
};

void PutValue(std::vector<unsigned char>& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

std::uint64_t GetValue(const unsigned char*& in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        value |= std::uint64_t{in[i]} << (8 * i);
    }
    in += bytes;
    return value;
}

constexpr std::size_t kFixedHeader = sizeof kMagic + 4;
constexpr std::size_t kHeaderTail = 8 + 8 + 4 + 8 + 4 + 8 + 8 + 8; // device … content hash, header checksum

std::vector<unsigned char> Pack(const THeader& header) {
    std::vector<unsigned char> out(kMagic, kMagic + sizeof kMagic);
    PutValue(out, header.Path.size(), 4);
    out.insert(out.end(), header.Path.begin(), header.Path.end());
    PutValue(out, header.Device, 8);
    PutValue(out, header.Inode, 8);
    PutValue(out, header.Links, 4);
    PutValue(out, static_cast<std::uint64_t>(header.Birth.Seconds), 8);
    PutValue(out, header.Birth.Nanoseconds, 4);
    PutValue(out, header.ContentLength, 8);
    PutValue(out, header.ContentHash, 8);
    PutValue(out, Fnv1a(out.data(), out.size()), 8);
    return out;
}

// Reads `count` bytes at `offset`; false when the file holds fewer or cannot be read.
bool ReadAt(int descriptor, void* buffer, std::size_t count, std::uint64_t offset) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(descriptor, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The header of a journal, checked; none when the file is not a whole journal's beginning.
std::optional<THeader> ReadHeader(int descriptor) {
    unsigned char fixed[kFixedHeader];
    if (!ReadAt(descriptor, fixed, sizeof fixed, 0) || std::memcmp(fixed, kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    const unsigned char* at = fixed + sizeof kMagic;
    const auto pathLength = static_cast<std::uint32_t>(GetValue(at, 4));
    if (pathLength > kMaxPath) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(kFixedHeader + pathLength + kHeaderTail);
    if (!ReadAt(descriptor, bytes.data(), bytes.size(), 0)) {
        return std::nullopt;
    }
    const unsigned char* end = bytes.data() + bytes.size() - 8;
    const unsigned char* sum = end;
    if (GetValue(sum, 8) != Fnv1a(bytes.data(), bytes.size() - 8)) {
        return std::nullopt;
    }
    THeader header;
    at = bytes.data() + kFixedHeader;
    header.Path.assign(reinterpret_cast<const char*>(at), pathLength);
    at += pathLength;
    header.Device = GetValue(at, 8);
    header.Inode = GetValue(at, 8);
    header.Links = static_cast<std::uint32_t>(GetValue(at, 4));
    header.Birth.Seconds = static_cast<std::int64_t>(GetValue(at, 8));
    header.Birth.Nanoseconds = static_cast<std::uint32_t>(GetValue(at, 4));
    header.ContentLength = GetValue(at, 8);
    header.ContentHash = GetValue(at, 8);
    header.Size = bytes.size();
    if (header.ContentLength > kMaxContent) {
        return std::nullopt;
    }
    return header;
}

// The state folder: a real folder of this user (a symbolic link in its place is not followed), for this user
// alone. Made with its parents where missing when `make`. -1 with errno set when there is none.
int OpenFolder(bool make) {
    const std::string folder = TTolvaneRecoveryFile::DefaultFolder();
    if (make) {
        for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
            ::mkdir(folder.substr(0, slash).c_str(), 0700); // mostly there; what is missing shows below
        }
        ::mkdir(folder.c_str(), 0700);
    }
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(descriptor);
        errno = EPERM;
        return -1;
    }
    if ((info.st_mode & 077) != 0) {
        ::fchmod(descriptor, 0700);
    }
    return descriptor;
}

std::string FolderProblem(int error) {
    if (error == ELOOP || error == ENOTDIR) {
        return TolvaneText("Er ist kein Ordner, sondern eine Verknüpfung oder eine Datei.");
    }
    if (error == EPERM) {
        return TolvaneText("Er gehört einem anderen Benutzer.");
    }
    return SystemErrorText(error);
}

std::vector<std::string> FolderEntries(int folder) {
    std::vector<std::string> names;
    const int copy = ::dup(folder); // closedir closes what fdopendir took
    if (copy < 0) {
        return names;
    }
    DIR* entries = ::fdopendir(copy);
    if (entries == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    return names;
}

// Opens an entry of the folder for reading, never through a link; -1 when it is no regular file.
int OpenEntry(int folder, const std::string& name) {
    const int descriptor = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Removes an entry that no running save holds; whether it went.
bool RemoveUnheld(int folder, const std::string& name, int descriptor) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

bool SameFile(const THeader& header, const std::string& realPath, const struct stat& info, const TBirth& birth) {
    return header.Inode == info.st_ino && (header.Device == info.st_dev || header.Path == realPath) &&
           (!header.Birth.Known() || !birth.Known() || header.Birth == birth);
}

// Whether the journal belongs to a file that no longer exists: the name it was written for stands for another
// file now, and the file had no other name under which it could live on.
bool Orphaned(const THeader& header, const std::string& realPath) {
    return header.Path == realPath && header.Links <= 1;
}

// Journals of the file other than `except`, which no running save holds: older than what is being saved now.
void DropJournalsOf(int folder, const std::string& realPath, const struct stat* info, const std::string& except) {
    for (const std::string& name : FolderEntries(folder)) {
        if (!IsJournalName(name) || name == except) {
            continue;
        }
        TDescriptor journal(OpenEntry(folder, name));
        if (journal.Get() < 0) {
            continue;
        }
        const std::optional<THeader> header = ReadHeader(journal.Get());
        if (header && (Orphaned(*header, realPath) ||
                       (info != nullptr && header->Device == info->st_dev && header->Inode == info->st_ino))) {
            RemoveUnheld(folder, name, journal.Get());
        }
    }
}

std::string RealPath(const std::string& fileName) {
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string path = resolved;
    std::free(resolved); // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    return path;
}

[[noreturn]] void RaiseCannotComplete(const std::string& fileName, int error) {
    throw EFileReadError(fileName,
                         TolvaneFormat("Das letzte Speichern der Datei wurde unterbrochen und kann nicht abgeschlossen "
                                       "werden: %s Die Sicherung bleibt für den nächsten Versuch erhalten.",
                                       {SystemErrorText(error)}));
}

// Whether the file holds exactly `content`.
bool FileHolds(int descriptor, const std::vector<unsigned char>& content) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || static_cast<std::uint64_t>(info.st_size) != content.size()) {
        return false;
    }
    std::vector<unsigned char> piece(std::min<std::size_t>(content.size(), 1024 * 1024));
    for (std::size_t at = 0; at < content.size(); at += piece.size()) {
        const std::size_t count = std::min(piece.size(), content.size() - at);
        if (!ReadAt(descriptor, piece.data(), count, at) ||
            std::memcmp(piece.data(), content.data() + at, count) != 0) {
            return false;
        }
    }
    return true;
}

// Writes `content` over the file, cuts it to size and syncs it; 0 or the errno of the failure.
int WriteOver(int descriptor, TSaveStage stage, const std::vector<unsigned char>& content) {
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && static_cast<std::uint64_t>(info.st_size) < content.size()) {
        // A full disk refuses before a byte of the file is overwritten.
        const int error = ::posix_fallocate(descriptor, 0, static_cast<off_t>(content.size()));
        if (error != 0 && error != EINVAL && error != EOPNOTSUPP) {
            return error;
        }
    }
    if (const int error = SaveFaults::WriteAt(descriptor, stage, content.data(), content.size(), 0)) {
        return error;
    }
    if (const int error = SaveFaults::Step(stage, content.size())) {
        return error;
    }
    if (::ftruncate(descriptor, static_cast<off_t>(content.size())) != 0 || ::fsync(descriptor) != 0) {
        return errno;
    }
    return 0;
}

// What one journal means for the file: completed into it, dropped, or not the file's.
TJournalOutcome SettleJournal(int folder, const std::string& name, bool named, const std::string& fileName,
                              const std::string& realPath, const struct stat& file, const TBirth& birth) {
    TDescriptor journal(OpenEntry(folder, name));
    if (journal.Get() < 0) {
        return TJournalOutcome::None;
    }
    const std::optional<THeader> header = ReadHeader(journal.Get());
    if (!header) {
        // Only a whole journal gets its final name, and only then is the file touched: one that is damaged
        // since says nothing about the file.
        return named && RemoveUnheld(folder, name, journal.Get()) ? TJournalOutcome::Discarded : TJournalOutcome::None;
    }
    if (!SameFile(*header, realPath, file, birth)) {
        if (Orphaned(*header, realPath)) {
            RemoveUnheld(folder, name, journal.Get()); // the file it was written for has been replaced since
        }
        return TJournalOutcome::None;
    }
    // A save of the file still running in another program ends first.
    const auto deadline = std::chrono::steady_clock::now() + kWaitForSave;
    while (::flock(journal.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return TJournalOutcome::None;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw EFileReadError(fileName, TolvaneText("Die Datei wird gerade von einem anderen Programm "
                                                       "gespeichert. Öffnen Sie sie gleich noch einmal."));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    struct stat info {};
    if (::fstat(journal.Get(), &info) != 0 || info.st_nlink == 0) {
        return TJournalOutcome::None; // that save ended meanwhile and took its journal away
    }
    std::vector<unsigned char> content;
    bool whole = static_cast<std::uint64_t>(info.st_size) == header->Size + header->ContentLength;
    if (whole) {
        content.resize(static_cast<std::size_t>(header->ContentLength));
        whole = ReadAt(journal.Get(), content.data(), content.size(), header->Size) &&
                Fnv1a(content.data(), content.size()) == header->ContentHash;
    }
    if (!whole) {
        ::unlinkat(folder, name.c_str(), 0);
        return TJournalOutcome::Discarded;
    }

    TDescriptor reading(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (reading.Get() >= 0 && FileHolds(reading.Get(), content)) {
        ::unlinkat(folder, name.c_str(), 0); // written whole; only the journal's removal was missing
        return TJournalOutcome::Completed;
    }
    TDescriptor target(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (target.Get() < 0) {
        RaiseCannotComplete(fileName, errno);
    }
    struct stat now {};
    if (::fstat(target.Get(), &now) != 0 || now.st_ino != file.st_ino || now.st_dev != file.st_dev) {
        RaiseCannotComplete(fileName, EBUSY); // swapped while we looked
    }
    if (const int error = WriteOver(target.Get(), TSaveStage::Completion, content)) {
        RaiseCannotComplete(fileName, error);
    }
    if (const int error = SaveFaults::Step(TSaveStage::Completion, content.size() + 1)) {
        RaiseCannotComplete(fileName, error);
    }
    ::unlinkat(folder, name.c_str(), 0);
    return TJournalOutcome::Completed;
}

} // namespace

std::string JournalOutcomeText(TJournalOutcome outcome, const std::string& fileName) {
    switch (outcome) {
    case TJournalOutcome::Completed:
        return TolvaneFormat("Das letzte Speichern der Datei \"%s\" wurde unterbrochen. Notaro hat es jetzt "
                             "abgeschlossen: Die Datei enthält, was damals gespeichert wurde.",
                             {fileName});
    case TJournalOutcome::Discarded:
        return TolvaneFormat("Das letzte Speichern der Datei \"%s\" wurde unterbrochen, bevor die Datei verändert "
                             "wurde. Sie enthält den Stand vor diesem Speichern.",
                             {fileName});
    case TJournalOutcome::None:
        break;
    }
    return {};
}

TSaveJournal::TSaveJournal(const std::string& fileName) : FFileName(fileName) {
    FFolder = OpenFolder(true);
    if (FFolder < 0) {
        const int error = errno;
        throw EFCreateError(fileName,
                            TolvaneFormat("Sie kann hier nur an Ort und Stelle überschrieben werden. Dafür legt Notaro "
                                          "zuerst eine Sicherung im Ordner \"%s\" an, und dieser Ordner ist nicht "
                                          "verfügbar: %s",
                                          {TTolvaneRecoveryFile::DefaultFolder(), FolderProblem(error)}));
    }
}

TSaveJournal::~TSaveJournal() {
    CloseQuietly(FDescriptor);
    CloseQuietly(FFolder);
}

void TSaveJournal::Write(const std::string& target, const struct stat& info, std::span<const unsigned char> content) {
    THeader header;
    header.Path = target;
    header.Device = info.st_dev;
    header.Inode = info.st_ino;
    header.Links = static_cast<std::uint32_t>(info.st_nlink);
    {
        const TDescriptor file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.Get() >= 0) {
            header.Birth = BirthOf(file.Get());
        }
    }
    header.ContentLength = content.size();
    header.ContentHash = Fnv1a(content.data(), content.size());
    const std::vector<unsigned char> head = Pack(header);
    const std::string digest = DigestOf(target);

    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string unfinished;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        unfinished = digest + std::string(kSuffix) + ".";
        for (std::size_t i = 0; i < kRandomLength; ++i) {
            unfinished += kLetters[random() % (sizeof kLetters - 1)];
        }
        descriptor = ::openat(FFolder, unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    int error = descriptor < 0 ? errno : 0;
    if (error == 0) {
        ::flock(descriptor, LOCK_EX | LOCK_NB); // a fresh file nobody else has open
        error = SaveFaults::WriteAt(descriptor, TSaveStage::Journal, head.data(), head.size(), 0);
    }
    if (error == 0) {
        error = SaveFaults::WriteAt(descriptor, TSaveStage::Journal, content.data(), content.size(), head.size());
    }
    if (error == 0) {
        error = SaveFaults::Step(TSaveStage::Journal, head.size() + content.size());
    }
    const std::string name = digest + std::string(kSuffix);
    if (error == 0 && (::fsync(descriptor) != 0 ||
                       ::renameat(FFolder, unfinished.c_str(), FFolder, name.c_str()) != 0 || ::fsync(FFolder) != 0)) {
        error = errno;
    }
    if (error != 0) {
        if (descriptor >= 0) {
            ::unlinkat(FFolder, unfinished.c_str(), 0);
            ::unlinkat(FFolder, name.c_str(), 0); // renamed, but the folder could not be synced
            ::close(descriptor);
        }
        throw EWriteError(TolvaneFormat("Die Sicherung für das Speichern im Ordner \"%s\" kann nicht geschrieben "
                                        "werden: %s",
                                        {TTolvaneRecoveryFile::DefaultFolder(), SystemErrorText(error)}));
    }
    FDescriptor = descriptor;
    FName = name;
    // An older journal of the same file under another name (another of its hard links) must never be
    // completed over what is written now.
    DropJournalsOf(FFolder, target, &info, FName);
}

void TSaveJournal::Finish() noexcept {
    if (FDescriptor >= 0) {
        ::unlinkat(FFolder, FName.c_str(), 0);
        CloseQuietly(FDescriptor);
    }
}

TJournalOutcome TSaveJournal::Settle(const std::string& fileName) {
    struct stat file {};
    if (::stat(fileName.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        return TJournalOutcome::None; // reading it reports what is wrong
    }
    const TDescriptor folder(OpenFolder(false));
    if (folder.Get() < 0) {
        return TJournalOutcome::None;
    }
    const std::string realPath = RealPath(fileName);
    if (realPath.empty()) {
        return TJournalOutcome::None;
    }
    TBirth birth;
    {
        const TDescriptor opened(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (opened.Get() >= 0) {
            birth = BirthOf(opened.Get());
        }
    }
    const std::string own = DigestOf(realPath) + std::string(kSuffix);
    TJournalOutcome outcome = TJournalOutcome::None;
    std::vector<std::string> journals;
    for (const std::string& name : FolderEntries(folder.Get())) {
        if (IsUnfinishedName(name)) {
            // Half-written by a save that died before it touched its file.
            const TDescriptor unfinished(OpenEntry(folder.Get(), name));
            if (unfinished.Get() >= 0 && RemoveUnheld(folder.Get(), name, unfinished.Get()) && name.starts_with(own)) {
                outcome = TJournalOutcome::Discarded;
            }
        } else if (name == own) {
            journals.insert(journals.begin(), name);
        } else if (IsJournalName(name)) {
            journals.push_back(name); // another name of the same file (a hard link) may have left it
        }
    }
    for (const std::string& name : journals) {
        const TJournalOutcome found = SettleJournal(folder.Get(), name, name == own, fileName, realPath, file, birth);
        if (found != TJournalOutcome::None) {
            return found;
        }
    }
    return outcome;
}

void TSaveJournal::Forget(const std::string& target, const struct stat* info) noexcept {
    try {
        const TDescriptor folder(OpenFolder(false));
        if (folder.Get() >= 0) {
            DropJournalsOf(folder.Get(), target, info, {});
        }
    } catch (...) { // NOLINT(bugprone-empty-catch): only tidying; the next open settles what is left
    }
}
