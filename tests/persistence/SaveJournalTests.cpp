// A save interrupted at any moment, on every path it can take, leaves a file that opens as either the old or the
// new content once the journal of the save has been settled; and what settling found is told.

#include "common/StateFolder.h"
#include "common/TempDir.h"
#include "common/Unprivileged.h"

#include "persistence/Errors.h"
#include "persistence/SaveFault.h"
#include "persistence/SaveJournal.h"
#include "persistence/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Each byte is seed + i*31 + i/251 cut to 8 bits. The slowly growing i/251 term makes bytes 256
// apart differ, so a piece written at the wrong offset shows. For seed 1, i=0 gives 1 and i=251
// gives 7783, stored as 103.
std::vector<unsigned char> Content(std::size_t size, unsigned char seed) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(seed + i * 31 + i / 251);
    }
    return bytes;
}

void Save(const std::string& target, const std::vector<unsigned char>& content) {
    TSafeFileStream stream(target);
    // In pieces, as the object stream hands them over.
    for (std::size_t at = 0; at < content.size(); at += 4096) {
        stream.WriteAll(content.data() + at, std::min<std::size_t>(4096, content.size() - at));
    }
    stream.Commit();
}

ino_t Inode(const std::string& name) {
    struct stat info {};
    // Returns 0 when stat fails.
    return ::stat(name.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Saves in a child process that meets `faults`; true when the child was killed by one, as in a crash.
bool SaveInChild(const std::string& target, const std::vector<unsigned char>& content,
                 const std::vector<TSaveFault>& faults) {
    // The save runs in a child, so a fault that kills it does not end the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        SetSaveFaults(faults);
        try {
            Save(target, content);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only for death by SIGKILL. An exception exits with 2 and a finished save with 0, and
    // both give false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class SaveJournal : public ::testing::Test {
protected:
    // Clears the fault after every test, even when a failed assertion left one set.
    void TearDown() override { SetSaveFault(std::nullopt); }

    // The journals and half-written journals in the state folder.
    std::vector<std::string> Journals() const {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload gives an empty listing for a missing folder instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(State.Folder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TestStateFolder State;
    TempDir Dir;
};

enum class TPath { Replace, InPlace };
enum class TExpect { Old, New };

struct TFaultCase {
    const char* Name;
    TPath Path;
    TSaveStage Stage;
    // Where: a byte count, or relative to the new content's size (negative: that many bytes before its end;
    // kEnd + n: the n-th step after the last byte).
    std::int64_t At;
    TExpect Expect;
    TJournalOutcome Outcome; // what the next open finds
};

// kEnd lies far beyond any content size here, so kEnd + n and kMiddle = -kEnd cannot be mistaken
// for byte counts or offsets from the end.
constexpr std::int64_t kEnd = 1'000'000'000;
constexpr std::int64_t kMiddle = -kEnd;

// Turns a case's At into a byte position. With size 70000 and header 0: kMiddle gives 35000, -1
// gives 69999, kEnd gives 70000 and kEnd + 1 gives 70001. A positive count is taken as it is, and
// the header is added only to positions counted from the end.
std::uint64_t Where(std::int64_t at, std::size_t size, std::size_t journalHeader) {
    if (at == kMiddle) {
        return size / 2;
    }
    if (at >= kEnd) {
        return size + journalHeader + static_cast<std::uint64_t>(at - kEnd);
    }
    return at < 0 ? size + journalHeader - static_cast<std::uint64_t>(-at) : static_cast<std::uint64_t>(at);
}

// On the replacing path, faults hit the temporary file; they leave the old content and nothing to
// settle. On the in-place path, a fault while the journal is written leaves the old content and a
// journal to discard. Any later fault leaves content that settling completes to the new one.
const TFaultCase kFaultCases[] = {
    {"replace: before the first byte", TPath::Replace, TSaveStage::Temporary, 0, TExpect::Old, TJournalOutcome::None},
    {"replace: within the content", TPath::Replace, TSaveStage::Temporary, kMiddle, TExpect::Old,
     TJournalOutcome::None},
    {"replace: before syncing", TPath::Replace, TSaveStage::Temporary, kEnd, TExpect::Old, TJournalOutcome::None},
    {"replace: before renaming", TPath::Replace, TSaveStage::Temporary, kEnd + 1, TExpect::Old, TJournalOutcome::None},
    {"in place: journal not begun", TPath::InPlace, TSaveStage::Journal, 0, TExpect::Old, TJournalOutcome::Discarded},
    {"in place: journal half written", TPath::InPlace, TSaveStage::Journal, kMiddle, TExpect::Old,
     TJournalOutcome::Discarded},
    {"in place: journal whole, not renamed", TPath::InPlace, TSaveStage::Journal, kEnd, TExpect::Old,
     TJournalOutcome::Discarded},
    {"in place: file not yet touched", TPath::InPlace, TSaveStage::InPlace, 0, TExpect::New,
     TJournalOutcome::Completed},
    {"in place: first byte written", TPath::InPlace, TSaveStage::InPlace, 1, TExpect::New, TJournalOutcome::Completed},
    {"in place: half the file written", TPath::InPlace, TSaveStage::InPlace, kMiddle, TExpect::New,
     TJournalOutcome::Completed},
    {"in place: all but the last byte", TPath::InPlace, TSaveStage::InPlace, -1, TExpect::New,
     TJournalOutcome::Completed},
    {"in place: written, not cut to size", TPath::InPlace, TSaveStage::InPlace, kEnd, TExpect::New,
     TJournalOutcome::Completed},
    {"in place: done, journal not removed", TPath::InPlace, TSaveStage::InPlace, kEnd + 1, TExpect::New,
     TJournalOutcome::Completed},
};

// The size of a journal's header for `target`: the fault positions of the journal count it.
std::size_t JournalHeaderSize(const std::string& target) {
    // Measured on the resolved path when realpath succeeds, else on the name given. realpath's
    // buffer comes from malloc, hence free.
    char* real = ::realpath(target.c_str(), nullptr);
    const std::size_t length = real != nullptr ? std::strlen(real) : target.size();
    std::free(real); // NOLINT(cppcoreguidelines-no-malloc)
    // The fixed parts sum to 68 bytes plus the path: 108 for a 40-byte path.
    return 8 + 4 + length + 8 + 8 + 4 + 8 + 4 + 8 + 8 + 8;
}

TEST_F(SaveJournal, ASaveKilledAnywhereLeavesTheOldOrTheNewFile) {
    // The new content shorter than the old (a tail to cut off) and longer (space to claim).
    for (const std::size_t newSize : {70'000u, 300'000u}) {
        for (const TFaultCase& c : kFaultCases) {
            SCOPED_TRACE(std::string(c.Name) + ", new size " + std::to_string(newSize));
            const std::string target = Dir.File("schule.ntz");
            const std::string second = Dir.File("zweiter Name.ntz");
            // Both names are removed, so each case starts from one fresh file.
            std::filesystem::remove(target);
            std::filesystem::remove(second);
            const auto before = Content(200'000, 1);
            const auto after = Content(newSize, 7);
            WriteFileBytes(target, before);
            if (c.Path == TPath::InPlace) {
                // A second hard link sends the save down the in-place path.
                ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
            }
            // Only faults inside the journal count the journal's header.
            const std::size_t header = c.Stage == TSaveStage::Journal ? JournalHeaderSize(target) : 0;
            const TSaveFault fault{c.Stage, Where(c.At, after.size(), header), true};
            // Every fault in the table kills, so the child must die by SIGKILL.
            ASSERT_TRUE(SaveInChild(target, after, {fault})) << "the save met its fault";

            // Settling stands for the next opening of the file.
            EXPECT_EQ(TSaveJournal::Settle(target), c.Outcome);
            EXPECT_EQ(ReadFileBytes(target), c.Expect == TExpect::New ? after : before);
            EXPECT_TRUE(Journals().empty()) << "nothing is left to settle";
            // A second Settle finds nothing, so no journal was left.
            EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::None) << "settled once";

            // The next save of the file goes as any other and tidies what the crash left beside it.
            Save(target, before);
            EXPECT_EQ(ReadFileBytes(target), before);
            // One entry on the replacing path and two names on the in-place path, so the crash's
            // leftovers are gone.
            EXPECT_EQ(Dir.Entries().size(), c.Path == TPath::InPlace ? 2U : 1U);
        }
    }
}

TEST_F(SaveJournal, ASaveThatFailsAnywhereLeavesTheOldOrTheNewFile) {
    for (const TFaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.Name);
        const std::string target = Dir.File("schule.ntz");
        const std::string second = Dir.File("zweiter Name.ntz");
        std::filesystem::remove(target);
        std::filesystem::remove(second);
        const auto before = Content(200'000, 1);
        const auto after = Content(70'000, 7);
        WriteFileBytes(target, before);
        if (c.Path == TPath::InPlace) {
            ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
        }
        const std::size_t header = c.Stage == TSaveStage::Journal ? JournalHeaderSize(target) : 0;
        // The same positions, but the fault returns ENOSPC instead of killing, so the save fails
        // with an exception in this process.
        SetSaveFault(TSaveFault{c.Stage, Where(c.At, after.size(), header), false, ENOSPC});
        EXPECT_THROW(Save(target, after), Exception);
        SetSaveFault(std::nullopt);

        // A failure is no crash: the save tidies up after itself, and only a journal whose file may be half
        // written stays.
        const bool touched = c.Stage == TSaveStage::InPlace;
        EXPECT_EQ(Journals().size(), touched ? 1U : 0U);
        EXPECT_EQ(TSaveJournal::Settle(target), touched ? TJournalOutcome::Completed : TJournalOutcome::None);
        EXPECT_EQ(ReadFileBytes(target), touched ? after : before);
        EXPECT_TRUE(Journals().empty());
        EXPECT_EQ(Dir.Entries().size(), c.Path == TPath::InPlace ? 2U : 1U) << "no temporary file is left";
    }
}

TEST_F(SaveJournal, CompletingIsItselfSafeAgainstACrashAndAFailure) {
    const std::string target = Dir.File("schule.ntz");
    const std::string second = Dir.File("zweiter Name.ntz");
    const auto before = Content(200'000, 1);
    const auto after = Content(70'000, 7);
    const struct {
        const char* name;
        std::int64_t at;
        bool dies;
    } cases[] = {
        {"killed before the first byte", 0, true}, {"killed half way", kMiddle, true},
        {"killed before cutting", kEnd, true},     {"killed before the journal goes", kEnd + 1, true},
        {"failing half way", kMiddle, false},      {"failing before cutting", kEnd, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        std::filesystem::remove(second);
        WriteFileBytes(target, before);
        ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
        // A crash a third of the way through the in-place write, at 23333 of 70000 bytes, leaves a
        // journal to complete.
        ASSERT_TRUE(SaveInChild(target, after, {{TSaveStage::InPlace, after.size() / 3, true}}));

        // Positions during completion count no header; the case's at uses the encoding of Where.
        const TSaveFault fault{TSaveStage::Completion, Where(c.at, after.size(), 0), c.dies, EIO};
        if (c.dies) {
            const pid_t child = ::fork();
            if (child == 0) {
                SetSaveFault(fault);
                // The child settles and meets a killing fault, so it must end by a signal.
                TSaveJournal::Settle(target);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            SetSaveFault(fault);
            // A failing completion throws EFileReadError and keeps the journal.
            EXPECT_THROW(TSaveJournal::Settle(target), EFileReadError);
            SetSaveFault(std::nullopt);
        }
        // Opened again, by its other name even: the journal is still there and completes the save.
        EXPECT_EQ(TSaveJournal::Settle(second), TJournalOutcome::Completed);
        // Completing through the second name writes the new content into the one file both names
        // share.
        EXPECT_EQ(ReadFileBytes(target), after);
        EXPECT_TRUE(Journals().empty());
    }
}

TEST_F(SaveJournal, AJournalOnlyEverCompletesItsOwnFile) {
    const std::string target = Dir.File("schule.ntz");
    const std::string second = Dir.File("zweiter Name.ntz");
    const auto before = Content(5000, 1);
    const auto after = Content(3000, 7);
    const auto stranger = Content(4000, 9);
    // Each call recreates a hard-linked file, kills its in-place save at byte 100, and leaves one
    // journal.
    const auto interrupt = [&] {
        std::filesystem::remove(target);
        std::filesystem::remove(second);
        WriteFileBytes(target, before);
        ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
        ASSERT_TRUE(SaveInChild(target, after, {{TSaveStage::InPlace, 100, true}}));
        ASSERT_EQ(Journals().size(), 1U);
    };

    // Replaced by another program meanwhile: the file under that name is another one now. The interrupted one
    // lives on under its second name, and is mended when that is opened.
    interrupt();
    const std::string other = Dir.File("anders.ntz");
    WriteFileBytes(other, stranger);
    // The name target now points at a new file; the killed save's file stays reachable as second.
    ASSERT_EQ(::rename(other.c_str(), target.c_str()), 0);
    // The journal does not belong to the file now under this name, so nothing is done to it.
    EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::None);
    EXPECT_EQ(ReadFileBytes(target), stranger);
    EXPECT_EQ(TSaveJournal::Settle(second), TJournalOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(second), after);
    EXPECT_TRUE(Journals().empty());

    // A file with one name only, written in place (the rename was refused) and replaced after the crash: its
    // journal has no file left to mend and goes.
    std::filesystem::remove(target);
    std::filesystem::remove(second);
    WriteFileBytes(target, before);
    // The rename at the end is refused with EPERM, so the save falls back to writing in place,
    // where the second fault kills it at byte 100.
    ASSERT_TRUE(SaveInChild(
        target, after, {{TSaveStage::Temporary, after.size() + 1, false, EPERM}, {TSaveStage::InPlace, 100, true}}));
    ASSERT_EQ(Journals().size(), 1U);
    WriteFileBytes(other, stranger);
    ASSERT_EQ(::rename(other.c_str(), target.c_str()), 0);
    EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::None);
    EXPECT_EQ(ReadFileBytes(target), stranger);
    // The file had one name and that name was replaced, so no name reaches the journal's file and
    // settling drops the journal.
    EXPECT_TRUE(Journals().empty()) << "the orphaned journal is dropped";

    // Another file altogether is not touched, and the journal waits for its own.
    interrupt();
    WriteFileBytes(other, stranger);
    // A file never saved here finds no journal of its own; the existing one stays for its file.
    EXPECT_EQ(TSaveJournal::Settle(other), TJournalOutcome::None);
    EXPECT_EQ(ReadFileBytes(other), stranger);
    EXPECT_EQ(Journals().size(), 1U);

    // Saved whole again before it was opened: what was saved last counts.
    Save(second, stranger);
    // The complete save through the second name removed the journal itself.
    EXPECT_TRUE(Journals().empty());
    EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::None);
    EXPECT_EQ(ReadFileBytes(target), stranger);
}

TEST_F(SaveJournal, NothingPlantedInTheStateFolderIsFollowedOrTrusted) {
    const std::string target = Dir.File("schule.ntz");
    const std::string second = Dir.File("zweiter Name.ntz");
    const auto before = Content(5000, 1);
    const auto after = Content(3000, 7);
    WriteFileBytes(target, before);
    ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
    ASSERT_TRUE(SaveInChild(target, after, {{TSaveStage::InPlace, 100, true}}));
    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1U);
    // Full path of the one journal left in the state folder.
    const std::string journal = State.Folder() + "/" + journals[0];

    // A true journal, reached only through a symbolic link in its place.
    const std::string elsewhere = Dir.File("woanders.ntj");
    ASSERT_EQ(::rename(journal.c_str(), elsewhere.c_str()), 0);
    // The journal moves elsewhere and is reached through a symbolic link; settling must not follow
    // it.
    ASSERT_EQ(::symlink(elsewhere.c_str(), journal.c_str()), 0);
    EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::None);
    // The file keeps the half-written start of the new content.
    EXPECT_EQ(ReadFileBytes(target)[0], after[0]) << "left as the crash left it";
    ASSERT_EQ(::unlink(journal.c_str()), 0);

    // The journal with one byte of its content changed, or its header.
    for (const std::size_t at : {std::filesystem::file_size(elsewhere) - 1, std::size_t{20}}) {
        SCOPED_TRACE(at);
        std::vector<unsigned char> bytes = ReadFileBytes(elsewhere);
        bytes[at] ^= 0x40;
        WriteFileBytes(journal, bytes);
        EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::Discarded);
        EXPECT_TRUE(Journals().empty());
    }

    // A state folder that is a symbolic link is not used at all.
    ASSERT_EQ(::rename(elsewhere.c_str(), journal.c_str()), 0);
    const std::string moved = State.Dir.File("echt");
    // The state folder moves and a symbolic link to it takes its place.
    ASSERT_EQ(::rename(State.Folder().c_str(), moved.c_str()), 0);
    ASSERT_EQ(::symlink(moved.c_str(), State.Folder().c_str()), 0);
    // Through the link the journal is not used.
    EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::None);
    EXPECT_EQ(ReadFileBytes(target)[0], after[0]);
    try {
        Save(target, before);
        ADD_FAILURE() << "written in place without a journal";
    } catch (const EFCreateError& error) {
        // Without a usable state folder, saving this hard-linked file must fail instead of writing
        // in place unjournaled; the message says so.
        EXPECT_NE(std::string(error.what()).find("an Ort und Stelle"), std::string::npos) << error.what();
    }
}

TEST_F(SaveJournal, WithoutAStateFolderAFileIsNeverWrittenInPlace) {
    const std::string target = Dir.File("schule.ntz");
    const std::string second = Dir.File("zweiter Name.ntz");
    const auto before = Content(5000, 1);
    WriteFileBytes(target, before);
    ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
    // A regular file stands at the state folder's path.
    WriteFileBytes(State.Folder(), {1}); // a file where the folder should be
    try {
        Save(target, Content(3000, 7));
        ADD_FAILURE() << "saved";
    } catch (const EFCreateError& error) {
        // The message names the file, says it can only be written in place, and names the folder
        // and why it cannot be used.
        EXPECT_EQ(std::string(error.what()),
                  "Datei \"" + target +
                      "\" kann nicht gespeichert werden. Sie kann hier nur an Ort und Stelle überschrieben werden. "
                      "Dafür legt Notaro zuerst eine Sicherung im Ordner \"" +
                      State.Folder() +
                      "\" an, und dieser Ordner ist nicht verfügbar: Er ist kein Ordner, sondern eine Verknüpfung "
                      "oder eine Datei.");
    }
    EXPECT_EQ(ReadFileBytes(target), before);

    // A file that can be replaced needs no journal.
    std::filesystem::remove(second);
    // With the second name removed the save can replace the file, which needs no state folder.
    Save(target, Content(3000, 7));
    EXPECT_EQ(ReadFileBytes(target), Content(3000, 7));
}

TEST_F(SaveJournal, ARenameRefusedAtTheEndIsWrittenInPlaceInstead) {
    const std::string target = Dir.File("schule.ntz");
    const auto before = Content(200'000, 1);
    const auto after = Content(70'000, 7);
    WriteFileBytes(target, before);
    const ino_t inode = Inode(target);
    for (const int refusal : {EPERM, EACCES}) {
        SCOPED_TRACE(refusal);
        // The fault at after.size() + 1, the table's "before renaming" position, refuses the
        // rename with the given error.
        SetSaveFault(TSaveFault{TSaveStage::Temporary, after.size() + 1, false, refusal});
        Save(target, after);
        EXPECT_EQ(ReadFileBytes(target), after);
        // The same inode shows the save fell back to writing in place.
        EXPECT_EQ(Inode(target), inode) << "written in place";
        EXPECT_EQ(Dir.Entries().size(), 1U) << "no temporary file is left";
        EXPECT_TRUE(Journals().empty());
        // Restores the old content for the next refusal.
        WriteFileBytes(target, before);
    }
    // And that write in place is journaled like any other.
    ASSERT_TRUE(SaveInChild(
        target, after, {{TSaveStage::Temporary, after.size() + 1, false, EPERM}, {TSaveStage::InPlace, 1000, true}}));
    // The fallback in-place write was killed at byte 1000, and settling completes it.
    EXPECT_EQ(TSaveJournal::Settle(target), TJournalOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(target), after);
}

// Real kills at random moments of saves running in a loop: whenever the process dies, the file opens as one of
// the two contents it alternates between.
TEST_F(SaveJournal, SavesKilledAtRandomMomentsLeaveOneContentOrTheOther) {
    const auto first = Content(400'000, 1);
    const auto second = Content(250'000, 7);
    // A fixed seed makes the kill times repeat from run to run.
    std::mt19937 random(20);
    for (const TPath path : {TPath::Replace, TPath::InPlace}) {
        SCOPED_TRACE(path == TPath::Replace ? "replace" : "in place");
        const std::string target = Dir.File(path == TPath::Replace ? "ersetzt.ntz" : "vor Ort.ntz");
        WriteFileBytes(target, first);
        if (path == TPath::InPlace) {
            ASSERT_EQ(::link(target.c_str(), Dir.File("zweiter Name.ntz").c_str()), 0);
        }
        int completed = 0;
        for (int round = 0; round < 40; ++round) {
            const pid_t child = ::fork();
            if (child == 0) {
                // The child saves without end, alternating the two contents, until it is killed.
                for (int i = 0;; ++i) {
                    Save(target, i % 2 == 0 ? second : first);
                }
            }
            // Waits 0 to 30000 microseconds before the kill.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<>(0, 30000)(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            // Counted when the kill left an in-place write to complete.
            if (TSaveJournal::Settle(target) == TJournalOutcome::Completed) {
                ++completed;
            }
            const auto now = ReadFileBytes(target);
            ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
        }
        if (path == TPath::InPlace) {
            EXPECT_GT(completed, 0) << "some kills fell into a write in place";
        }
    }
}

// A file's ACL as getfacl prints it, with users and groups as numbers.
std::string AclOf(const std::string& file) {
    // -n prints numeric ids. Errors are discarded, so a missing tool gives an empty string.
    const std::string command = "getfacl -n --absolute-names --omit-header '" + file + "' 2>/dev/null";
    std::string text;
    // If popen fails, the text also stays empty.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        ::pclose(pipe);
    }
    return text;
}

bool SetAcl(const std::string& spec, const std::string& file, const char* option = "-m") {
    const std::string command = std::string("setfacl ") + option + " '" + spec + "' '" + file + "' 2>/dev/null";
    // True only when setfacl exits with status 0. The option defaults to -m, and "-d -m" changes a
    // folder's default ACL.
    return std::system(command.c_str()) == 0;
}

std::string Attribute(const std::string& file, const char* name) {
    char value[256];
    // Empty when the attribute is absent, longer than 256 bytes or unreadable.
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(SaveJournal, ASaveKeepsTheAccessControlListAndTheExtendedAttributes) {
    const std::string target = Dir.File("schule.ntz");
    WriteFileBytes(target, Content(1000, 1));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Skips when the file system or tools support ACLs or user attributes not.
    if (!SetAcl("u:12345:rw-,g:12346:r--", target) ||
        ::setxattr(target.c_str(), "user.notaro.herkunft", "Vantera", 7, 0) != 0) {
        GTEST_SKIP() << "no ACLs or user attributes here (setfacl from Debian's acl package, or the file system)";
    }
    const std::string acl = AclOf(target);
    ASSERT_NE(acl.find("user:12345:rw-"), std::string::npos) << acl;
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    Save(target, Content(2000, 7));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // The file was replaced, yet the ACL, mode and attribute must come along.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(AclOf(target), acl) << "the colleague keeps write access, the group gains none";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(Attribute(target, "user.notaro.herkunft"), "Vantera");
    EXPECT_EQ(ReadFileBytes(target), Content(2000, 7));

    // A folder whose default ACL would give the new file entries the old one had not: none are added.
    const std::string plain = Dir.File("ohne.ntz");
    WriteFileBytes(plain, Content(1000, 1));
    ASSERT_EQ(::chmod(plain.c_str(), 0600), 0);
    const std::string plainAcl = AclOf(plain);
    // A default ACL on the folder would give a new file there an entry for 12345 that the old file
    // lacked.
    ASSERT_TRUE(SetAcl("u:12345:rwx", Dir.Path.string(), "-d -m"));
    Save(plain, Content(2000, 7));
    // The replaced file must have exactly the old file's ACL.
    EXPECT_EQ(AclOf(plain), plainAcl);
    // The old file had no such attribute, so none may appear.
    EXPECT_EQ(Attribute(plain, "user.notaro.herkunft"), "");
}

TEST_F(SaveJournal, WhatTheNewFileCannotCarryIsKeptByWritingInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to prepare files of other users";
    }
    // Shared folders: one that anyone may write, one with the sticky bit on top.
    struct TCase {
        const char* Name;
        mode_t Folder;
        uid_t Owner;          // of the file
        mode_t Mode;          // of the file
        const char* Acl;      // entries added to its ACL, or none
        const char* Security; // an attribute only the system may set, or none
    };
    // An ACL entry that gives the unprivileged test user read and write.
    const std::string colleague = "u:" + std::to_string(kUnprivilegedId) + ":rw-";
    // In each case the test user may write the file. A new file in its place could not keep its
    // owner, group, ACL or attribute, so the save must write in place.
    const TCase cases[] = {
        {"a colleague in the file's group", 0777, 12345, 0664, nullptr, nullptr},
        {"a colleague named in the file's ACL", 0777, 12345, 0640, colleague.c_str(), nullptr},
        {"someone else's file in a sticky folder", 01777, 12345, 0664, nullptr, nullptr},
        {"the user's own file carrying what the user may not set", 0755, kUnprivilegedId, 0664, nullptr,
         "security.notaro"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TestStateFolder state; // the user's own
        const TempDir shared;
        ASSERT_EQ(::chmod(shared.Path.c_str(), c.Folder), 0);
        // The folder belongs to the test user only when the file does, otherwise to root.
        ASSERT_EQ(::chown(shared.Path.c_str(), c.Owner == kUnprivilegedId ? kUnprivilegedId : 0, 0), 0);
        const std::string target = shared.File("klasse.ntz");
        WriteFileBytes(target, Content(3000, 1));
        // The group is 12346 when an ACL entry is added, else kUnprivilegedId, so mode 0664 gives
        // the test user write access through the group.
        ASSERT_EQ(::chown(target.c_str(), c.Owner, c.Acl != nullptr ? 12346 : kUnprivilegedId), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.Mode), 0);
        if (c.Security != nullptr && ::setxattr(target.c_str(), c.Security, "x", 1, 0) != 0) {
            GTEST_SKIP() << "no security attributes here";
        }
        if (c.Acl != nullptr && !SetAcl(c.Acl, target)) {
            GTEST_SKIP() << "no ACLs here";
        }
        const std::string acl = AclOf(target);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        const ino_t inode = Inode(target);
        // The save runs as the test user. Any exception text is returned, so an empty string means
        // success.
        const std::string problem = RunAsTestUser([&]() -> std::string {
            try {
                Save(target, Content(2000, 7));
                return "";
            } catch (const std::exception& error) {
                return error.what();
            }
        });
        EXPECT_EQ(problem, "");
        EXPECT_EQ(ReadFileBytes(target), Content(2000, 7));
        struct stat now {};
        ASSERT_EQ(::stat(target.c_str(), &now), 0);
        // The same inode, owner, group, mode, ACL and attribute show the file was written in place
        // and nothing was lost.
        EXPECT_EQ(now.st_ino, inode) << "written in place";
        EXPECT_EQ(now.st_uid, before.st_uid);
        EXPECT_EQ(now.st_gid, before.st_gid);
        EXPECT_EQ(now.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(AclOf(target), acl);
        if (c.Security != nullptr) {
            EXPECT_EQ(Attribute(target, c.Security), "x");
        }
        EXPECT_EQ(shared.Entries().size(), 1U) << "no temporary file is left";
    }
}

TEST_F(SaveJournal, ADanglingLinkIsWrittenThroughAndStaysALink) {
    const std::string link = Dir.File("verknuepfung.ntz");
    std::filesystem::create_directory(Dir.File("ziel"));
    // A relative link to a file not yet present inside ziel.
    ASSERT_EQ(::symlink("ziel/schule.ntz", link.c_str()), 0); // relative, to a file not there yet
    // Saving through the dangling link creates the file where it points and keeps the link.
    Save(link, Content(1000, 3));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadFileBytes(Dir.File("ziel/schule.ntz")), Content(1000, 3));

    const std::string loop = Dir.File("schleife.ntz");
    // A link to itself never resolves, so saving through it fails as EFCreateError.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    EXPECT_THROW(Save(loop, Content(10, 1)), EFCreateError);
}

} // namespace
