/*
 * Tests the text and path helpers: splitting at the first of several delimiters, falling back when
 * a text is empty, comparing dotted version strings, adding and removing a trailing backslash,
 * finding a drive or UNC root, joining a base folder with a relative path, and reading registry
 * strings. The path functions are static members of TTolvaneFilePath and treat Windows-form paths
 * on any platform; they join with a slash where the base is written with slashes. ReadRegString
 * calls whatever reader SetRegStringReader installed. The fixture installs an empty reader after
 * each test, so a reader set by one test does not outlive it.
 */
#include "core/TolvaneFilePath.h"
#include "core/TolvaneUtils.h"

#include <gtest/gtest.h>

namespace {

// FirstDelimiter gives the 1-based position of the first character from the delimiter set, or 0 if
// none occurs, so "5.1.10" gives 2. SplitFirst cuts there and drops the delimiter, giving "5" and
// "1.10"; without a delimiter the whole text becomes the head.
TEST(CoreText, FirstDelimiterSplitFirstAndIfEmpty) {
    const struct {
        std::string_view text;
        std::string_view delimiters;
        std::int32_t position;
        std::string_view head;
        std::string_view rest;
    } cases[] = {
        {"5.1.10", ".", 2, "5", "1.10"}, {"5", ".", 0, "5", ""}, {".5", ".", 1, "", "5"},
        {"5.", ".", 2, "5", ""},         {"", ".", 0, "", ""},   {"a;b.c", ".;", 2, "a", "b.c"},
        {"abc", "", 0, "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::string(c.delimiters));
        EXPECT_EQ(FirstDelimiter(c.text, c.delimiters), c.position);
        const TTolvaneSplit split = SplitFirst(c.text, c.delimiters);
        EXPECT_EQ(split.Head, c.head);
        EXPECT_EQ(split.Rest, c.rest);
    }
    // Only a text of length zero takes the default; a single blank counts as a value.
    EXPECT_EQ(IfEmpty("", "Vorgabe"), "Vorgabe");
    EXPECT_EQ(IfEmpty(" ", "Vorgabe"), " ");
    EXPECT_EQ(IfEmpty("Wert", "Vorgabe"), "Wert");
}

TEST(CoreText, CompareVersions) {
    const struct {
        std::string_view a;
        std::string_view b;
        std::int32_t expected; // only the sign counts where the difference is not exact
        bool exact;
    } cases[] = {
        {"5.1.10.0", "5.1.9.7", 1, false},
        {"5.1.9.7", "5.1.10.0", -1, false},
        {"5.1", "5.1.0.0", 0, true},
        {"5.x", "5.0", 0, true},
        {"5.3", "5.1", 2, true},
        {"5.0.0.0.1", "5.0.0.0", 0, true},
        {"5.0.0.7", "5.0.0.3.9", 4, true},
        {"", "0.0.0.0", 0, true},
        {"5.0.4", "", 5, true},
        {"5a.1", "0.1", 0, true},
        {"2147483647", "-1", 1, false}, // the difference does not fit into 32 bits
        {"-2147483648", "1", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        const std::int32_t result = CompareVersions(c.a, c.b);
        if (c.exact) {
            EXPECT_EQ(result, c.expected);
        } else {
            // (result > 0) − (result < 0) maps any result to −1, 0 or 1, so an inexact case checks
            // only the sign.
            EXPECT_EQ((result > 0) - (result < 0), c.expected);
        }
    }
}

// AddBackslash appends one backslash unless the path already ends in one, even after a slash.
// RemoveBackslash drops at most one, so a path ending in two backslashes keeps one of them.
TEST(CoreFilePath, Backslashes) {
    const struct {
        std::string_view path;
        std::string_view added;
        std::string_view removed;
    } cases[] = {
        {"", "\\", ""},
        {"C:", "C:\\", "C:"},
        {"C:\\Daten\\", "C:\\Daten\\", "C:\\Daten"},
        {"a\\\\", "a\\\\", "a\\"},
        {"/opt/", "/opt/\\", "/opt/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(TTolvaneFilePath::AddBackslash(c.path), c.added);
        EXPECT_EQ(TTolvaneFilePath::RemoveBackslash(c.path), c.removed);
    }
}

// GetRoot returns the drive with its colon, or for a UNC path the server and share without a
// trailing backslash. IsAbsolute also needs a backslash after the drive, so "C:" and "c:Daten"
// have a root but are not absolute. A POSIX path or a URL has neither a root nor counts as
// absolute.
TEST(CoreFilePath, RootAndAbsolute) {
    const struct {
        std::string_view path;
        std::string_view root;
        bool absolute;
    } cases[] = {
        {"C:\\Daten", "C:", true},
        {"c:Daten", "c:", false},
        {"C:", "C:", false},
        {"  C:\\Daten ", "", true}, // blanks are trimmed for IsAbsolute only
        {"\\\\server\\share\\Noten\\datei.ntz", "\\\\server\\share", true},
        {"\\\\server\\share", "\\\\server\\share", true},
        {"\\\\server\\share\\", "\\\\server\\share", true},
        {"\\\\server\\", "\\\\server", true},
        {"\\Daten", "", false},
        {"Daten\\x", "", false},
        {"", "", false},
        {"/opt/tolvane", "", false},
        {"ftp://ftp.example.org/x", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(TTolvaneFilePath::GetRoot(c.path), c.root);
        // HasRoot must agree with GetRoot returning a non-empty root in each case.
        EXPECT_EQ(TTolvaneFilePath::HasRoot(c.path), !c.root.empty());
        EXPECT_EQ(TTolvaneFilePath::IsAbsolute(c.path), c.absolute);
    }
}

// A relative part with a drive or UNC root replaces the base. Otherwise both are joined with
// exactly one separator: a leading backslash of the relative part is dropped, so "C:\Daten" and
// "\Update" give "C:\Daten\Update". A leading slash is not a root, so "/bin/x" is appended to the
// base.
TEST(CoreFilePath, Combine) {
    const struct {
        std::string_view base;
        std::string_view rel;
        std::string_view combined;
    } cases[] = {
        {"C:\\Daten", "\\Update", "C:\\Daten\\Update"},
        {"C:\\Daten\\", "Update", "C:\\Daten\\Update"},
        {"C:\\Daten", "D:\\X", "D:\\X"},
        {"C:\\Daten", "Update", "C:\\Daten\\Update"},
        {"C:\\Daten\\", "\\Update", "C:\\Daten\\Update"},
        {"C:\\Daten", "\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"Daten", "x.ntz", "Daten\\x.ntz"},
        {"", "TolvaneUpdate.exe", "TolvaneUpdate.exe"},
        {"C:\\Daten", "", "C:\\Daten"},
        // A folder in POSIX form is joined with a slash.
        {"/opt/tolvane", "TolvaneUpdate.exe", "/opt/tolvane/TolvaneUpdate.exe"},
        {"/opt/tolvane/", "TolvaneUpdate.exe", "/opt/tolvane/TolvaneUpdate.exe"},
        {"/opt/tolvane", "/bin/x", "/opt/tolvane/bin/x"},
        {"/", "x", "/x"},
        {"C:/Programme", "x", "C:/Programme/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + std::string(c.rel));
        EXPECT_EQ(TTolvaneFilePath::Combine(c.base, c.rel), c.combined);
    }
}

class CoreRegString : public ::testing::Test {
protected:
    // The lambda installed in UpdaterPathFromTheStoredFolder captures the test's locals by
    // reference, so it must not stay installed once the test has ended.
    void TearDown() override { TTolvaneFilePath::SetRegStringReader({}); }
};

TEST_F(CoreRegString, WithoutAReaderEveryValueIsMissing) {
    // With no reader installed, ReadRegString gives back the default passed as its last argument.
    EXPECT_EQ(TTolvaneFilePath::ReadRegString(TTolvaneRootKey::LocalMachine, "Software\\Brenntal Software\\Notaro 5",
                                              "ProductVersion", "5.0"),
              "5.0");
}

// The updater's path: the folder named in the settings and the updater's file name, or the bare file name
// when no folder is set.
TEST_F(CoreRegString, UpdaterPathFromTheStoredFolder) {
    const struct {
        std::string_view folder;
        std::string_view path;
    } cases[] = {
        {"/opt/tolvane", "/opt/tolvane/TolvaneUpdate.exe"},
        {"C:\\Programme\\Tolvane Update", "C:\\Programme\\Tolvane Update\\TolvaneUpdate.exe"},
        {"", "TolvaneUpdate.exe"},
    };
    // The reader records the root, key and name it was asked for, so the test checks both the path
    // built and which registry value was read.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder));
        std::string asked;
        TTolvaneFilePath::SetRegStringReader(
            [&](TTolvaneRootKey root, const std::string& key, const std::string& name) {
                // Reduces the root to an HKLM or HKCU prefix for the comparison below.
                asked = (root == TTolvaneRootKey::LocalMachine ? "HKLM\\" : "HKCU\\") + key + ":" + name;
                return std::string(c.folder);
            });
        // When the reader returns no folder, Combine gives the file name alone.
        const std::string path = TTolvaneFilePath::Combine(
            TTolvaneFilePath::ReadRegString(TTolvaneRootKey::LocalMachine,
                                            "Software\\Brenntal Software\\Tolvane Update", "BinFolder", ""),
            "TolvaneUpdate.exe");
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(asked, "HKLM\\Software\\Brenntal Software\\Tolvane Update:BinFolder");
    }
}

// A value that is found but empty is treated like a missing one, and the default is returned.
TEST_F(CoreRegString, EmptyValueGivesTheDefault) {
    TTolvaneFilePath::SetRegStringReader(
        [](TTolvaneRootKey, const std::string&, const std::string&) { return std::string(); });
    EXPECT_EQ(TTolvaneFilePath::ReadRegString(TTolvaneRootKey::CurrentUser, "k", "n", "Vorgabe"), "Vorgabe");
}

} // namespace
