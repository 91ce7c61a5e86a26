#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The byte stream under the object stream's writer and reader: a read that may deliver fewer bytes than asked
// (0 at the end), a write that delivers every byte or raises EWriteError, and a relative seek.
class TStream {
public:
    TStream() = default;
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void WriteAll(const void* buffer, std::size_t count) = 0;
    virtual void Seek(std::int64_t offset) = 0;

    // Bytes left to read from the current position, or -1 when the stream cannot tell. The reader uses it to
    // refuse lengths and counts that the rest of the stream cannot hold before it allocates anything.
    virtual std::int64_t Remaining() const { return -1; }
};

// A stream over bytes in memory. Writing past the end grows it.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::span<const unsigned char> bytes) : FBytes(bytes.begin(), bytes.end()) {}
    explicit TMemoryStream(std::vector<unsigned char> bytes) : FBytes(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void WriteAll(const void* buffer, std::size_t count) override;
    void Seek(std::int64_t offset) override;
    std::int64_t Remaining() const override;

    std::size_t Position() const noexcept { return FPosition; }
    const std::vector<unsigned char>& Bytes() const noexcept { return FBytes; }
    std::vector<unsigned char> TakeBytes() noexcept { return std::move(FBytes); }

private:
    std::vector<unsigned char> FBytes;
    std::size_t FPosition = 0;
};

// A stream over a file. Reads and writes go through a buffer of its own, so that the object stream's small
// buffer does not turn into one system call per kilobyte.
class TFileStream : public TStream {
public:
    enum class Mode { Read, Create };

    // Opens an existing file for reading (EFOpenError) or creates or truncates one for writing (EFCreateError).
    TFileStream(const std::string& fileName, Mode mode);
    ~TFileStream() override; // closes without reporting; call Close() to learn about a failure

    std::size_t Read(void* buffer, std::size_t count) override;
    void WriteAll(const void* buffer, std::size_t count) override;
    void Seek(std::int64_t offset) override;
    std::int64_t Remaining() const override;

    // Hands buffered bytes to the system.
    void Flush();
    // Flushes and makes the system write the file's content to the disk.
    void Sync();
    // Flushes and closes; raises EWriteError when the system reports a failure.
    void Close();

    const std::string& FileName() const noexcept { return FFileName; }

protected:
    // Takes over an already open descriptor.
    TFileStream(int descriptor, std::string fileName, Mode mode);
    [[noreturn]] void RaiseWriteError(int errorNumber) const;

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    int FDescriptor = -1;
    std::string FFileName;
    Mode FMode;
    std::int64_t FSize = -1;     // file size when read and regular, else -1
    std::int64_t FPosition = 0;  // logical position of the next byte delivered or written
    std::unique_ptr<unsigned char[]> FBuffer;
    std::size_t FBufferStart = 0; // reading: next byte to deliver
    std::size_t FBufferEnd = 0;   // reading: end of valid bytes; writing: bytes waiting

    void InitBuffer();
};

// Writes a file safely: the bytes go to a temporary file beside the target, which replaces the target only
// when every byte is written and on the disk. Until Commit succeeds the target is untouched; a temporary file
// that was not committed is removed.
class TSafeFileStream : public TFileStream {
public:
    explicit TSafeFileStream(const std::string& targetFileName); // EFCreateError when the folder refuses
    ~TSafeFileStream() override;

    void Commit();

private:
    struct TTemporary {
        int Descriptor;
        std::string Name;
        std::string Target; // the file a symbolic link points to, so that the link stays a link
    };
    static TTemporary CreateTemporaryBeside(const std::string& targetFileName);
    explicit TSafeFileStream(TTemporary temporary);

    std::string FTarget;
    bool FCommitted = false;
};
