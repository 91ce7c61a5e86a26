/*
 * Stores and reads recovery copies of a document. Each copy is a binary file holding a fixed
 * magic, the data file's path, change time, edit count, a stat stamp of the data file, the
 * document bytes and a checksum over all of these. Write builds the header in memory, writes
 * everything to a mkostemp file, syncs it and renames it into place, so a reader sees either the
 * whole old copy or the whole new one. Copy names derive from a hash of the data file's path. An
 * instance marks a copy as in use by holding an exclusive flock on "<copy>.lock"; HeldElsewhere
 * probes that lock, and RemoveLeftovers relies on it.
 */
#include "TolvaneRecoveryFile.h"

#include "TolvaneText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'N', 'T', 'Z', 'R', 'E', 'C', 'V', '1'};
// These are the limits a reader accepts: a document cap and a path cap of 64 KiB. Together with
// 256 bytes of slack, they bound a copy's size in ReadCopy.
constexpr std::uint64_t kMaxDocument = std::uint64_t{1} << 30; // as for a data file
constexpr std::uint32_t kMaxPath = 64 * 1024;

// Each byte is xored in and the result multiplied. Because the running hash is a parameter, a
// second call seeded with the first call's result hashes the concatenation, which is how Write and
// ReadCopy chain the header and the document.
std::uint64_t Fnv1a(const unsigned char* bytes, std::size_t count, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    return hash;
}

// This reads errno, so callers raise right after the failing call, before anything else can change
// errno.
[[noreturn]] void RaiseSystem(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Setting the descriptor to -1 means a second call closes nothing; the catch block in Write relies
// on this.
void CloseQuietly(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

// A path without a slash gives ".", the current folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A folder the copies must not go into: raised with the reason in the program's own words.
[[noreturn]] void RaiseFolder(const std::string& folder, std::string_view why) {
    throw ETolvaneRecoveryFolder(TolvaneFormat(why, {folder}));
}

// For the stem "ab", the names "ab.ntr" and "ab-12-0.ntr" match. "ab-.ntr" does not, because a
// middle part needs more than the dash, and "abc.ntr" does not, because of the "c".
bool IsCopyName(std::string_view name, std::string_view stem) {
    // "<stem>.ntr" (earlier versions) or "<stem>-<digits and dashes>.ntr".
    if (name.size() < stem.size() + 4 || name.substr(0, stem.size()) != stem ||
        name.substr(name.size() - 4) != ".ntr") {
        return false;
    }
    const std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (middle.empty()) {
        return true;
    }
    return middle.size() > 1 && middle.front() == '-' &&
           middle.find_first_not_of("0123456789-") == std::string_view::npos;
}

// The path's hash as 16 hex digits, so every data file maps to a name of fixed length. A document
// without a path gets the fixed stem "neu".
std::string StemOf(const std::string& dataFile) {
    if (dataFile.empty()) {
        return "neu";
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(dataFile.data());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes, dataFile.size())));
    return hex;
}

// A folder that is missing or cannot be opened yields no names, and callers treat it as empty. The
// entries "." and ".." come along and fail every name check.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

class TPacker {
public:
    void Bytes(const void* data, std::size_t count) {
        const auto* p = static_cast<const unsigned char*>(data);
        FBytes.insert(FBytes.end(), p, p + count);
    }
    // Integers are stored little-endian whatever the host's byte order, widened through uint64_t:
    // a uint8_t takes one byte and an int64_t takes eight.
    template <typename T> void Value(T value) {
        unsigned char little[sizeof(T)];
        auto bits = static_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            little[i] = static_cast<unsigned char>(bits >> (8 * i));
        }
        Bytes(little, sizeof(T));
    }
    std::vector<unsigned char> FBytes;
};

class TUnpacker {
public:
    // Only a reference to the bytes is kept, so the vector must outlive the unpacker and must not
    // be resized while the unpacker is used.
    TUnpacker(const std::vector<unsigned char>& bytes, std::size_t end) : FBytes(bytes), FEnd(end) {}
    const unsigned char* Bytes(std::size_t count) {
        // The check compares against the bytes left, so a huge count cannot wrap around past it.
        // FPosition never exceeds FEnd.
        if (count > FEnd - FPosition) {
            throw ETolvaneRecoveryDamaged(TolvaneText("Die Wiederherstellungsdatei ist unvollständig."));
        }
        const unsigned char* at = FBytes.data() + FPosition;
        FPosition += count;
        return at;
    }
    template <typename T> T Value() {
        const unsigned char* p = Bytes(sizeof(T));
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits |= std::uint64_t{p[i]} << (8 * i);
        }
        return static_cast<T>(bits);
    }
    std::size_t Left() const { return FEnd - FPosition; }

