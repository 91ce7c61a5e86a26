/*
 * Tests three parts of the update code: the updater launcher, the general file launcher and the
 * message box wrapper. For the launchers, a small shell script stands in as the program to start.
 * It records its working folder and each argument it receives to a file, so the tests can compare
 * exactly what the started process got. Refusal cases check that `Execute` returns false and that
 * no record ever appears. The message box cases answer through `TMessageBoxRecorder` and check the
 * shown buttons, default button, icon, caption and text, and the result the answer maps to.
 */
#include "update/TolvaneFileLauncher.h"
#include "update/TolvaneMsgBox.h"
#include "update/TolvaneUpdateLauncher.h"

#include "common/TempDir.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;

// A program that writes its working folder and then its arguments, each ended by a NUL byte, to `out`.
std::string WriteRecorder(const TempDir& dir, const std::string& out) {
    const std::string program = dir.File("recorder");
    // The script writes everything to `out.part` and only then renames it to `out`, so
    // `WaitForRecord`, which waits for `out` to exist, never reads a half-written record. The
    // output of `pwd` ends in a newline before its NUL, and every argument is followed by its own
    // NUL, empty ones included.
    std::ofstream(program) << "#!/bin/sh\n{ pwd; printf '\\0'; printf '%s\\0' \"$@\"; } > \"" << out
                           << ".part\" && mv \"" << out << ".part\" \"" << out << "\"\n";
    // The execute bit is needed for the launchers to start the script; the refusal test later
    // removes it on purpose so that starting fails.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

// What the recorder wrote, once it has: its working folder first, then its arguments.
std::vector<std::string> WaitForRecord(const std::string& out) {
    // The deadline bounds the wait, so a launch that never runs fails the size check that follows
    // rather than hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(20);
    }
    // Parsing starts with one empty field, and each NUL closes the current field and opens a new
    // one. For example, `/w\n\0a\0` gives {"/w\n", "a", ""}; after the trailing pop and the
    // newline strip it becomes {"/w", "a"}.
    std::vector<std::string> fields(1);
    for (const unsigned char b : ReadFileBytes(out)) {
        if (b == 0) {
            fields.emplace_back();
        } else {
            fields.back() += static_cast<char>(b);
        }
    }
    // The last NUL always leaves an empty trailing field, which is dropped here; an empty file
    // leaves no fields at all.
    fields.pop_back();
    if (!fields.empty() && fields[0].ends_with('\n')) {
        fields[0].pop_back();
    }
    return fields;
}

// The link holds quotes and an option-like word, and it must still arrive as one unchanged
// argument. This shows that nothing splits or re-quotes the values. Before `SetSize` is called the
// size reads -1, and the program path defaults to the running application's own path.
TEST(UpdateLauncher, PassesTheFiveValuesUnchangedAsSeparateArguments) {
    TempDir dir;
    const std::string out = dir.File("record");
    TTolvaneUpdateLauncher launcher(WriteRecorder(dir, out));
    EXPECT_EQ(launcher.Size(), -1);
    EXPECT_EQ(launcher.ProgramPath(), QCoreApplication::applicationFilePath().toStdString());
    launcher.SetLink("ftp://updates.example/pkg\" \"--silent\" \"x.exe");
    launcher.SetSize(123456);
    launcher.SetProductName1("Notaro 5");
    launcher.SetProductName2("Notaro 5");
    ASSERT_TRUE(launcher.Execute());

    const std::vector<std::string> record = WaitForRecord(out);
    // Six fields: the working folder followed by the five arguments.
    ASSERT_EQ(record.size(), 6u);
    const std::vector<std::string> arguments(record.begin() + 1, record.end());
    const std::vector<std::string> expected = {"ftp://updates.example/pkg\" \"--silent\" \"x.exe", "123456", "Notaro 5",
                                               "Notaro 5", launcher.ProgramPath()};
    EXPECT_EQ(arguments, expected);
}

