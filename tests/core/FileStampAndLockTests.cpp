/*
 * Checks two parts of saving: a file stamp that must tell any change of a file apart from none,
 * and a lock file beside a data file that records who holds it. Each test builds its files in its
 * own TempDir and sets modification times to the nanosecond with utimensat. The helpers from
 * ForeignLock.h play the part of another instance. The lock tests cover holding and releasing,
 * live and stale locks of others, entries that cannot be locks, and a folder the user may not
 * write.
 */
#include "core/TolvaneFileStamp.h"
#include "core/TolvaneLockFile.h"

#include "common/ForeignLock.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the modification time of `path` to exactly `seconds` and `nanoseconds`.
void SetModified(const std::string& path, std::int64_t seconds, std::int64_t nanoseconds) {
    // The first entry is the access time, left alone by UTIME_OMIT; only the modification time is
    // set, so every stamp is compared against an exact known value.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileStamp, TellsEveryKindOfChangeFromNone) {
    const struct {
        const char* name;
        std::function<void(const TempDir&, const std::string&)> change;
        bool changed;
    } cases[] = {
        {"untouched", [](const TempDir&, const std::string&) {}, false},
        {"read", [](const TempDir&, const std::string& file) { ReadFile(file); }, false},
        {"longer", [](const TempDir&, const std::string& file) { WriteFile(file, "Noten 5a, neu"); }, true},
        {"same size, one nanosecond later",
         [](const TempDir&, const std::string& file) {
             WriteFile(file, "Noten 5b");
             // The content is 8 bytes as before, so only the step from 1 ns to 2 ns past
             // 1700000000 s separates the two stamps.
             SetModified(file, 1700000000, 2);
         },
         true},
        {"replaced by another file of the same size and time",
         [](const TempDir& dir, const std::string& file) {
             WriteFile(dir.File("neu"), "Noten 5a");
             SetModified(dir.File("neu"), 1700000000, 1);
             // The replacement matches the original in size and in modification time to the
             // nanosecond, so the stamp has to tell the two files apart by something else.
             std::filesystem::rename(dir.File("neu"), file);
         },
         true},
        {"removed", [](const TempDir&, const std::string& file) { std::filesystem::remove(file); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string file = dir.File("5a.ntz");
        WriteFile(file, "Noten 5a");
        SetModified(file, 1700000000, 1);
        const TTolvaneFileStamp before = TTolvaneFileStamp::Of(file);
        ASSERT_TRUE(before.Exists);
        // "Noten 5a" is 8 bytes, and ModifiedNanoseconds holds only the part below a second, here
        // the 1 set above.
        EXPECT_EQ(before.Size, 8);
        EXPECT_EQ(before.ModifiedNanoseconds, 1);
        c.change(dir, file);
        EXPECT_EQ(TTolvaneFileStamp::Of(file) != before, c.changed);
    }
    // A path in a missing folder and an empty path both give a stamp with Exists false instead of
    // an error.
    EXPECT_FALSE(TTolvaneFileStamp::Of("/nonexistent/5a.ntz").Exists);
    EXPECT_FALSE(TTolvaneFileStamp::Of("").Exists);
}

TEST(LockFile, IsMadeBesideTheFileAndRemovedByItsMakerOnly) {
    const TempDir dir;
    const std::string file = dir.File("Klasse 5a.ntz");
    WriteFile(file, "x");
    const std::string lock = dir.File(".~lock.Klasse 5a.ntz#");
    // The lock's name is the data file's name wrapped in ".~lock." and "#" in the same folder,
    // with the space kept.
    EXPECT_EQ(TTolvaneLockFile::PathFor(file), lock);
    EXPECT_EQ(TTolvaneLockFile::Inspect(file).State, TTolvaneLockState::None);

    {
        TTolvaneLockFile held;
        ASSERT_TRUE(held.Acquire(file));
        EXPECT_TRUE(held.Held());
        const TTolvaneLockInfo info = TTolvaneLockFile::Inspect(file);
        EXPECT_EQ(info.State, TTolvaneLockState::Ours);
        ASSERT_TRUE(info.Owner);
        EXPECT_EQ(info.Owner->Pid, ::getpid());
        EXPECT_EQ(info.Owner->Host, ThisHost());
        EXPECT_FALSE(info.Owner->User.empty());
        // 19 characters, the same length as the since text that WriteForeignLock is given in these
        // tests.
        EXPECT_EQ(info.Owner->Since.size(), 19U) << info.Owner->Since;
        std::vector<std::string> names = dir.Entries();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{".~lock.Klasse 5a.ntz#", "Klasse 5a.ntz"}))
            << "no temporary file left beside it";
        EXPECT_TRUE(held.Acquire(file)) << "the same file again";
        EXPECT_TRUE(std::filesystem::exists(lock));
    }
    EXPECT_FALSE(std::filesystem::exists(lock)) << "released when it goes";

    // Another file: the first lock goes, the second comes.
    const std::string other = dir.File("6b.ntz");
    TTolvaneLockFile held;
    ASSERT_TRUE(held.Acquire(file));
    ASSERT_TRUE(held.Acquire(other));
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_TRUE(std::filesystem::exists(TTolvaneLockFile::PathFor(other)));

    // Taken over by someone else meanwhile: theirs now, and it stays.
    WriteForeignLock(other, "kollege", "lehrerzimmer-2", 4242, "2025-12-05T08:00:00");
    // The lock now names another host, so Release drops the hold but must leave the lock file as
    // it is.
    held.Release();
    EXPECT_FALSE(held.Held());
    EXPECT_EQ(TTolvaneLockFile::Inspect(other).Owner->Host, "lehrerzimmer-2");
}