private:
    const std::vector<unsigned char>& FBytes;
    std::size_t FEnd;
    std::size_t FPosition = 0;
};

// Short writes are repeated until every byte is out. EINTR retries the write; any other error
// raises with `name`.
void WriteAll(int descriptor, const unsigned char* bytes, std::size_t count, const std::string& name) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseSystem(name);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// The lock file sits beside the copy, so Discard, HeldElsewhere and RemoveLeftovers find it from
// the copy's path alone.
std::string LockPathOf(const std::string& path) {
    return path + ".lock";
}

} // namespace

// Only an absolute XDG_STATE_HOME is used. Otherwise the folder is under HOME's .local/state, and
// without HOME the path starts at "/.local".
std::string TTolvaneRecoveryFile::DefaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/Notaro";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/Notaro";
}

// Builds the plain "<stem>.ntr" name. AcquireNew makes "<stem>-<pid>-<n>.ntr" names, and CopiesOf
// finds both forms.
std::string TTolvaneRecoveryFile::PathFor(const std::string& folder, const std::string& dataFile) {
    return folder + "/" + StemOf(dataFile) + ".ntr";
}

std::vector<std::string> TTolvaneRecoveryFile::CopiesOf(const std::string& folder, const std::string& dataFile) {
    const std::string stem = StemOf(dataFile);
    std::vector<std::string> copies;
    for (const std::string& name : Names(folder)) {
        if (IsCopyName(name, stem)) {
            copies.push_back(folder + "/" + name);
        }
    }
    return copies;
}

void TTolvaneRecoveryFile::MakeFolder(const std::string& folder) {
    struct stat info {};
    // A folder is created only when it is missing; any other lstat failure raises.
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            RaiseSystem(folder);
        }
        // Every ancestor is tried from the first slash after the root: for "/a/b/c", first "/a"
        // and then "/a/b". Failures here are ignored; the final mkdir or the open below reports a
        // real problem.
        for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
            ::mkdir(folder.substr(0, slash).c_str(), 0700); // the parents exist mostly; errors show below
        }
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            RaiseSystem(folder);
        }
    }
    // Opened without following a link, so that what is checked is what is used: a folder planted as a link
    // elsewhere is neither written into nor made private over there.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            RaiseFolder(folder, T_("Der Ordner \"%s\" ist eine Verknüpfung oder kein Ordner."));
        }
        RaiseSystem(folder);
    }
    const bool described = ::fstat(descriptor, &info) == 0;
    // The folder must belong to the effective user, or the copies would go where another user
    // controls them.
    if (described && info.st_uid != ::geteuid()) {
        ::close(descriptor);
        RaiseFolder(folder, T_("Der Ordner \"%s\" gehört einem anderen Benutzer."));
    }
    // Any group or other permission bit is cleared, so 0755 becomes 0700.
    if (described && (info.st_mode & 077) != 0) {
        ::fchmod(descriptor, 0700); // mkdir's mode goes through the umask
    }
    ::close(descriptor);
}

