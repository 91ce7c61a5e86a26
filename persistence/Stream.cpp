#include "Stream.h"

#include "Errors.h"
#include "SaveFault.h"
#include "SaveJournal.h"

#include "core/TolvaneText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Why a name that is no regular file cannot be read or saved.
std::string NotARegularFileText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return SystemErrorText(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return TolvaneText("Der Name bezeichnet keine gewöhnliche Datei, sondern eine benannte Pipe (FIFO).");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return TolvaneText("Der Name bezeichnet keine gewöhnliche Datei, sondern ein Gerät.");
    }
    if (S_ISSOCK(mode)) {
        return TolvaneText("Der Name bezeichnet keine gewöhnliche Datei, sondern einen Socket.");
    }
    return TolvaneText("Der Name bezeichnet keine gewöhnliche Datei.");
}

} // namespace

// ---- TMemoryStream ---------------------------------------------------------------------------------------

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    if (FPosition >= FBytes.size()) {
        return 0;
    }
    const std::size_t n = std::min(count, FBytes.size() - FPosition);
    std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return n;
}

void TMemoryStream::WriteAll(const void* buffer, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (FPosition + count > FBytes.size()) {
        FBytes.resize(FPosition + count);
    }
    std::memcpy(FBytes.data() + FPosition, buffer, count);
    FPosition += count;
}

void TMemoryStream::Seek(std::int64_t offset) {
    const auto target = static_cast<std::int64_t>(FPosition) + offset;
    if (target < 0) {
        throw EReadError(TolvaneText("Ungültige Stream-Position"));
    }
    FPosition = static_cast<std::size_t>(target);
}

std::int64_t TMemoryStream::Remaining() const {
    return FPosition >= FBytes.size() ? 0 : static_cast<std::int64_t>(FBytes.size() - FPosition);
}

// ---- TFileStream -----------------------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, Mode mode) : FFileName(fileName), FMode(mode) {
    if (mode == Mode::Read) {
        // Reading a FIFO would wait for a writer and a device may never end: refuse both before opening, and
        // open without blocking in case the name was swapped meanwhile; the buffer's set-up checks again.
        struct stat info {};
        if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            throw EFOpenError(fileName, NotARegularFileText(info.st_mode));
        }
        FDescriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (FDescriptor < 0) {
            throw EFOpenError(fileName, errno);
        }
    } else {
        FDescriptor = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FDescriptor < 0) {
            throw EFCreateError(fileName, errno);
        }
    }
    InitBuffer();
}

TFileStream::TFileStream(int descriptor, std::string fileName, Mode mode)
    : FDescriptor(descriptor), FFileName(std::move(fileName)), FMode(mode) {
    InitBuffer();
}

void TFileStream::InitBuffer() {
    struct stat info {};
    if (FMode == Mode::Read) {
        const bool known = ::fstat(FDescriptor, &info) == 0;
        if (!known || !S_ISREG(info.st_mode)) {
            const int error = errno;
            ::close(FDescriptor);
            FDescriptor = -1;
            throw known ? EFOpenError(FFileName, NotARegularFileText(info.st_mode)) : EFOpenError(FFileName, error);
        }
        FSize = info.st_size;
        ::fcntl(FDescriptor, F_SETFL, ::fcntl(FDescriptor, F_GETFL) & ~O_NONBLOCK);
    }
    FBuffer = std::make_unique<unsigned char[]>(kBufferSize);
}

TFileStream::~TFileStream() {
    if (FDescriptor >= 0) {
        try {
            Flush();
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor cannot report; Close() does
        }
        ::close(FDescriptor);
    }
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    if (FBufferStart == FBufferEnd) {
        FBufferStart = FBufferEnd = 0;
        ssize_t got;
        do {
            got = ::read(FDescriptor, FBuffer.get(), kBufferSize);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw EReadError(TolvaneFormat("Stream-Lesefehler: %s", {SystemErrorText(errno)}));
        }
        FBufferEnd = static_cast<std::size_t>(got);
        if (got == 0) {
            return 0;
        }
    }
    const std::size_t n = std::min(count, FBufferEnd - FBufferStart);
    std::memcpy(buffer, FBuffer.get() + FBufferStart, n);
    FBufferStart += n;
    FPosition += static_cast<std::int64_t>(n);
    return n;
}

void TFileStream::WriteAll(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        if (FBufferEnd == kBufferSize) {
            Flush();
        }
        const std::size_t n = std::min(count, kBufferSize - FBufferEnd);
        std::memcpy(FBuffer.get() + FBufferEnd, bytes, n);
        FBufferEnd += n;
        bytes += n;
        count -= n;
        FPosition += static_cast<std::int64_t>(n);
    }
}

