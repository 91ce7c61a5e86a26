/*
 * Tests TFileStream and TSafeFileStream on real files in a TempDir. TFileStream buffers reads and
 * writes, seeks relative to its position, and reports opening failures as EFOpenError or
 * EFCreateError with the file named. TSafeFileStream has two paths. It either writes a temporary
 * file beside the target and puts it in place on Commit, or, for a file with further hard links,
 * holds the content and writes it into the same inode at Commit. Without Commit the target stays
 * as it was. A helper forks a child that exits in the middle of a save, so the next save can be
 * checked to remove exactly that leftover.
 */
#include "common/FileSizeLimit.h"
#include "common/TempDir.h"

#include "persistence/Errors.h"
#include "persistence/Stream.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 200000 bytes written in two unequal pieces must come back unchanged, and reads must follow
// relative seeks both back into bytes already read and far forward.
TEST(FileStream, WritesAndReadsThroughItsBufferAndSeeksBothWays) {
    TempDir dir;
    const std::string name = dir.File("daten.bin");
    // Each byte is i*7 cut to 8 bits: i=40 gives 280, stored as 24. A read from the wrong place
    // then shows as a wrong value.
    std::vector<unsigned char> bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7);
    }
    {
        TFileStream out(name, TFileStream::Mode::Create);
        // A 10-byte write and then the rest checks that writes are joined in order, whatever
        // buffer boundary the second one crosses.
        out.WriteAll(bytes.data(), 10);
        out.WriteAll(bytes.data() + 10, bytes.size() - 10);
        out.Close();
    }
    EXPECT_EQ(ReadFileBytes(name), bytes);

    TFileStream in(name, TFileStream::Mode::Read);
    EXPECT_EQ(in.Remaining(), 200000);
    unsigned char piece[100];
    ASSERT_EQ(in.Read(piece, 100), 100U);
    // Seek is relative. After reading 100 bytes the position is 100, so -50 lands at 50 and the
    // byte read is bytes[50].
    in.Seek(-50); // inside the buffer
    ASSERT_EQ(in.Read(piece, 1), 1U);
    EXPECT_EQ(piece[0], bytes[50]);
    // From position 51, +150000 gives 150051. After the one-byte read the position is 150052,
    // which leaves 200000 - 150052 = 49948 bytes.
    in.Seek(150000); // beyond it
    ASSERT_EQ(in.Read(piece, 1), 1U);
    EXPECT_EQ(piece[0], bytes[150051]);
    EXPECT_EQ(in.Remaining(), 200000 - 150052);
}

TEST(FileStream, OpeningErrorsNameTheFile) {
    TempDir dir;
    const std::string missing = dir.File("fehlt.ntz");
    try {
        TFileStream in(missing, TFileStream::Mode::Read);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        // The message quotes the full path and adds the system's reason for the failure.
        EXPECT_EQ(std::string(error.what()),
                  "Datei \"" + missing + "\" kann nicht geöffnet werden. Datei oder Verzeichnis nicht gefunden.");
    }
    // A folder exists but cannot be opened as a file, and this counts as an opening error as well.
    EXPECT_THROW(TFileStream(dir.Path.string(), TFileStream::Mode::Read), EFOpenError) << "a folder";
    // Creating inside a subfolder that does not exist fails as EFCreateError, the error kind of
    // Create mode.
    EXPECT_THROW(TFileStream(dir.File("nicht/da.ntz"), TFileStream::Mode::Create), EFCreateError);
}

TEST(SafeFileStream, ReplacesTheTargetOnlyOnCommit) {
    TempDir dir;
    const std::string target = dir.File("schule.ntz");
    WriteFileBytes(target, {1, 2, 3});
    ::chmod(target.c_str(), 0640);
    {
        TSafeFileStream stream(target);
        stream.WriteAll("neu", 3);
        // While the stream is open, both the target and its temporary file are in the folder.
        EXPECT_EQ(dir.Entries().size(), 2U) << "the temporary file lies beside the target";
    } // not committed
    // Destroying the stream without Commit keeps the old bytes and removes the temporary file
    // again.
    EXPECT_EQ(ReadFileBytes(target), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"schule.ntz"});

    {
        TSafeFileStream stream(target);
        stream.WriteAll("neu", 3);
        stream.Commit();
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<unsigned char>{'n', 'e', 'u'}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"schule.ntz"});
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Replacing the file must carry the 0640 mode set above over to the new file.
    EXPECT_EQ(info.st_mode & 07777, 0640U) << "the replaced file's permissions are kept";
}

