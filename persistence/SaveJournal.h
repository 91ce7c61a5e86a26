#pragma once

#include <cstdint>
#include <span>
#include <string>

struct stat;

// What opening a file found of an earlier save of it that was interrupted.
enum class TJournalOutcome : std::uint8_t {
    None,      // nothing: the file's last save was complete
    Completed, // a save that wrote the file in place was interrupted; the file now holds what that save wrote
    Discarded, // a save was interrupted before it touched the file, which holds what it held before that save
};

// The sentence that tells the user what opening `fileName` found; empty for None.
std::string JournalOutcomeText(TJournalOutcome outcome, const std::string& fileName);

// Makes a save that writes a file in place survive a crash. Before the first byte of the file is overwritten,
// the complete new content goes to a journal in the user's state folder (TTolvaneRecoveryFile::DefaultFolder),
// written beside its final name, synced and renamed, so that a journal under its final name is always whole. The
// journal names the file by its real path, device, inode and time of birth; it is removed once the file is written
// and on the disk. Whoever next opens the file calls Settle first: a journal left by a crash is completed into the
// file, or dropped where the file already equals it or the save never got as far as the file.
//
// Journals are "<16 hex digits>.ntj" (a digest of the file's real path), for the user alone (0600); a journal
// being written is "<16 hex digits>.ntj.XXXXXX". A save holds its journal locked (flock) until it ends, so that
// nobody takes a running save for an interrupted one. The folder is used only when it is a real folder of this
// user: a symbolic link in its place is not followed.
class TSaveJournal {
public:
    // Opens (making it where missing) the state folder for the journal of a save of `fileName` (named in
    // messages); raises EFCreateError saying why when there is no folder to keep a journal in.
    explicit TSaveJournal(const std::string& fileName);
    ~TSaveJournal(); // lets the journal's lock go; a journal not finished stays for the next open
    TSaveJournal(const TSaveJournal&) = delete;
    TSaveJournal& operator=(const TSaveJournal&) = delete;

    // Writes and syncs the journal of `content` going over `target` (the file's real path, with `info` of it
    // open), and drops older journals of the same file. Raises EWriteError; then no journal is left.
    void Write(const std::string& target, const struct stat& info, std::span<const unsigned char> content);
    // The file is written and on the disk, or was never touched: the journal goes.
    void Finish() noexcept;

    // Before `fileName` is read: completes or drops what an interrupted save of it left and says which.
    // Raises EFileReadError when an interrupted save cannot be completed (the file cannot be written), or while
    // another program is still saving the file; the journal then stays.
    static TJournalOutcome Settle(const std::string& fileName);
    // After `target` (real path; `info` of the file as it was before) was saved whole: journals of it that no
    // running save holds go, as they are older than what the file now holds.
    static void Forget(const std::string& target, const struct stat* info) noexcept;

private:
    std::string FFileName;
    int FFolder = -1;
    int FDescriptor = -1; // the journal, locked
    std::string FName;    // its name in the folder
};