void TFileStream::Flush() {
    if (FMode != Mode::Create) {
        return;
    }
    std::size_t done = 0;
    while (done < FBufferEnd) {
        std::size_t count = FBufferEnd - done;
        if (FSaveTemporary) {
            const auto at = static_cast<std::uint64_t>(FPosition) - (FBufferEnd - done);
            if (const int error = SaveFaults::Before(TSaveStage::Temporary, at, count)) {
                RaiseWriteError(error);
            }
        }
        const ssize_t written = ::write(FDescriptor, FBuffer.get() + done, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseWriteError(errno);
        }
        if (written == 0) {
            RaiseWriteError(EIO);
        }
        done += static_cast<std::size_t>(written);
    }
    FBufferEnd = 0;
}

void TFileStream::Seek(std::int64_t offset) {
    if (FMode == Mode::Read) {
        // Within the buffered bytes no system call is needed: the reader's final step back lands here.
        const auto start = static_cast<std::int64_t>(FBufferStart);
        if (offset <= 0 ? -offset <= start : offset <= static_cast<std::int64_t>(FBufferEnd) - start) {
            FBufferStart = static_cast<std::size_t>(start + offset);
            FPosition += offset;
            return;
        }
        const std::int64_t unread = static_cast<std::int64_t>(FBufferEnd - FBufferStart);
        if (::lseek(FDescriptor, offset - unread, SEEK_CUR) < 0) {
            throw EReadError(TolvaneFormat("Stream-Lesefehler: %s", {SystemErrorText(errno)}));
        }
        FBufferStart = FBufferEnd = 0;
    } else {
        Flush();
        if (::lseek(FDescriptor, offset, SEEK_CUR) < 0) {
            RaiseWriteError(errno);
        }
    }
    FPosition += offset;
}

std::int64_t TFileStream::Remaining() const {
    if (FSize < 0) {
        return -1;
    }
    return std::max<std::int64_t>(0, FSize - FPosition);
}

void TFileStream::Sync() {
    Flush();
    if (::fsync(FDescriptor) != 0) {
        RaiseWriteError(errno);
    }
}

void TFileStream::Close() {
    if (FDescriptor < 0) {
        return;
    }
    try {
        Flush();
    } catch (...) {
        ::close(FDescriptor);
        FDescriptor = -1;
        throw;
    }
    const int result = ::close(FDescriptor);
    FDescriptor = -1;
    if (result != 0 && errno != EINTR) {
        RaiseWriteError(errno);
    }
}

void TFileStream::RaiseWriteError(int errorNumber) const {
    throw EWriteError(TolvaneFormat("Stream-Schreibfehler: %s", {SystemErrorText(errorNumber)}));
}

// ---- TSafeFileStream -------------------------------------------------------------------------------------

namespace {

[[noreturn]] void RaiseSafeWriteError(int errorNumber) {
    throw EWriteError("Stream-Schreibfehler: " + SystemErrorText(errorNumber));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryRandomLength = 6; // mkstemp's XXXXXX

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    const std::string suffix = kTemporarySuffix;
    if (name.size() != prefix.size() + kTemporaryRandomLength + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       name.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                       });
}

void CloseQuietly(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

// The file a name stands for: symbolic links followed to the end, also when nothing is there yet, so that the
// link is written through and stays a link. Empty after too many links.
std::string FollowLinks(const std::string& name) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            return path;
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
    }
    return {};
}

std::string RealPathOf(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string real = resolved;
    std::free(resolved); // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    return real;
}

