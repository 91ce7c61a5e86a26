// The recovery file: what is written is read back exactly, anything else is refused as damaged, nobody but the
// user may read it, and its lock tells a running program from one that has ended.
#include "core/TolvaneRecoveryFile.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every header field gets a non-default value, so the round trip shows that each one is stored and
// read back.
TTolvaneRecoveryHeader SampleHeader() {
    TTolvaneRecoveryHeader header;
    header.DataFile = "/home/lehrer/Schule 5a.ntz";
    header.ChangedAtMs = 1765000000123;
    header.Edits = 4711;
    header.Stamp = {true, 64769, 1234567, 168, 1765000000, 999999999};
    return header;
}

// Keeps only the permission bits, setuid, setgid and sticky included, so exact modes such as 0600
// can be compared. A failed stat is reported and leaves the zeroed mode.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(RecoveryFile, WhatIsWrittenIsReadBackExactly) {
    TempDir dir;
    // The folder does not exist yet, so Write has to create it.
    const std::string path = TTolvaneRecoveryFile::PathFor(dir.File("state/Notaro"), SampleHeader().DataFile);
    std::vector<unsigned char> document(100000);
    // Multiplying by 7, which is odd, and truncating to a byte runs through all 256 byte values
    // before repeating, so a dropped, shifted or swapped byte shows up.
    for (std::size_t i = 0; i < document.size(); ++i) {
        document[i] = static_cast<unsigned char>(i * 7);
    }
    TTolvaneRecoveryFile::Write(path, SampleHeader(), document);
    const TTolvaneRecoveryContent read = TTolvaneRecoveryFile::Read(path);
    EXPECT_EQ(read.Header.DataFile, SampleHeader().DataFile);
    EXPECT_EQ(read.Header.ChangedAtMs, SampleHeader().ChangedAtMs);
    EXPECT_EQ(read.Header.Edits, 4711u);
    EXPECT_EQ(read.Header.Stamp, SampleHeader().Stamp);
    EXPECT_EQ(read.Document, document);
    // Written again: replaced whole, no temporary file left.
    TTolvaneRecoveryFile::Write(path, SampleHeader(), {1, 2, 3});
    EXPECT_EQ(TTolvaneRecoveryFile::Read(path).Document, (std::vector<unsigned char>{1, 2, 3}));
    // The listing must contain the recovery file alone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("state/Notaro"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{std::filesystem::path(path).filename().string()});
}

TEST(RecoveryFile, NamesTellDataFilesApartAndADocumentWithoutFileHasItsOwn) {
    // The name depends on the whole path of the data file, not only its file name, and is the same
    // on every call; a document without a data file gets the fixed name neu.ntr.
    EXPECT_NE(TTolvaneRecoveryFile::PathFor("/s", "/a/5a.ntz"), TTolvaneRecoveryFile::PathFor("/s", "/b/5a.ntz"));
    EXPECT_EQ(TTolvaneRecoveryFile::PathFor("/s", "/a/5a.ntz"), TTolvaneRecoveryFile::PathFor("/s", "/a/5a.ntz"));
    EXPECT_EQ(TTolvaneRecoveryFile::PathFor("/s", ""), "/s/neu.ntr");
}

// With umask 0, files and folders would keep exactly the mode they are created with, so 0600 and
// 0700 show that Write sets the modes itself. The old umask is restored at once so later tests are
// not affected.
TEST(RecoveryFile, OnlyTheUserMayReadItWhateverTheUmask) {
    TempDir dir;
    const mode_t previous = ::umask(0);
    const std::string path = TTolvaneRecoveryFile::PathFor(dir.File("state/Notaro"), "/x.ntz");
    TTolvaneRecoveryFile::Write(path, SampleHeader(), {1});
    ::umask(previous);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(dir.File("state/Notaro")), 0700u);
    // A folder made open by someone else is closed again.
    ::chmod(dir.File("state/Notaro").c_str(), 0755);
    TTolvaneRecoveryFile::Write(path, SampleHeader(), {1});
    EXPECT_EQ(ModeOf(dir.File("state/Notaro")), 0700u);
}

