#include "TolvaneRecoveryFile.h"

#include "TolvaneText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'N', 'T', 'Z', 'R', 'E', 'C', 'V', '1'};
constexpr std::uint64_t kMaxDocument = std::uint64_t{1} << 30; // as for a data file
constexpr std::uint32_t kMaxPath = 64 * 1024;

std::uint64_t Fnv1a(const unsigned char* bytes, std::size_t count, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    return hash;
}

[[noreturn]] void RaiseSystem(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void CloseQuietly(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Makes the folder and its parents; the last one for the user alone.
void MakeFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            RaiseSystem(folder);
        }
        if ((info.st_mode & 077) != 0 && info.st_uid == ::getuid()) {
            ::chmod(folder.c_str(), 0700);
        }
        return;
    }
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700); // the parents exist mostly; errors show below
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        RaiseSystem(folder);
    }
    ::chmod(folder.c_str(), 0700); // mkdir's mode goes through the umask
}

class TPacker {
public:
    void Bytes(const void* data, std::size_t count) {
        const auto* p = static_cast<const unsigned char*>(data);
        FBytes.insert(FBytes.end(), p, p + count);
    }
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
    TUnpacker(const std::vector<unsigned char>& bytes, std::size_t end) : FBytes(bytes), FEnd(end) {}
    const unsigned char* Bytes(std::size_t count) {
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

std::string LockPathOf(const std::string& path) {
    return path + ".lock";
}

} // namespace

std::string TTolvaneRecoveryFile::DefaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/Notaro";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/Notaro";
}

std::string TTolvaneRecoveryFile::PathFor(const std::string& folder, const std::string& dataFile) {
    if (dataFile.empty()) {
        return folder + "/neu.ntr";
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(dataFile.data());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes, dataFile.size())));
    return folder + "/" + hex + ".ntr";
}

void TTolvaneRecoveryFile::Write(const std::string& path, const TTolvaneRecoveryHeader& header,
                                 const std::vector<unsigned char>& document) {
    const std::string folder = FolderOf(path);
    MakeFolder(folder);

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
    std::uint64_t sum = Fnv1a(head.FBytes.data(), head.FBytes.size());
    sum = Fnv1a(document.data(), document.size(), sum);
    TPacker tail;
    tail.Value<std::uint64_t>(sum);

    std::string temporary = path + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    if (descriptor < 0) {
        RaiseSystem(path);
    }
    try {
        ::fchmod(descriptor, 0600);
        WriteAll(descriptor, head.FBytes.data(), head.FBytes.size(), temporary);
        WriteAll(descriptor, document.data(), document.size(), temporary);
        WriteAll(descriptor, tail.FBytes.data(), tail.FBytes.size(), temporary);
        if (::fsync(descriptor) != 0) {
            RaiseSystem(temporary);
        }
        if (::close(descriptor) != 0) {
            descriptor = -1;
            RaiseSystem(temporary);
        }
        descriptor = -1;
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            RaiseSystem(path);
        }
    } catch (...) {
        CloseQuietly(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename reaches the disk with the folder.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        CloseQuietly(folderDescriptor);
    }
}

TTolvaneRecoveryContent TTolvaneRecoveryFile::Read(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        RaiseSystem(path);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxDocument + kMaxPath + 256) {
        CloseQuietly(descriptor);
        throw ETolvaneRecoveryDamaged(
            TolvaneText("Die Wiederherstellungsdatei ist keine gewöhnliche Datei oder zu groß."));
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            CloseQuietly(descriptor);
            throw std::system_error(error, std::generic_category(), path);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    CloseQuietly(descriptor);
    bytes.resize(got);

    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        throw ETolvaneRecoveryDamaged(TolvaneText("Die Datei ist keine Wiederherstellungsdatei von Notaro."));
    }
    const std::size_t end = bytes.size() - 8;
    TUnpacker tail(bytes, bytes.size());
    tail.Bytes(end);
    if (tail.Value<std::uint64_t>() != Fnv1a(bytes.data(), end)) {
        throw ETolvaneRecoveryDamaged(TolvaneText("Die Prüfsumme der Wiederherstellungsdatei stimmt nicht."));
    }
    TUnpacker in(bytes, end);
    in.Bytes(sizeof kMagic);
    TTolvaneRecoveryContent content;
    const auto pathLength = in.Value<std::uint32_t>();
    if (pathLength > kMaxPath) {
        throw ETolvaneRecoveryDamaged(TolvaneText("Die Wiederherstellungsdatei ist beschädigt."));
    }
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
    if (documentLength != in.Left()) {
        throw ETolvaneRecoveryDamaged(TolvaneText("Die Wiederherstellungsdatei ist beschädigt."));
    }
    const unsigned char* document = in.Bytes(static_cast<std::size_t>(documentLength));
    content.Document.assign(document, document + documentLength);
    return content;
}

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
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        return {};
    }
    return {};
}

void TTolvaneRecoveryFile::Remove(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

TTolvaneRecoveryFile::~TTolvaneRecoveryFile() {
    Release();
}

bool TTolvaneRecoveryFile::Acquire(const std::string& path) {
    if (Held() && FPath == path) {
        return true;
    }
    Release();
    try {
        MakeFolder(FolderOf(path));
    } catch (const std::system_error&) {
        return false;
    }
    int descriptor = ::open(LockPathOf(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        CloseQuietly(descriptor);
        return false;
    }
    FLock = descriptor;
    FPath = path;
    return true;
}

bool TTolvaneRecoveryFile::HeldElsewhere(const std::string& path) {
    int descriptor = ::open(LockPathOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false; // no lock file: nobody holds it
    }
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    CloseQuietly(descriptor);
    return held;
}

void TTolvaneRecoveryFile::Discard() noexcept {
    if (Held()) {
        ::unlink(FPath.c_str());
        ::unlink(LockPathOf(FPath).c_str());
    }
    Release();
}

void TTolvaneRecoveryFile::Release() noexcept {
    CloseQuietly(FLock);
    FPath.clear();
}
