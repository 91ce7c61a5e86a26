#pragma once

#include "TolvaneFileStamp.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// What a recovery file holds besides the document: which data file it belongs to (empty for a document that
// never had one), when the document was last changed (milliseconds since 1970, UTC), how many edits it had
// seen, and the data file as it was on disk when the document was last read from or written to it.
struct TTolvaneRecoveryHeader {
    std::string DataFile;
    std::int64_t ChangedAtMs = 0;
    std::uint64_t Edits = 0;
    TTolvaneFileStamp Stamp;
};

struct TTolvaneRecoveryContent {
    TTolvaneRecoveryHeader Header;
    std::vector<unsigned char> Document; // the data file's bytes as the document would be saved
};

// A recovery file that is not one, is cut short or whose checksum does not match.
class ETolvaneRecoveryDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A state folder that must not hold the copies (a symbolic link, another user's folder); the message says why.
class ETolvaneRecoveryFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A copy of an unsaved document kept in the user's state folder, so that a crash does not lose an evening's
// work. Each running program keeps its own copy of the file it has open, named by a digest of the data file's
// full path and the program ("<16 hex digits>-<pid>-<n>.ntr"; a document without a file uses "neu-…"), beside a
// lock file ("….lock") that the program keeps locked while it runs: a copy whose lock nobody holds was left by a
// program that ended without removing it (an orphan), and is offered at the next open of its file. Copies of
// earlier versions ("<16 hex digits>.ntr", "neu.ntr") are orphans of the same file. Files and folder are for the
// user alone (0600, 0700); a folder that is a symbolic link or belongs to someone else is not used. Written
// atomically: a temporary file, synced, renamed over the old one, and the folder synced.
class TTolvaneRecoveryFile {
public:
    // $XDG_STATE_HOME/Notaro, or ~/.local/state/Notaro.
    static std::string DefaultFolder();
    // The copy's path for `dataFile` (empty: a document without a file) as earlier versions named it; the
    // name every copy of that file begins with.
    static std::string PathFor(const std::string& folder, const std::string& dataFile);
    // Every copy of `dataFile` in `folder`, whoever keeps it, in no particular order; never a file set aside.
    static std::vector<std::string> CopiesOf(const std::string& folder, const std::string& dataFile);
    // Makes the folder (and its parents) for the user alone; raises std::system_error when it cannot be made,
    // ETolvaneRecoveryFolder when it must not be used (a symbolic link, another user's folder).
    static void MakeFolder(const std::string& folder);
    // Removes what a program that died while writing a copy left behind ("<copy>.ntr.XXXXXX"), unless the
    // program keeping that copy still runs. Returns how many were removed.
    static int RemoveLeftovers(const std::string& folder);

    // Writes `content` to `path` as described above; raises std::system_error. Safe on any thread: it touches
    // nothing but the files.
    static void Write(const std::string& path, const TTolvaneRecoveryHeader& header,
                      const std::vector<unsigned char>& document);
    // Reads a recovery file; ETolvaneRecoveryDamaged when it is not a complete one, std::system_error when it
    // cannot be read at all. The header is checked against the file's size before the document is read.
    static TTolvaneRecoveryContent Read(const std::string& path);
    // Only the header, checked as Read checks it; the document is not read.
    static TTolvaneRecoveryHeader ReadHeader(const std::string& path);
    // Moves a file that is not to be used out of the way, under a name that tells why ("beschaedigt") and that
    // nothing reads again; returns that name (empty when it could not be moved).
    static std::string SetAside(const std::string& path, const std::string& why = "beschaedigt");
    static void Remove(const std::string& path) noexcept;

    TTolvaneRecoveryFile() = default;
    ~TTolvaneRecoveryFile(); // releases the lock, leaving the file
    TTolvaneRecoveryFile(const TTolvaneRecoveryFile&) = delete;
    TTolvaneRecoveryFile& operator=(const TTolvaneRecoveryFile&) = delete;
    // The lock goes with the object: a copy offered and restored becomes the program's own.
    TTolvaneRecoveryFile(TTolvaneRecoveryFile&& other) noexcept;
    TTolvaneRecoveryFile& operator=(TTolvaneRecoveryFile&& other) noexcept;

    // Takes the lock of `path`; false when another running program holds it (or the folder cannot be made).
    bool Acquire(const std::string& path);
    // Takes the lock of a new copy of `dataFile` that no other program has used, for this program alone;
    // raises std::system_error or ETolvaneRecoveryFolder when none can be made (the folder cannot be used).
    void AcquireNew(const std::string& folder, const std::string& dataFile);
    // Whether a program other than this object holds the lock of `path`.
    static bool HeldElsewhere(const std::string& path);
    // Removes the file and its lock file, then lets the lock go.
    void Discard() noexcept;
    // Lets the lock go and leaves the file.
    void Release() noexcept;

    bool Held() const { return FLock >= 0; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    int FLock = -1;
};