TEST(SafeFileStream, WritesThroughASymbolicLinkToItsTarget) {
    TempDir dir;
    const std::string real = dir.File("echt.ntz");
    const std::string link = dir.File("verknuepfung.ntz");
    WriteFileBytes(real, {1});
    // The save goes through a symbolic link. The real file must get the bytes, and the link must
    // not become a regular file.
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    TSafeFileStream stream(link);
    stream.WriteAll("x", 1);
    stream.Commit();
    EXPECT_EQ(ReadFileBytes(real), (std::vector<unsigned char>{'x'}));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
}

std::vector<unsigned char> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

ino_t Inode(const std::string& name) {
    struct stat info {};
    // Returns 0 when stat fails.
    return ::stat(name.c_str(), &info) == 0 ? info.st_ino : 0;
}

void Save(const std::string& target, const std::string& content) {
    // A complete save; the stream is destroyed after Commit when the function returns.
    TSafeFileStream stream(target);
    stream.WriteAll(content.data(), content.size());
    stream.Commit();
}

// Leaves what a save of `target` interrupted by a crash leaves behind, and returns its name.
std::string CrashWhileSaving(const TempDir& dir, const std::string& target) {
    // The listing is taken before the fork, so any new entry afterwards is what the child left.
    const auto before = dir.Entries();
    const pid_t child = ::fork();
    if (child == 0) {
        TSafeFileStream stream(target);
        // The child writes but never commits. _exit ends it without the stream's destructor, so
        // its temporary file is not removed.
        stream.WriteAll("halb", 4);
        ::_exit(0); // no destructor runs, as in a crash
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Returns the first name absent from the earlier listing, or an empty string when the child
    // left nothing.
    for (const std::string& name : dir.Entries()) {
        if (std::find(before.begin(), before.end(), name) == before.end()) {
            return name;
        }
    }
    return {};
}

TEST(SafeFileStream, AFileWithFurtherHardLinksIsWrittenInPlaceOnlyOnCommit) {
    TempDir dir;
    const std::string target = dir.File("schule.ntz");
    const std::string second = dir.File("zweiter Name.ntz");
    WriteFileBytes(target, Bytes("der alte, längere Inhalt"));
    ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
    const ino_t inode = Inode(target);
    {
        TSafeFileStream stream(target);
        // A second hard link makes the stream write into the existing inode; replacing it would
        // separate the file from its other name.
        EXPECT_TRUE(stream.InPlace());
        stream.WriteAll("neu", 3);
        // On this path the content is held until Commit, so the file still reads as before.
        EXPECT_EQ(ReadFileBytes(target), Bytes("der alte, längere Inhalt")) << "nothing is written before Commit";
    } // not committed
    EXPECT_EQ(ReadFileBytes(target), Bytes("der alte, längere Inhalt"));

    Save(target, "neu");
    // The longer old content must not survive behind the three new bytes.
    EXPECT_EQ(ReadFileBytes(target), Bytes("neu")) << "cut to the new size";
    EXPECT_EQ(ReadFileBytes(second), Bytes("neu")) << "every name sees the new content";
    // The same inode shows the file was written in place, not replaced.
    EXPECT_EQ(Inode(target), inode);
    EXPECT_EQ(dir.Entries().size(), 2U) << "no temporary file";

    {
        // With a FileSizeLimit of 100 in scope, the 200 bytes cannot all be written, so Commit
        // must throw EWriteError.
        const FileSizeLimit full(100);
        TSafeFileStream stream(target);
        const std::string big(200, 'g');
        stream.WriteAll(big.data(), big.size());
        EXPECT_THROW(stream.Commit(), EWriteError);
    }
    // The failed Commit must leave the previous content whole; this is checked through the second
    // name.
    EXPECT_EQ(ReadFileBytes(second), Bytes("neu")) << "a disk that cannot take the new content refuses it whole";
}

TEST(SafeFileStream, ReplacingKeepsOwnerGroupAndMode) {
    // Giving a file to another user needs root, so other users skip the test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    TempDir dir;
    const std::string target = dir.File("schule.ntz");
    WriteFileBytes(target, {1});
    ASSERT_EQ(::chown(target.c_str(), 12345, 12346), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const ino_t inode = Inode(target);
    Save(target, "neu");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A new inode proves the file was replaced, yet owner 12345, group 12346 and mode 0640 must be
    // carried over.
    EXPECT_NE(info.st_ino, inode) << "replaced";
    EXPECT_EQ(info.st_uid, 12345U);
    EXPECT_EQ(info.st_gid, 12346U);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(ReadFileBytes(target), Bytes("neu"));
}

TEST(SafeFileStream, EveryNameThatOpensCanBeSaved) {
    TempDir dir;
    // 246 characters plus ".ntz" make a 250-character name. The save must succeed both when it
    // creates the file and when it replaces it.
    const std::string target = dir.File(std::string(246, 'n') + ".ntz");
    ASSERT_EQ(std::filesystem::path(target).filename().string().size(), 250U);
    Save(target, "erst"); // a new file
    Save(target, "dann"); // replacing it
    EXPECT_EQ(ReadFileBytes(target), Bytes("dann"));
    // Neither save leaves a temporary file behind.
    EXPECT_EQ(dir.Entries().size(), 1U);
}

TEST(SafeFileStream, TheNextSaveRemovesWhatACrashLeftButNothingElse) {
    TempDir dir;
    const std::string target = dir.File("schule.ntz");
    const std::string other = dir.File("andere.ntz");
    WriteFileBytes(target, Bytes("alt"));
    // A crashed save of the target leaves a file whose name starts with the target's temporary
    // prefix.
    const std::string left = CrashWhileSaving(dir, target);
    const std::string prefix = TSafeFileStream::TemporaryPrefix("schule.ntz");
    ASSERT_TRUE(left.starts_with(prefix)) << left;
    // A crashed save of another file leaves its own leftover, which a save of the target must not
    // remove.
    const std::string leftByOther = CrashWhileSaving(dir, other);
    ASSERT_FALSE(leftByOther.empty());

    // Names alike, none of them made by a save of this target.
    const std::vector<std::string> foreign = {
        left + ".bak",          prefix + "abc-ef.tmp",
        prefix + "abcdefg.tmp", prefix.substr(0, prefix.size() - 2) + "0-abcdef.tmp",
        ".schule.ntz.abcdef",
    };
    // Each foreign name becomes a regular file. They differ from a real leftover in suffix, in the
    // part after the prefix or in the prefix itself, and all must stay.
    for (const std::string& name : foreign) {
        WriteFileBytes(dir.File(name), Bytes("fremd"));
    }
    const std::string linked = prefix + "Linked.tmp"; // a second name of someone's file
    // A hard link named like a leftover still belongs to a foreign file and must stay.
    ASSERT_EQ(::link(dir.File(foreign[0]).c_str(), dir.File(linked).c_str()), 0);
    const std::string pointing = prefix + "Symbol.tmp"; // a symbolic link to someone's file
    // A symbolic link named like a leftover must stay, and the file it points to must keep its
    // content "fremd".
    ASSERT_EQ(::symlink(dir.File(foreign[1]).c_str(), dir.File(pointing).c_str()), 0);

    // A save of the same target still running is not taken for a crash.
    TSafeFileStream running(target);
    // This save stays open and uncommitted while another save of the same target runs. Its
    // temporary file must not be taken for a crash leftover.
    running.WriteAll("laufend", 7);
    Save(target, "neu");

    auto expected = foreign;
    expected.insert(expected.end(), {"schule.ntz", leftByOther, linked, pointing});
    auto entries = dir.Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), left), 0) << "the crash's leftover is gone";
    // The count is every expected name plus the running save's temporary file.
    EXPECT_EQ(entries.size(), expected.size() + 1) << "the running save's temporary file stays";
    for (const std::string& name : expected) {
        EXPECT_EQ(std::count(entries.begin(), entries.end(), name), 1) << name;
    }
    EXPECT_EQ(ReadFileBytes(dir.File(foreign[1])), Bytes("fremd"));
    // The running save commits after the other one, so its content wins and its temporary file
    // goes.
    running.Commit();
    EXPECT_EQ(ReadFileBytes(target), Bytes("laufend"));
    EXPECT_EQ(dir.Entries().size(), expected.size());
}

} // namespace
