#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Who has a data file open, as the lock file beside it says.
struct TTolvaneLockOwner {
    std::string User;
    std::string Host;
    std::int64_t Pid = 0;
    std::string Since; // local time the file was opened, "YYYY-MM-DDTHH:MM:SS"
};

enum class TTolvaneLockState {
    None,   // no lock file
    Ours,   // made by this process
    Stale,  // left behind by a process of this machine that has ended, or unreadable and old
    Foreign // another running process of this machine, a process of another machine, or one that is just writing it
};

struct TTolvaneLockInfo {
    TTolvaneLockState State = TTolvaneLockState::None;
    std::optional<TTolvaneLockOwner> Owner; // none when the lock file says nothing readable
};

// A small file beside a data file, ".~lock.<name>#", as office programs keep: it tells another instance of the
// program, on this machine or through a shared folder on another, that the file is open, by whom, where and since
// when. It only informs; it never keeps anyone from the file, and a lock that cannot be made (a read-only folder,
// a name too long) is simply missing. A lock file is removed only by the process that made it, or replaced once
// its maker has ended.
class TTolvaneLockFile {
public:
    TTolvaneLockFile() = default;
    // Releases the lock.
    ~TTolvaneLockFile();
    TTolvaneLockFile(const TTolvaneLockFile&) = delete;
    TTolvaneLockFile& operator=(const TTolvaneLockFile&) = delete;

    // The lock file's path for `dataFile`.
    static std::string PathFor(const std::string& dataFile);
    // What the lock file of `dataFile` says now.
    static TTolvaneLockInfo Inspect(const std::string& dataFile);

    // Releases a lock held so far, then locks `dataFile` when its lock is missing, stale or this process's
    // already; a lock of another process is left alone. True when the lock is held afterwards.
    bool Acquire(const std::string& dataFile);
    // Removes the lock file when it is still this process's; afterwards no lock is held.
    void Release();

    bool Held() const { return FHeld; }
    const std::string& DataFile() const { return FDataFile; }

private:
    std::string FDataFile;
    bool FHeld = false;
};