TEST(LockFile, OthersLocksAreLeftAloneAndStaleOnesReplaced) {
    // Each case writes a lock, checks how Inspect classes it, then tries Acquire: a Foreign lock
    // must stay byte for byte, and any other is taken over and removed on Release. Process 1 is
    // always running, so it counts as live; a lock from another host is Foreign even with this
    // process's own pid; "Not" is a header cut short.
    const struct {
        const char* name;
        std::string content; // empty: the usual lock of `host` and `pid`
        std::string host;
        std::int64_t pid;
        bool old;
        TTolvaneLockState state;
    } cases[] = {
        {"a running process of this machine", {}, ThisHost(), 1, false, TTolvaneLockState::Foreign},
        {"another machine", {}, "lehrerzimmer-2", ::getpid(), false, TTolvaneLockState::Foreign},
        {"an ended process of this machine", {}, ThisHost(), EndedProcessId(), false, TTolvaneLockState::Stale},
        {"a process id no system has", {}, ThisHost(), 99999999999LL, false, TTolvaneLockState::Stale},
        {"being written just now", "Not", "", 0, false, TTolvaneLockState::Foreign},
        {"left half-written long ago", "Not", "", 0, true, TTolvaneLockState::Stale},
        {"empty, long ago", "\n", "", 0, true, TTolvaneLockState::Stale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string file = dir.File("5a.ntz");
        const std::string lock = TTolvaneLockFile::PathFor(file);
        if (c.content.empty()) {
            WriteForeignLock(file, "kollege", c.host, c.pid, "2025-12-05T08:00:00");
        } else {
            WriteFile(lock, c.content);
        }
        if (c.old) {
            // Ages the lock, which turns the same unreadable content from Foreign into Stale.
            SetModified(lock, 1700000000, 0);
        }
        // Kept to show that a refused Acquire and the Release after it leave the lock unchanged.
        const std::string before = ReadFile(lock);
        const TTolvaneLockInfo info = TTolvaneLockFile::Inspect(file);
        EXPECT_EQ(info.State, c.state);
        if (c.content.empty()) {
            ASSERT_TRUE(info.Owner);
            EXPECT_EQ(info.Owner->User, "kollege");
            EXPECT_EQ(info.Owner->Host, c.host);
            EXPECT_EQ(info.Owner->Since, "2025-12-05T08:00:00");
        } else {
            EXPECT_FALSE(info.Owner);
        }

        TTolvaneLockFile held;
        const bool acquired = held.Acquire(file);
        if (c.state == TTolvaneLockState::Foreign) {
            EXPECT_FALSE(acquired);
            held.Release();
            EXPECT_EQ(ReadFile(lock), before) << "never touched";
        } else {
            EXPECT_TRUE(acquired);
            EXPECT_EQ(TTolvaneLockFile::Inspect(file).State, TTolvaneLockState::Ours);
            held.Release();
            EXPECT_FALSE(std::filesystem::exists(lock));
        }
        // The data file itself is never written here, so a Foreign lock left in place is the only
        // entry and a lock taken over and released leaves none.
        EXPECT_EQ(dir.Entries().size(), c.state == TTolvaneLockState::Foreign ? 1U : 0U) << "nothing else made";
    }
}

TEST(LockFile, WhatCannotBeALockNeitherBlocksNorIsRemoved) {
    const TempDir dir;
    // A FIFO where the lock belongs: looked at without reading, never removed.
    const std::string fifoFile = dir.File("fifo.ntz");
    // mkfifo puts the entry exactly where PathFor places the lock of fifo.ntz; the data file is
    // never created.
    ASSERT_EQ(::mkfifo(TTolvaneLockFile::PathFor(fifoFile).c_str(), 0600), 0);
    EXPECT_EQ(TTolvaneLockFile::Inspect(fifoFile).State, TTolvaneLockState::Foreign);
    TTolvaneLockFile held;
    EXPECT_FALSE(held.Acquire(fifoFile));
    EXPECT_TRUE(std::filesystem::is_fifo(TTolvaneLockFile::PathFor(fifoFile)));

    // A name so long that the lock's name is over the system's limit: no lock, no error.
    const std::string longFile = dir.File(std::string(250, 'n') + ".ntz");
    // 254 characters fit as a file name, but ".~lock." and "#" add 8 more, so the lock's name
    // reaches 262, past the usual 255-byte limit.
    EXPECT_FALSE(held.Acquire(longFile));
    EXPECT_EQ(TTolvaneLockFile::Inspect(longFile).State, TTolvaneLockState::None);
}

TEST(LockFile, AReadOnlyFolderGivesNoLockAndNoError) {
    const TempDir dir;
    const std::string file = dir.File("5a.ntz");
    WriteFile(file, "x");
    // 0555 leaves the folder listable and enterable but not writable, so only creating the lock
    // can fail.
    ASSERT_EQ(::chmod(dir.Path.c_str(), 0555), 0);
    // Passes only when nothing is held and Inspect still finds no lock, so no lock file was left
    // behind.
    const auto attempt = [&] {
        TTolvaneLockFile held;
        const bool acquired = held.Acquire(file);
        return !acquired && !held.Held() && TTolvaneLockFile::Inspect(file).State == TTolvaneLockState::None;
    };
    if (::geteuid() == 0) {
        // The super-user may write anywhere: the folder is read-only only to someone else.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Group before user, because after the user id is dropped setgid is no longer allowed;
            // exit code 3 tells the parent the switch failed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(3);
            }
            ::_exit(attempt() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a lock was made or reported; 3: no user to switch to";
    } else {
        EXPECT_TRUE(attempt());
    }
    ::chmod(dir.Path.c_str(), 0755);
    // With the rights back, the folder must hold only the data file, with no lock and no temporary
    // file from the failed attempt.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"5a.ntz"});
}

} // namespace
