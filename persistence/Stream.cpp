#include "Stream.h"

#include "Errors.h"

#include "core/TolvaneText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        FDescriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (FMode == Mode::Read && ::fstat(FDescriptor, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(FDescriptor);
            FDescriptor = -1;
            throw EFOpenError(FFileName, EISDIR);
        }
        if (S_ISREG(info.st_mode)) {
            FSize = info.st_size;
        }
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
        const ssize_t written = ::write(FDescriptor, FBuffer.get() + done, FBufferEnd - done);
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

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

TSafeFileStream::TTemporary TSafeFileStream::CreateTemporaryBeside(const std::string& targetFileName) {
    std::string target = targetFileName;
    struct stat linkInfo {};
    if (::lstat(target.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        if (char* resolved = ::realpath(target.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved); // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
        }
    }
    const auto slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = FolderOf(target) + "/." + base + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        throw EFCreateError(targetFileName, errno);
    }
    // Keep the permissions of the file being replaced; a new file gets what the user's umask allows.
    struct stat info {};
    mode_t mode;
    if (::stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(descriptor, mode);
    return {descriptor, pattern, target};
}

TSafeFileStream::TSafeFileStream(const std::string& targetFileName)
    : TSafeFileStream(CreateTemporaryBeside(targetFileName)) {}

TSafeFileStream::TSafeFileStream(TTemporary temporary)
    : TFileStream(temporary.Descriptor, temporary.Name, Mode::Create), FTarget(std::move(temporary.Target)) {}

TSafeFileStream::~TSafeFileStream() {
    if (!FCommitted) {
        ::unlink(FileName().c_str());
    }
}

void TSafeFileStream::Commit() {
    Sync();
    Close();
    if (::rename(FileName().c_str(), FTarget.c_str()) != 0) {
        RaiseWriteError(errno);
    }
    FCommitted = true;
    // Make the new directory entry itself durable; a failure here cannot undo the save any more.
    const int folder = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}