// Each case writes a good file, damages its bytes and checks that Read throws
// ETolvaneRecoveryDamaged. SetAside then moves the file to a name containing a.ntr.beschaedigt-,
// with its bytes unchanged, and the original name becomes free.
TEST(RecoveryFile, DamagedFilesAreRefusedAndCanBeSetAside) {
    const struct {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }},
        {"cut short", [](std::vector<unsigned char>& b) { b.resize(b.size() - 9); }},
        {"one byte of the document changed", [](std::vector<unsigned char>& b) { b[b.size() - 20] ^= 1; }},
        {"one byte of the path changed", [](std::vector<unsigned char>& b) { b[13] ^= 0x20; }},
        {"another kind of file", [](std::vector<unsigned char>& b) { b[0] = 'X'; }},
        {"a byte more", [](std::vector<unsigned char>& b) { b.push_back(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh TempDir, so a file set aside by one case never meets the next.
        TempDir dir;
        const std::string path = dir.File("a.ntr");
        TTolvaneRecoveryFile::Write(path, SampleHeader(), std::vector<unsigned char>(64, 0x55));
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        c.damage(bytes);
        WriteFileBytes(path, bytes);
        EXPECT_THROW(TTolvaneRecoveryFile::Read(path), ETolvaneRecoveryDamaged);
        const std::string aside = TTolvaneRecoveryFile::SetAside(path);
        ASSERT_FALSE(aside.empty());
        EXPECT_NE(aside.find("a.ntr.beschaedigt-"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(aside), bytes);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// While one TTolvaneRecoveryFile holds the lock, HeldElsewhere reports it as held and a second
// object in the same process is refused.
TEST(RecoveryFile, TheLockTellsARunningHolderFromOneThatEnded) {
    TempDir dir;
    const std::string path = dir.File("Notaro/a.ntr");
    EXPECT_FALSE(TTolvaneRecoveryFile::HeldElsewhere(path));
    {
        TTolvaneRecoveryFile mine;
        ASSERT_TRUE(mine.Acquire(path));
        EXPECT_TRUE(TTolvaneRecoveryFile::HeldElsewhere(path));
        TTolvaneRecoveryFile other;
        EXPECT_FALSE(other.Acquire(path));
        TTolvaneRecoveryFile::Write(path, SampleHeader(), {1});
    }
    // Let go (as by a killed program): the file stays and is free to be taken.
    EXPECT_FALSE(TTolvaneRecoveryFile::HeldElsewhere(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // A child that holds it and is killed lets it go with its death.
    const pid_t child = ::fork();
    if (child == 0) {
        TTolvaneRecoveryFile held;
        held.Acquire(path);
        ::pause();
        ::_exit(0);
    }
    // Polls up to 200 times at 10 ms, about two seconds, until the child has taken the lock.
    for (int i = 0; i < 200 && !TTolvaneRecoveryFile::HeldElsewhere(path); ++i) {
        ::usleep(10000);
    }
    EXPECT_TRUE(TTolvaneRecoveryFile::HeldElsewhere(path));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child's destructor never ran, yet once the child has been reaped the lock is free again.
    EXPECT_FALSE(TTolvaneRecoveryFile::HeldElsewhere(path));
    TTolvaneRecoveryFile taker;
    ASSERT_TRUE(taker.Acquire(path));
    // Discard removes both the recovery file and its .lock file.
    taker.Discard();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
}

// Each program takes a copy of its own for a file; every copy of the file is found, nothing set aside and no
// copy of another file.
TEST(RecoveryFile, EachProgramTakesANewCopyAndAllCopiesOfAFileAreFound) {
    TempDir dir;
    const std::string folder = dir.File("Notaro");
    const std::string file = "/home/lehrer/5a.ntz";
    TTolvaneRecoveryFile::Write(TTolvaneRecoveryFile::PathFor(folder, file), SampleHeader(), {1}); // earlier name
    TTolvaneRecoveryFile first;
    TTolvaneRecoveryFile second;
    // AcquireNew chooses a path for each holder, so two holders of the same data file get
    // different paths.
    first.AcquireNew(folder, file);
    second.AcquireNew(folder, file);
    ASSERT_NE(first.Path(), second.Path());
    TTolvaneRecoveryFile::Write(first.Path(), SampleHeader(), {2});
    TTolvaneRecoveryFile::Write(second.Path(), SampleHeader(), {3});
    TTolvaneRecoveryFile other;
    other.AcquireNew(folder, "/home/lehrer/5b.ntz");
    TTolvaneRecoveryFile::Write(other.Path(), SampleHeader(), {4});
    // Setting the file aside and writing it again leaves a set-aside file in the folder, which
    // CopiesOf must not report.
    ASSERT_FALSE(TTolvaneRecoveryFile::SetAside(TTolvaneRecoveryFile::PathFor(folder, file)).empty());
    TTolvaneRecoveryFile::Write(TTolvaneRecoveryFile::PathFor(folder, file), SampleHeader(), {1});

    // The test does not rely on the order of CopiesOf, so both lists are sorted before they are
    // compared.
    std::vector<std::string> found = TTolvaneRecoveryFile::CopiesOf(folder, file);
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected{TTolvaneRecoveryFile::PathFor(folder, file), first.Path(), second.Path()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // A planted lock file where the next copy's would go is passed over, never used.
    const std::string stem = first.Path().substr(0, first.Path().rfind('-') + 1);
    for (int n = 0; n < 5; ++n) {
        const std::string lock = stem + std::to_string(n) + ".ntr.lock";
        if (!std::filesystem::exists(lock)) {
            std::filesystem::create_symlink(dir.File("anywhere"), lock);
        }
    }
    TTolvaneRecoveryFile third;
    third.AcquireNew(folder, file);
    EXPECT_EQ(third.Path(), stem + "5.ntr");
    // The link target never comes into being, so AcquireNew did not open or create anything
    // through a planted link.
    EXPECT_FALSE(std::filesystem::exists(dir.File("anywhere")));
}

// A header is checked against the file's size before the document is read: a planted file that claims more than
// it holds is refused without reading it whole.
TEST(RecoveryFile, TheHeaderIsCheckedBeforeTheDocumentIsRead) {
    TempDir dir;
    const std::string path = dir.File("a.ntr");
    TTolvaneRecoveryFile::Write(path, SampleHeader(), std::vector<unsigned char>(1000, 7));
    EXPECT_EQ(TTolvaneRecoveryFile::ReadHeader(path).DataFile, SampleHeader().DataFile);
    std::vector<unsigned char> bytes = ReadFileBytes(path);
    bytes.resize(bytes.size() + 1000000); // longer than its header says
    WriteFileBytes(path, bytes);
    // ReadHeader alone is enough to find the size mismatch, and Read refuses the file as well.
    EXPECT_THROW(TTolvaneRecoveryFile::ReadHeader(path), ETolvaneRecoveryDamaged);
    EXPECT_THROW(TTolvaneRecoveryFile::Read(path), ETolvaneRecoveryDamaged);
}

// MakeFolder refuses a folder that is a symlink and leaves the target's mode as it was instead of
// tightening it to 0700. AcquireNew refuses it too and creates nothing in the target.
TEST(RecoveryFile, AFolderThatIsALinkOrAnotherUsersIsNotUsed) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("elsewhere"));
    ::chmod(dir.File("elsewhere").c_str(), 0755);
    std::filesystem::create_directory_symlink(dir.File("elsewhere"), dir.File("Notaro"));
    EXPECT_THROW(TTolvaneRecoveryFile::MakeFolder(dir.File("Notaro")), ETolvaneRecoveryFolder);
    EXPECT_EQ(ModeOf(dir.File("elsewhere")), 0755u);
    TTolvaneRecoveryFile copy;
    EXPECT_THROW(copy.AcquireNew(dir.File("Notaro"), "/a.ntz"), ETolvaneRecoveryFolder);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
    // Changing a folder's owner needs root, so the check that a folder owned by another user is
    // refused runs only as root.
    if (::geteuid() == 0) {
        std::filesystem::create_directories(dir.File("fremd"));
        ASSERT_EQ(::chown(dir.File("fremd").c_str(), 65534, 65534), 0);
        EXPECT_THROW(TTolvaneRecoveryFile::MakeFolder(dir.File("fremd")), ETolvaneRecoveryFolder);
    }
}

} // namespace