// Accepted links are http, https (scheme in any case) and ftp, including a port, user info or an
// IPv6 host, plus absolute drive, UNC and POSIX paths. Rejected links are empty strings,
// option-like words, bare or relative names, other schemes, URLs with no host, a leading space, a
// space or quote in the host, and a newline, CR or tab anywhere.
TEST(UpdateLauncher, AcceptsOnlyWebAndFtpUrlsAndLocalPathsAsLinks) {
    const struct {
        const char* link;
        bool accepted;
    } cases[] = {
        {"http://updates.example/notaro5.exe", true},
        {"HTTPS://updates.example:8443/dl/notaro5.exe?x=1", true},
        {"ftp://user:pw@127.0.0.1:2121/notaro5.exe", true},
        {"http://[::1]/notaro5.exe", true},
        {"C:\\Update\\notaro5.exe", true},
        {"\\\\server\\share\\notaro5.exe", true},
        {"/srv/update/notaro5.tar", true},
        {"", false},
        {"--install-everything", false},
        {"notaro5.exe", false},
        {"relative/notaro5.exe", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:x@example.org", false},
        {"http://", false},
        {"http:///notaro5.exe", false},
        {" http://updates.example/notaro5.exe", false},
        {"http://host name/notaro5.exe", false},
        {"http://host\"--x/notaro5.exe", false},
        {"http://updates.example/notaro5.exe\n--silent", false},
        {"http://updates.example/notaro5.exe\r", false},
        {"C:\\Update\\notaro5.exe\t-x", false},
    };
    for (const auto& c : cases) {
        // Streaming the link names the failing case in the failure output.
        EXPECT_EQ(TTolvaneUpdateLauncher::IsAcceptableLink(c.link), c.accepted) << c.link;
    }
}

// All four cases share the same recorder and output file, so the final absence check also covers
// every launch attempted in the loop.
TEST(UpdateLauncher, StartsNothingForARefusedLinkOrAMissingUpdater) {
    TempDir dir;
    const std::string out = dir.File("record");
    const std::string recorder = WriteRecorder(dir, out);
    const struct {
        const char* name;
        std::string updater;
        const char* link;
    } cases[] = {
        {"refused link", recorder, "file:///etc/passwd"},
        {"missing updater", dir.File("TolvaneUpdate.exe"), "http://updates.example/notaro5.exe"},
        {"folder instead of updater", dir.Path.string(), "http://updates.example/notaro5.exe"},
        {"no updater path", "", "http://updates.example/notaro5.exe"},
    };
    for (const auto& c : cases) {
        TTolvaneUpdateLauncher launcher(c.updater);
        launcher.SetLink(c.link);
        EXPECT_FALSE(launcher.Execute()) << c.name;
    }
    // With only read and write permission left, the recorder exists but cannot be run.
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    TTolvaneUpdateLauncher notExecutable(recorder);
    notExecutable.SetLink("http://updates.example/notaro5.exe");
    EXPECT_FALSE(notExecutable.Execute());
    // A started process would write its record asynchronously, so the test waits before checking
    // that nothing was written.
    QThread::msleep(200);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Each parameter must reach the program verbatim as one argument: one with a space, one with
// quotes, one with shell syntax and one empty string. The working folder must be what `pwd`
// reports. A missing program or an empty path makes `Execute` return false.
TEST(UpdateFileLauncher, StartsAProgramInItsWorkingFolderWithItsParameters) {
    TempDir dir;
    const std::string out = dir.File("record");
    TTolvaneFileLauncher launcher(QString::fromStdString(WriteRecorder(dir, out)));
    launcher.SetParameters({QStringLiteral("a b"), QStringLiteral("\"c\""), QStringLiteral("$(d)"), QString()});
    std::filesystem::create_directory(dir.Path / "work");
    launcher.SetWorkingFolder(QString::fromStdString((dir.Path / "work").string()));
    ASSERT_TRUE(launcher.Execute());
    const std::vector<std::string> expected = {(dir.Path / "work").string(), "a b", "\"c\"", "$(d)", ""};
    EXPECT_EQ(WaitForRecord(out), expected);

    EXPECT_FALSE(TTolvaneFileLauncher(QString::fromStdString(dir.File("missing"))).Execute());
    EXPECT_FALSE(TTolvaneFileLauncher(QString()).Execute());
}

// `DefaultButton` counts the set's buttons from 1, and with `HelpButton` set, Help is counted
// after them (4 in Abort/Retry/Ignore). Both 0 and 5 on a two-button set show the first button as
// default. Closing without a button, pressing Help, or an answer that is not in the set each give
// `Cancel`.
TEST(UpdateMsgBox, ShowsItsButtonsAndDefaultAndTellsWhichClosedIt) {
    using B = TTolvaneMsgBox::TButtons;
    using R = TTolvaneMsgBox::TResult;
    const struct {
        B buttons;
        int defaultButton;
        bool help;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton shownDefault;
        QMessageBox::StandardButton answer;
        R result;
    } cases[] = {
        {B::Ok, 1, false, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, R::Ok},
        {B::OkCancel, 2, false, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Ok, R::Ok},
        {B::YesNo, 1, false, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No, R::No},
        {B::YesNo, 1, false, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoButton, R::Cancel},
        {B::YesNoCancel, 3, false, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         QMessageBox::Yes, R::Yes},
        {B::RetryCancel, 5, false, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Retry,
         R::Retry},
        {B::AbortRetryIgnore, 3, true,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Help, QMessageBox::Ignore,
         QMessageBox::Abort, R::Abort},
        {B::AbortRetryIgnore, 4, true,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Help, QMessageBox::Help,
         QMessageBox::Help, R::Cancel},
        {B::OkCancel, 0, false, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Ignore, R::Cancel},
    };
    for (const auto& c : cases) {
        // The trace label combines the buttons value and the default index, so a failure shows
        // which row failed.
        SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + c.defaultButton);
        TMessageBoxRecorder recorder;
        recorder.Answer(c.answer);
        TTolvaneMsgBox box;
        box.Caption = QStringLiteral("Notaro");
        box.Icon = TTolvaneMsgBox::TIcon::Warning;
        box.Buttons = c.buttons;
        box.DefaultButton = c.defaultButton;
        box.HelpButton = c.help;
        // The placeholders are filled in order: "a%sb" fills the first `%s` and is not expanded
        // again, "3" fills `%d`, and the third placeholder has no argument and stays `%s`.
        box.Text = QStringLiteral("Datei %s: %d von %s");
        EXPECT_EQ(box.Execute({QStringLiteral("a%sb"), QStringLiteral("3")}), c.result);
        // Each `Execute` must show exactly one box.
        ASSERT_EQ(recorder.Shown().size(), 1u);
        EXPECT_EQ(recorder.Shown()[0].Buttons, c.shown);
        EXPECT_EQ(recorder.Shown()[0].DefaultButton, c.shownDefault);
        EXPECT_EQ(recorder.Shown()[0].Icon, QMessageBox::Warning);
        EXPECT_EQ(recorder.Shown()[0].Caption, QStringLiteral("Notaro"));
        EXPECT_EQ(recorder.Shown()[0].Text, QStringLiteral("Datei a%sb: 3 von %s"));
    }
}

// Each `\r\n`, `\n\r` and lone `\r` becomes one `\n`, while `\n\n` stays two breaks. For example,
// "a\n\r\rb" pairs `\n\r` into one break, then the lone `\r` adds a second, giving "a\n\nb".
TEST(UpdateMsgBox, TurnsEveryKindOfLineBreakIntoOne) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("a\n\r\rb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\n\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("ab\r"), QStringLiteral("ab\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TTolvaneMsgBox::UnifyLineBreaks(c.text), c.shown) << c.text.toStdString();
    }
}

} // namespace
