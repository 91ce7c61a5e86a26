#include "common/TempDir.h"

#include "persistence/Errors.h"
#include "persistence/Stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(FileStream, WritesAndReadsThroughItsBufferAndSeeksBothWays) {
    TempDir dir;
    const std::string name = dir.File("daten.bin");
    std::vector<unsigned char> bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7);
    }
    {
        TFileStream out(name, TFileStream::Mode::Create);
        out.WriteAll(bytes.data(), 10);
        out.WriteAll(bytes.data() + 10, bytes.size() - 10);
        out.Close();
    }
    EXPECT_EQ(ReadFileBytes(name), bytes);

    TFileStream in(name, TFileStream::Mode::Read);
    EXPECT_EQ(in.Remaining(), 200000);
    unsigned char piece[100];
    ASSERT_EQ(in.Read(piece, 100), 100U);
    in.Seek(-50); // inside the buffer
    ASSERT_EQ(in.Read(piece, 1), 1U);
    EXPECT_EQ(piece[0], bytes[50]);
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
        EXPECT_EQ(std::string(error.what()),
                  "Datei \"" + missing + "\" kann nicht geöffnet werden. Datei oder Verzeichnis nicht gefunden.");
    }
    EXPECT_THROW(TFileStream(dir.Path.string(), TFileStream::Mode::Read), EFOpenError) << "a folder";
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
        EXPECT_EQ(dir.Entries().size(), 2U) << "the temporary file lies beside the target";
    } // not committed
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
    EXPECT_EQ(info.st_mode & 07777, 0640U) << "the replaced file's permissions are kept";
}

TEST(SafeFileStream, WritesThroughASymbolicLinkToItsTarget) {
    TempDir dir;
    const std::string real = dir.File("echt.ntz");
    const std::string link = dir.File("verknuepfung.ntz");
    WriteFileBytes(real, {1});
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    TSafeFileStream stream(link);
    stream.WriteAll("x", 1);
    stream.Commit();
    EXPECT_EQ(ReadFileBytes(real), (std::vector<unsigned char>{'x'}));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
}

} // namespace