// Returns how many temporary files were removed. Each name is matched by its six-character suffix
// and mapped back to its copy, and it is removed only while no other holder has that copy's lock.
int TTolvaneRecoveryFile::RemoveLeftovers(const std::string& folder) {
    int removed = 0;
    for (const std::string& name : Names(folder)) {
        // "<copy>.ntr.XXXXXX", as mkostemp makes them.
        const std::size_t dot = name.rfind(".ntr.");
        if (dot == std::string::npos || name.size() != dot + 5 + 6 ||
            name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", dot + 5) !=
                std::string::npos) {
            continue;
        }
        // Taking dot + 4 characters keeps ".ntr", so "x.ntr.Ab12Cd" maps to the copy "x.ntr",
        // whose lock decides.
        const std::string copy = folder + "/" + name.substr(0, dot + 4);
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (HeldElsewhere(copy) || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue; // still being written, or not ours to remove
        }
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

void TTolvaneRecoveryFile::Write(const std::string& path, const TTolvaneRecoveryHeader& header,
                                 const std::vector<unsigned char>& document) {
    const std::string folder = FolderOf(path);
    // The folder is made and checked before anything is written, so a copy never goes into a link
    // or into another user's folder.
    MakeFolder(folder);

    // The layout, all little-endian: magic, path length as uint32 followed by the path bytes,
    // change time, edits, one byte for Stamp.Exists, then device, inode, size, seconds,
    // nanoseconds and the document length. The document and a uint64 checksum follow, and ReadCopy
    // reads in the same order.
    TPacker head;
    head.Bytes(kMagic, sizeof kMagic);
    head.Value<std::uint32_t>(static_cast<std::uint32_t>(header.DataFile.size()));
    head.Bytes(header.DataFile.data(), header.DataFile.size());
    head.Value<std::int64_t>(header.ChangedAtMs);
    head.Value<std::uint64_t>(header.Edits);
    head.Value<std::uint8_t>(header.Stamp.Exists ? 1 : 0);
    head.Value<std::uint64_t>(header.Stamp.Device);
    head.Value<std::uint64_t>(header.Stamp.Inode);
    head.Value<std::int64_t>(header.Stamp.Size);
    head.Value<std::int64_t>(header.Stamp.ModifiedSeconds);
    head.Value<std::int64_t>(header.Stamp.ModifiedNanoseconds);
    head.Value<std::uint64_t>(document.size());
    // The checksum is chained: the header is hashed first, and its result seeds the hash of the
    // document.
    std::uint64_t sum = Fnv1a(head.FBytes.data(), head.FBytes.size());
    sum = Fnv1a(document.data(), document.size(), sum);
    TPacker tail;
    tail.Value<std::uint64_t>(sum);

    std::string temporary = path + ".XXXXXX";
    // mkostemp replaces the six X's and creates the file exclusively. If the program stops before
    // the rename, RemoveLeftovers recognises the name.
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    if (descriptor < 0) {
        RaiseSystem(path);
    }
    try {
        ::fchmod(descriptor, 0600);
        WriteAll(descriptor, head.FBytes.data(), head.FBytes.size(), temporary);
        WriteAll(descriptor, document.data(), document.size(), temporary);
        WriteAll(descriptor, tail.FBytes.data(), tail.FBytes.size(), temporary);
        // The data is synced before the rename, so after a crash the copy's name does not point at
        // a file whose content was never written out.
        if (::fsync(descriptor) != 0) {
            RaiseSystem(temporary);
        }
        if (::close(descriptor) != 0) {
            // The descriptor is gone even when close fails, so the catch block must not close it
            // again.
            descriptor = -1;
            RaiseSystem(temporary);
        }
        descriptor = -1;
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            RaiseSystem(path);
        }
    } catch (...) {
        // Any failure removes the temporary file, and whatever was at `path` before stays as it
        // was.
        CloseQuietly(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename reaches the disk with the folder.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is not raised, because the copy is already in place.
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        CloseQuietly(folderDescriptor);
    }
}

namespace {

// Reads exactly `count` bytes at the descriptor's position; false at a premature end.
bool ReadExactly(int descriptor, unsigned char* into, std::size_t count, const std::string& path) {
    // EINTR retries the read. A read error raises with `path`, while an early end returns false so
    // that each caller can raise its own damage message.
    while (count > 0) {
        const ssize_t n = ::read(descriptor, into, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            RaiseSystem(path);
        }
        if (n == 0) {
            return false;
        }
        into += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void RaiseDamaged(const char* why) {
    throw ETolvaneRecoveryDamaged(TolvaneText(why));
}

// The fixed part of the header after the data file's path.
constexpr std::size_t kFixedAfterPath = 8 + 8 + 1 + 5 * 8 + 8;

// Reads a copy: the header first, checked against the file's size, then (unless only the header is wanted)
// the document and the checksum over both.
TTolvaneRecoveryContent ReadCopy(const std::string& path, bool headerOnly) {
    // O_NONBLOCK keeps a FIFO at this name from blocking the open, and the regular-file check
    // below then refuses it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        RaiseSystem(path);
    }
    // Closes the descriptor on every way out, including the damage exceptions.
    struct TCloser {
        int Descriptor;
        ~TCloser() { ::close(Descriptor); }
    } closer{descriptor};
    struct stat info {};
    // The size is bounded before anything is allocated: the document cap, plus the path cap, plus
    // 256 bytes for the fixed fields.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxDocument + kMaxPath + 256) {
        RaiseDamaged(T_("Die Wiederherstellungsdatei ist keine gewöhnliche Datei oder zu groß."));
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // The magic and the 4-byte path length are read first, because the length decides how much
    // header follows.
    std::vector<unsigned char> head(sizeof kMagic + 4);
    if (size < head.size() || !ReadExactly(descriptor, head.data(), head.size(), path) ||
        std::memcmp(head.data(), kMagic, sizeof kMagic) != 0) {
        RaiseDamaged(T_("Die Datei ist keine Wiederherstellungsdatei von Notaro."));
    }
    TUnpacker start(head, head.size());
    start.Bytes(sizeof kMagic);
    const auto pathLength = start.Value<std::uint32_t>();
    // The header is 12 bytes of magic and length, plus the path, plus 65 fixed bytes: change time
    // 8, edits 8, Exists 1, five stamp fields 40 and document length 8. A 10-byte path gives 87,
    // and the file then needs at least 95 bytes to include the checksum.
    const std::size_t headSize = head.size() + pathLength + kFixedAfterPath;
    // This is checked before the buffer grows, so a bogus length never allocates more than 64 KiB
    // plus the fixed part.
    if (pathLength > kMaxPath || size < headSize + 8) {
        RaiseDamaged(T_("Die Wiederherstellungsdatei ist beschädigt."));
    }
    // resize keeps the 12 bytes already read, and reading continues at the descriptor's position
    // just after them.
    head.resize(headSize);
    if (!ReadExactly(descriptor, head.data() + sizeof kMagic + 4, headSize - sizeof kMagic - 4, path)) {
        RaiseDamaged(T_("Die Wiederherstellungsdatei ist unvollständig."));
    }
    // A fresh unpacker is needed over the grown buffer; the earlier one is bound to the same
    // vector, which has just been resized.
    TUnpacker in(head, head.size());
    in.Bytes(sizeof kMagic + 4);
    TTolvaneRecoveryContent content;
    const unsigned char* pathBytes = in.Bytes(pathLength);
    content.Header.DataFile.assign(reinterpret_cast<const char*>(pathBytes), pathLength);
    content.Header.ChangedAtMs = in.Value<std::int64_t>();
    content.Header.Edits = in.Value<std::uint64_t>();
    content.Header.Stamp.Exists = in.Value<std::uint8_t>() != 0;
    content.Header.Stamp.Device = in.Value<std::uint64_t>();
    content.Header.Stamp.Inode = in.Value<std::uint64_t>();
    content.Header.Stamp.Size = in.Value<std::int64_t>();
    content.Header.Stamp.ModifiedSeconds = in.Value<std::int64_t>();
    content.Header.Stamp.ModifiedNanoseconds = in.Value<std::int64_t>();
    const auto documentLength = in.Value<std::uint64_t>();
    // The stored length must account for every byte between the header and the checksum. Any other
    // file size means the copy was cut short or has extra bytes.
    if (documentLength != size - headSize - 8) {
        RaiseDamaged(T_("Die Wiederherstellungsdatei ist beschädigt."));
    }
    // ReadHeader stops here: the document is neither read nor checksummed, so beyond the size
    // checks the header is not verified.
    if (headerOnly) {
        return content;
    }
    // The length equals the file size minus header and checksum, so the allocation stays within
    // the size bound checked above.
    content.Document.resize(static_cast<std::size_t>(documentLength));
    unsigned char sumBytes[8];
    if (!ReadExactly(descriptor, content.Document.data(), content.Document.size(), path) ||
        !ReadExactly(descriptor, sumBytes, sizeof sumBytes, path)) {
        RaiseDamaged(T_("Die Wiederherstellungsdatei ist unvollständig."));
    }
    std::uint64_t stored = 0;
    // The checksum is read little-endian, as TPacker wrote it.
    for (std::size_t i = 0; i < sizeof sumBytes; ++i) {
        stored |= std::uint64_t{sumBytes[i]} << (8 * i);
    }
    // The checksum is recomputed as Write computed it: over the header bytes, then chained through
    // the document.
    const std::uint64_t sum = Fnv1a(content.Document.data(), content.Document.size(), Fnv1a(head.data(), head.size()));
    if (stored != sum) {
        RaiseDamaged(T_("Die Prüfsumme der Wiederherstellungsdatei stimmt nicht."));
    }
    return content;
}

} // namespace

TTolvaneRecoveryContent TTolvaneRecoveryFile::Read(const std::string& path) {
    return ReadCopy(path, false);
}

TTolvaneRecoveryHeader TTolvaneRecoveryFile::ReadHeader(const std::string& path) {
    return ReadCopy(path, true).Header;
}

// Renames the copy to "<path>.<why>-YYYYMMDD-HHMMSS", adding "-1" up to "-99" while that name is
// taken. Returns the new name, or an empty string when the rename fails or all 100 names exist.
std::string TTolvaneRecoveryFile::SetAside(const std::string& path, const std::string& why) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 0; n < 100; ++n) {
        std::string aside = path + "." + why + "-" + stamp + (n == 0 ? std::string() : "-" + std::to_string(n));
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) {
            continue;
        }
        // Only the first free name is tried. A failed rename returns an empty string instead of
        // moving on to the next name.
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        return {};
    }
    return {};
}