// The names of a file's extended attributes; none where the file system has none. False when they cannot be
// listed.
bool AttributeNames(int descriptor, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(descriptor, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    for (std::size_t at = 0; at < list.size();) {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return true;
}

bool AttributeValue(int descriptor, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(descriptor, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(descriptor, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
}

// A marker of CreateTemporary: the temporary file cannot be what the target is.
constexpr int kNotKept = -1;

} // namespace

std::string TSafeFileStream::TemporaryPrefix(const std::string& targetBaseName) {
    // A fixed length whatever the target's name, so that every name that opens can be saved; the hash ties
    // the temporary file to its target.
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (const char c : targetBaseName) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(".~notaro-") + hex + "-";
}

void TSafeFileStream::Refuse(const std::string& reason) const {
    throw EFCreateError(FName, reason);
}

TSafeFileStream::TSafeFileStream(const std::string& targetFileName) : FName(targetFileName) {
    try {
        Open();
    } catch (...) {
        Discard();
        throw;
    }
}

void TSafeFileStream::Open() {
    FTarget = FollowLinks(FName);
    if (FTarget.empty()) {
        Refuse(SystemErrorText(ELOOP));
    }
    // Look before opening: opening a device for writing may already do something to it.
    struct stat original {};
    if (::stat(FTarget.c_str(), &original) == 0 && !S_ISREG(original.st_mode)) {
        Refuse(NotARegularFileText(original.st_mode));
    }
    // Opening the target for writing asks the system whether the user may write it, ACLs and read-only disks
    // included. A file the user may not write is never replaced, even where the folder would allow it.
    FTargetDescriptor = ::open(FTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FTargetDescriptor < 0) {
        const int error = errno;
        if (error != ENOENT) {
            Refuse(error == EACCES || error == EPERM
                       ? TolvaneText("Sie haben keine Schreibberechtigung für diese Datei.")
                       : SystemErrorText(error));
        }
        const int failure = CreateTemporary(nullptr);
        if (failure == EACCES || failure == EPERM) {
            Refuse(TolvaneText("Sie haben keine Berechtigung, in diesem Ordner eine Datei anzulegen."));
        }
        if (failure != 0) {
            throw EFCreateError(FName, failure);
        }
        return;
    }
    const bool known = ::fstat(FTargetDescriptor, &original) == 0;
    if (!known || !S_ISREG(original.st_mode)) {
        Refuse(known ? NotARegularFileText(original.st_mode) : SystemErrorText(errno));
    }
    FOriginal = std::make_unique<struct stat>(original);
    FRealTarget = RealPathOf(FTarget);
    // Replacing a file with further hard links would part it from them: every name must see the new content.
    if (original.st_nlink > 1) {
        BeginInPlace();
        return;
    }
    // In a folder with the sticky bit only the owner of a file or of the folder may replace it.
    struct stat folder {};
    if (::geteuid() != 0 && ::stat(FolderOf(FTarget).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        original.st_uid != ::geteuid() && folder.st_uid != ::geteuid()) {
        BeginInPlace();
        return;
    }
    const int failure = CreateTemporary(&original);
    if (failure == EACCES || failure == EPERM || failure == EROFS || failure == kNotKept) {
        // The folder takes no new file, or the new file cannot be what the old one is; the file itself may
        // be written.
        BeginInPlace();
        return;
    }
    if (failure != 0) {
        throw EFCreateError(FName, failure);
    }
}

void TSafeFileStream::BeginInPlace() {
    FJournal = std::make_unique<TSaveJournal>(FName);
}

int TSafeFileStream::CreateTemporary(const struct stat* original) {
    const std::string folder = FolderOf(FTarget);
    const std::string prefix = TemporaryPrefix(BaseNameOf(FTarget));
    RemoveStaleTemporaries(folder, prefix);
    std::string name = folder + "/" + prefix + std::string(kTemporaryRandomLength, 'X') + kTemporarySuffix;
    int descriptor = ::mkostemps(name.data(), static_cast<int>(std::strlen(kTemporarySuffix)), O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    // Held while the file is being written, so that another save of the same target does not take it for
    // one left by a crash.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    if (original != nullptr) {
        if (!CarryOver(descriptor, *original)) {
            ::unlink(name.c_str());
            ::close(descriptor);
            return kNotKept;
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    FTemporaryName = name;
    FTemporary = std::make_unique<TFileStream>(descriptor, name, TFileStream::Mode::Create);
    FTemporary->FSaveTemporary = true;
    return 0;
}

bool TSafeFileStream::CarryOver(int temporary, const struct stat& original) const {
    // Owner and group first: a change of owner clears set-id bits, so the mode comes after it. A user who may
    // not give the file to its owner (a colleague in the file's group) writes it in place instead.
    if (::fchown(temporary, original.st_uid, original.st_gid) != 0 ||
        ::fchmod(temporary, original.st_mode & 07777) != 0) {
        return false;
    }
    // Every extended attribute the target carries, and none it does not (a default ACL of the folder gives the
    // new file one). An access ACL set after the mode makes the group bits its mask again, as they were.
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames(FTargetDescriptor, wanted) || !AttributeNames(temporary, present)) {
        return false;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(temporary, name.c_str()) != 0) {
            return false;
        }
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!AttributeValue(FTargetDescriptor, name, value) ||
            ::fsetxattr(temporary, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    struct stat now {};
    return ::fstat(temporary, &now) == 0 && now.st_uid == original.st_uid && now.st_gid == original.st_gid &&
           (now.st_mode & 07777) == (original.st_mode & 07777);
}

void TSafeFileStream::RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) const {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (IsTemporaryName(name, prefix)) {
            stale.push_back(folder + "/" + name);
        }
    }
    ::closedir(entries);
    for (const std::string& name : stale) {
        // A file being written by a save that is still running is locked by it; one left by a crash is not.
        int descriptor = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(name.c_str());
        }
        CloseQuietly(descriptor);
    }
}

TSafeFileStream::~TSafeFileStream() {
    if (!FCommitted) {
        Discard();
    }
    CloseQuietly(FTargetDescriptor);
}

void TSafeFileStream::Discard() noexcept {
    FTemporary.reset();
    if (!FTemporaryName.empty()) {
        ::unlink(FTemporaryName.c_str());
        FTemporaryName.clear();
    }
    CloseQuietly(FTargetDescriptor);
}

std::size_t TSafeFileStream::Read(void* /*buffer*/, std::size_t /*count*/) {
    throw EReadError("Stream-Lesefehler: Der Stream wird nur geschrieben.");
}

void TSafeFileStream::WriteAll(const void* buffer, std::size_t count) {
    if (FTemporary) {
        FTemporary->WriteAll(buffer, count);
    } else {
        FMemory.WriteAll(buffer, count);
    }
}

void TSafeFileStream::Seek(std::int64_t offset) {
    if (FTemporary) {
        FTemporary->Seek(offset);
    } else {
        FMemory.Seek(offset);
    }
}

void TSafeFileStream::Commit() {
    if (FTemporary) {
        CommitReplacement();
    } else {
        CommitInPlace();
    }
}

void TSafeFileStream::CommitReplacement() {
    FTemporary->Flush();
    const auto size = static_cast<std::uint64_t>(FTemporary->FPosition);
    if (const int error = SaveFaults::Step(TSaveStage::Temporary, size)) {
        RaiseSafeWriteError(error);
    }
    FTemporary->Sync();
    FTemporary->Close();
    int error = SaveFaults::Step(TSaveStage::Temporary, size + 1);
    if (error == 0 && ::rename(FTemporaryName.c_str(), FTarget.c_str()) != 0) {
        error = errno;
    }
    if ((error == EPERM || error == EACCES) && FTargetDescriptor >= 0) {
        // Refused although the file may be written (a shared folder, a security module): write it in place.
        TFileStream written(FTemporaryName, TFileStream::Mode::Read);
        std::vector<unsigned char> piece(64 * 1024);
        while (const std::size_t n = written.Read(piece.data(), piece.size())) {
            FMemory.WriteAll(piece.data(), n);
        }
        FTemporary.reset();
        ::unlink(FTemporaryName.c_str());
        FTemporaryName.clear();
        BeginInPlace();
        CommitInPlace();
        return;
    }
    if (error != 0) {
        RaiseSafeWriteError(error);
    }
    FTemporaryName.clear();
    FCommitted = true;
    // Make the new directory entry itself durable; a failure here cannot undo the save any more.
    const int folder = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // A journal of an interrupted save of the old file is older than what the file now holds.
    TSaveJournal::Forget(FOriginal ? FRealTarget : RealPathOf(FTarget), FOriginal.get());
}

void TSafeFileStream::CommitInPlace() {
    const std::vector<unsigned char>& bytes = FMemory.Bytes();
    const auto size = static_cast<off_t>(bytes.size());
    struct stat info {};
    if (::fstat(FTargetDescriptor, &info) != 0) {
        RaiseSafeWriteError(errno);
    }
    // The complete new content is on the disk beside the file before a byte of the file is overwritten.
    FJournal->Write(FRealTarget, info, bytes);
    // Claim the space first: a disk that is full refuses before a byte of the old content is overwritten.
    if (info.st_size < size) {
        const int error = ::posix_fallocate(FTargetDescriptor, 0, size);
        if (error != 0 && error != EINVAL && error != EOPNOTSUPP) {
            FJournal->Finish(); // the file is as before
            RaiseSafeWriteError(error);
        }
    }
    int error = SaveFaults::WriteAt(FTargetDescriptor, TSaveStage::InPlace, bytes.data(), bytes.size(), 0);
    if (error == 0) {
        error = SaveFaults::Step(TSaveStage::InPlace, bytes.size());
    }
    if (error == 0 && (::ftruncate(FTargetDescriptor, size) != 0 || ::fsync(FTargetDescriptor) != 0)) {
        error = errno;
    }
    if (error != 0) {
        // The file may be half written; its journal stays, and the next open completes the save from it.
        throw EWriteError(TolvaneFormat("Stream-Schreibfehler: %s Die Datei ist womöglich nur zum Teil geschrieben; "
                                        "beim nächsten Öffnen schließt Notaro das Speichern aus der Sicherung ab.",
                                        {SystemErrorText(error)}));
    }
    const int result = ::close(FTargetDescriptor);
    FTargetDescriptor = -1;
    if (result != 0 && errno != EINTR) {
        RaiseSafeWriteError(errno);
    }
    if (const int step = SaveFaults::Step(TSaveStage::InPlace, bytes.size() + 1)) {
        RaiseSafeWriteError(step);
    }
    FJournal->Finish();
    FCommitted = true;
}
