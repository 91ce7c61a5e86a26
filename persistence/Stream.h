#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct stat;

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
    // Reading accepts regular files only: a FIFO or a device is refused at once, without waiting for a writer
    // or touching the device.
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

    // Takes over an already open descriptor.
    TFileStream(int descriptor, std::string fileName, Mode mode);

    // The size of the file when it was opened for reading; -1 when written.
    std::int64_t Size() const noexcept { return FSize; }

protected:
    friend class TSafeFileStream; // marks its temporary file as a save's, for the fault seam

    [[noreturn]] void RaiseWriteError(int errorNumber) const;

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    int FDescriptor = -1;
    std::string FFileName;
    Mode FMode;
    std::int64_t FSize = -1;    // file size when read and regular, else -1
    std::int64_t FPosition = 0; // logical position of the next byte delivered or written
    std::unique_ptr<unsigned char[]> FBuffer;
    std::size_t FBufferStart = 0; // reading: next byte to deliver
    std::size_t FBufferEnd = 0;   // reading: end of valid bytes; writing: bytes waiting
    bool FSaveTemporary = false;  // the temporary file of a save: its writes meet SaveFaults

    void InitBuffer();
};

class TSaveJournal;

// Writes a file without ever leaving it half-written. Normally the bytes go to a temporary file beside the
// target, which replaces the target only when every byte is written and on the disk. The replacement carries
// what the target carried: owner, group, mode and every extended attribute (access control lists included).
// Where the replacement cannot be what the target was, the target is written in place instead: a target with
// further hard links, in a folder where no new file may be created or where it may not be replaced (a shared
// folder with the sticky bit), whose owner, group, mode or attributes the new file cannot take over, or whose
// replacement is refused at the end. Writing in place collects the bytes in memory and writes them over the file
// only in Commit, after their complete copy is in a journal in the user's state folder (TSaveJournal), so that a
// crash while the file is written is mended when it is next opened; then the file is cut to the new size and
// synced. Without a state folder for the journal the save is refused.
// Until Commit the target is untouched. The target must be a regular file the user may write (or not exist
// yet); anything else is refused with EFCreateError before a byte is written. A symbolic link is followed to
// where it points, also when nothing is there yet, and stays a link.
class TSafeFileStream : public TStream {
public:
    explicit TSafeFileStream(const std::string& targetFileName);
    ~TSafeFileStream() override; // removes the temporary file when not committed
    TSafeFileStream(const TSafeFileStream&) = delete;
    TSafeFileStream& operator=(const TSafeFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override; // a write-only stream: raises EReadError
    void WriteAll(const void* buffer, std::size_t count) override;
    void Seek(std::int64_t offset) override;

    // Raises EWriteError when the bytes cannot reach the disk; the target is then as before, except after a
    // failure of the disk while writing in place, which the journal mends at the next open.
    void Commit();

    bool InPlace() const noexcept { return !FTemporary; }
    // The file written: the target, or where the symbolic link of that name points.
    const std::string& Target() const noexcept { return FTarget; }

    // The start of the name of every temporary file made for a target of this name ("schule.ntz"). It is
    // followed by six letters or digits and ".tmp"; nothing else bears such a name, so a file left by a crash
    // can be recognised and removed by the next save of the same target.
    static std::string TemporaryPrefix(const std::string& targetBaseName);

private:
    std::string FName;                       // as given, for messages
    std::string FTarget;                     // the file written: a symbolic link is followed, so it stays a link
    std::string FRealTarget;                 // its real path, naming it in the journal
    int FTargetDescriptor = -1;              // an existing target, open for writing
    std::unique_ptr<struct stat> FOriginal;  // the existing target as it was opened
    std::unique_ptr<TFileStream> FTemporary; // replacing: the temporary file
    std::string FTemporaryName;
    TMemoryStream FMemory;                  // writing in place: the whole content until Commit
    std::unique_ptr<TSaveJournal> FJournal; // writing in place
    bool FCommitted = false;

    void Open();
    void BeginInPlace();
    int CreateTemporary(const struct stat* original); // 0, the errno of the failure, or kNotKept
    bool CarryOver(int temporary, const struct stat& original) const;
    void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) const;
    void CommitInPlace();
    void CommitReplacement();
    [[noreturn]] void Refuse(const std::string& reason) const;
    void Discard() noexcept; // removes the temporary file and closes the target
};