// Only the copy is removed; a lock file beside it stays.
void TTolvaneRecoveryFile::Remove(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

TTolvaneRecoveryFile::~TTolvaneRecoveryFile() {
    Release();
}

// The moved-from object keeps no descriptor, so its destructor closes nothing the new owner holds.
TTolvaneRecoveryFile::TTolvaneRecoveryFile(TTolvaneRecoveryFile&& other) noexcept
    : FPath(std::move(other.FPath)), FLock(other.FLock) {
    other.FLock = -1;
    other.FPath.clear();
}

TTolvaneRecoveryFile& TTolvaneRecoveryFile::operator=(TTolvaneRecoveryFile&& other) noexcept {
    if (this != &other) {
        Release();
        FPath = std::move(other.FPath);
        FLock = other.FLock;
        other.FLock = -1;
        other.FPath.clear();
    }
    return *this;
}

bool TTolvaneRecoveryFile::Acquire(const std::string& path) {
    // Asking again for the copy already held changes nothing, and the lock stays as it is.
    if (Held() && FPath == path) {
        return true;
    }
    Release();
    try {
        // A folder failure becomes false here, whereas AcquireNew raises it.
        MakeFolder(FolderOf(path));
    } catch (const std::exception&) {
        return false;
    }
    // Without O_EXCL an existing lock file is reused. The flock on the file, not its existence,
    // marks the copy as in use.
    int descriptor = ::open(LockPathOf(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    // The request does not block: when another holder has the copy, this fails at once instead of
    // waiting.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        CloseQuietly(descriptor);
        return false;
    }
    FLock = descriptor;
    FPath = path;
    return true;
}

void TTolvaneRecoveryFile::AcquireNew(const std::string& folder, const std::string& dataFile) {
    Release();
    MakeFolder(folder);
    // Names carry the process id, for example "<stem>-1234-0.ntr", then "-1" and upward while a
    // name is taken, for up to 1000 tries.
    const std::string stem = folder + "/" + StemOf(dataFile) + "-" + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 1000; ++n) {
        const std::string path = stem + std::to_string(n) + ".ntr";
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            continue; // an orphan of an earlier program that had the same process number
        }
        // A new lock file, never one that is there already: neither an orphan's nor anything planted.
        const int descriptor =
            ::open(LockPathOf(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor < 0) {
            RaiseSystem(LockPathOf(path));
        }
        // errno is saved before close, which could overwrite it, and is raised with the lock path.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            throw std::system_error(error, std::generic_category(), LockPathOf(path));
        }
        FLock = descriptor;
        FPath = path;
        return;
    }
    // All 1000 names are taken, so the failure is reported as EEXIST with the stem.
    errno = EEXIST;
    RaiseSystem(stem);
}

bool TTolvaneRecoveryFile::HeldElsewhere(const std::string& path) {
    int descriptor = ::open(LockPathOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false; // no lock file: nobody holds it
    }
    // A shared, non-blocking request fails with EWOULDBLOCK only while an exclusive lock is held.
    // This is a new open file description, so a lock this process holds through another descriptor
    // also counts as held. Closing drops any shared lock taken here, and any other failure counts
    // as not held.
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    CloseQuietly(descriptor);
    return held;
}

void TTolvaneRecoveryFile::Discard() noexcept {
    // Both files are removed only while the lock is held, the copy before its lock file.
    if (Held()) {
        ::unlink(FPath.c_str());
        ::unlink(LockPathOf(FPath).c_str());
    }
    Release();
}

void TTolvaneRecoveryFile::Release() noexcept {
    // Closing the descriptor drops the flock; the lock file stays on disk for a later Acquire.
    CloseQuietly(FLock);
    FPath.clear();
}
