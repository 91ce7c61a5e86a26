#include "LoopbackServers.h"
#include "UpdateFixture.h"

#include "update/TolvaneUpdateChecker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;

constexpr const char* OtherCode = "{00000000-1111-2222-3333-444455556666}";

std::string Http(std::uint16_t port, const std::string& document) {
    return "http://127.0.0.1:" + std::to_string(port) + "/" + document;
}

// The real location of the command, on a local server.
std::string LocalNotaro5Location(std::uint16_t port, const std::string& userInfo = {}) {
    std::string location(Notaro5UpdateLocation);
    const std::string host = "ftp.brenntal-software.de";
    return location.replace(location.find(host), host.size(), userInfo + "127.0.0.1:" + std::to_string(port));
}

class UpdateCheck : public UpdateCommandFixture {};

TEST_F(UpdateCheck, PicksTheFirstNewerPackageThatMayBeAppliedToTheInstalledVersion) {
    const std::string code = Notaro5Code();
    const struct {
        const char* name;
        std::string installed;
        std::string document;
        QString box;
    } cases[] = {
        {"minimum above the installed version", "5.0.2",
         UpdateDocument(Product(code, Package("5.0.3", "5.1") + Package("5.0.4", "5.0"))),
         QuestionText(QStringLiteral("5.0.2"), QStringLiteral("5.0.4"))},
        {"not newer", "5.0.2", UpdateDocument(Product(code, Package("5.0.2", "5.0"))),
         UpToDateText(QStringLiteral("5.0.2"))},
        {"two apply, the first wins", "5.0.2",
         UpdateDocument(Product(code, Package("5.0.3", "5.0") + Package("5.0.4", "5.0"))),
         QuestionText(QStringLiteral("5.0.2"), QStringLiteral("5.0.3"))},
        {"minimum equal to the installed version", "5.0.2", UpdateDocument(Product(code, Package("5.1", "5.0.2.0"))),
         QuestionText(QStringLiteral("5.0.2"), QStringLiteral("5.1"))},
        {"another product, however new", "5.0.2",
         UpdateDocument(Product(OtherCode, Package("99.0", "0")) + Product(code, Package("5.0.1", "5.0"))),
         UpToDateText(QStringLiteral("5.0.2"))},
        {"no ProductVersion installed", "", UpdateDocument(Product(code, Package("0.0", "") + Package("5.0.1", "0"))),
         QuestionText(QString(), QStringLiteral("5.0.1"))},
        {"no package at all", "5.0.2", "<TolvaneUpdates/>", UpToDateText(QStringLiteral("5.0.2"))},
    };
    const std::unique_ptr<TPythonServer> server = TPythonServer::Http(QString::fromStdString(Dir.Path.string()));
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetMachineSetting("Notaro 5", "ProductVersion", c.installed);
        const std::string name = "case" + std::to_string(index++) + ".updateinfo";
        WriteDocument(name, c.document);
        Boxes.Clear();
        CursorLog.clear();
        Boxes.Answer(QMessageBox::No);
        RunCommand(Http(server->Port(), name));
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        const TMessageBoxRecorder::TShown& box = Boxes.Shown()[0];
        EXPECT_EQ(box.Text, c.box);
        EXPECT_EQ(box.Caption, QStringLiteral("Notaro"));
        if (c.box.startsWith(QStringLiteral("Es wurde"))) {
            EXPECT_EQ(box.Icon, QMessageBox::Question);
            EXPECT_EQ(box.Buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box.DefaultButton, QMessageBox::Yes);
        } else {
            EXPECT_EQ(box.Icon, QMessageBox::Information);
            EXPECT_EQ(box.Buttons, QMessageBox::Ok);
        }
        EXPECT_EQ(CursorLog, "") << "the progress window, not the hourglass";
        EXPECT_EQ(ExitCount, 0);
    }
}

TEST_F(UpdateCheck, ReadsALocalPathAndKeepsEntriesOnlyWhilePicked) {
    const std::string newer =
        WriteDocument("newer.updateinfo",
                      UpdateDocument(Product(Notaro5Code(), Package("5.0.1", "5.0") + Package("5.0.4", "5.0", "77"))));
    const std::string older =
        WriteDocument("older.updateinfo", UpdateDocument(Product(Notaro5Code(), Package("5.0.1", "5.0"))));
    TTolvaneUpdateChecker checker(TNotaro5Product::ProductCode, "5.0.2");
    EXPECT_EQ(checker.FoundInfo(), nullptr);

    ASSERT_TRUE(checker.Check(newer));
    ASSERT_NE(checker.FoundInfo(), nullptr);
    EXPECT_EQ(checker.FoundInfo()->Version, "5.0.4");
    EXPECT_EQ(checker.FoundInfo()->Size, 77);
    EXPECT_EQ(checker.Infos().Count(), 2);

    EXPECT_FALSE(checker.Check(" " + older + " "));
    EXPECT_EQ(checker.FoundInfo(), nullptr);
    EXPECT_EQ(checker.Infos().Count(), 0);
    EXPECT_EQ(CursorLog, "SRSR");
}

TEST_F(UpdateCheck, FetchesNothingOverOtherProtocols) {
    TSilentServer server;
    const std::string port = std::to_string(server.Port());
    // A document that would offer an update, were it read.
    const std::string offer =
        WriteDocument("offer.updateinfo", UpdateDocument(Product(Notaro5Code(), Package("9.0", "0"))));
    const std::string locations[] = {
        "https://127.0.0.1:" + port + "/notaro.updateinfo",
        "HTTPS://127.0.0.1:" + port + "/notaro.updateinfo",
        "ftps://127.0.0.1:" + port + "/notaro.updateinfo",
        "gopher://127.0.0.1:" + port + "/notaro.updateinfo",
        "file://" + offer,
        "offer.updateinfo",
        "",
    };
    for (const std::string& location : locations) {
        SCOPED_TRACE(location);
        Boxes.Clear();
        CursorLog.clear();
        RunCommand(location);
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Text, UpToDateText(QStringLiteral("5.0.2")));
        EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Information);
        EXPECT_EQ(CursorLog, "");
    }
    EXPECT_FALSE(server.WasContacted());
}

TEST_F(UpdateCheck, LogsInToFtpAnonymouslyOrAsTheLocationsUser) {
    const std::filesystem::path folder = Dir.Path / "ftp" / "brenntal" / "bin" / "deu" / "notaro5";
    std::filesystem::create_directories(folder);
    const std::string document = UpdateDocument(Product(Notaro5Code(), Package("5.0.9", "5.0")));
    WriteFileBytes((folder / "notaro.updateinfo").string(),
                   std::vector<unsigned char>(document.begin(), document.end()));
    const QString log = QString::fromStdString(Dir.File("ftp.log"));
    const std::unique_ptr<TPythonServer> server =
        TPythonServer::Ftp(QString::fromStdString((Dir.Path / "ftp").string()), log);

    const struct {
        const char* userInfo;
        const char* user;
        const char* pass;
    } cases[] = {
        {"", "USER anonymous", "PASS"},
        {"lehrer:geheim@", "USER lehrer", "PASS geheim"},
        {"lehrer:geh%65im@", "USER lehrer", "PASS geheim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        QFile::remove(log);
        Boxes.Clear();
        Boxes.Answer(QMessageBox::No);
        RunCommand(LocalNotaro5Location(server->Port(), c.userInfo));
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Text, QuestionText(QStringLiteral("5.0.2"), QStringLiteral("5.0.9")));

        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList commands = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(commands.contains(QString::fromUtf8(c.user))) << commands.join(u'|').toStdString();
        // The password line as sent: empty for the anonymous login.
        const QStringList passwords = commands.filter(QRegularExpression(QStringLiteral("^PASS")));
        ASSERT_EQ(passwords.size(), 1);
        EXPECT_EQ(passwords[0].trimmed(), QString::fromUtf8(c.pass));
        EXPECT_TRUE(commands.contains(QStringLiteral("TYPE I")));
        EXPECT_TRUE(commands.contains(QStringLiteral("EPSV")) || commands.contains(QStringLiteral("PASV")));
        EXPECT_TRUE(commands.filter(QRegularExpression(QStringLiteral("^(PORT|EPRT)"))).isEmpty());
        EXPECT_TRUE(commands.contains(QStringLiteral("CWD notaro5")));
        EXPECT_TRUE(commands.contains(QStringLiteral("RETR notaro.updateinfo")));
    }
}

TEST_F(UpdateCheck, EveryFailureEndsInOneErrorBoxWithTheCursorReleased) {
    TTolvaneUpdateChecker::SetDefaultTimeouts({1s, 1s, 60s});
    WriteDocument("malformed.updateinfo", "<TolvaneUpdates><Product Code=\"" + Notaro5Code() +
                                              "\"><Package Version=\"9.0\"></Product></TolvaneUpdates>");
    WriteDocument("badcode.updateinfo", UpdateDocument(Product("{7D3F2A1C-5B8E-4C6D-9A0F}", Package("9.0", "0"))));
    WriteDocument("good.updateinfo", UpdateDocument(Product(Notaro5Code(), Package("9.0", "0"))));
    const std::unique_ptr<TPythonServer> http = TPythonServer::Http(QString::fromStdString(Dir.Path.string()));
    const std::unique_ptr<TPythonServer> ftp =
        TPythonServer::Ftp(QString::fromStdString(Dir.Path.string()), QString::fromStdString(Dir.File("ftp.log")));
    const TSilentServer silent;
    const TBlackHoleServer blackHole;
    const std::string ftpBase = "ftp://127.0.0.1:" + std::to_string(ftp->Port()) + "/";
    const std::uint16_t closed = ClosedPort();

    const struct {
        const char* name;
        std::string location;
        bool timeOut = false; // ended by a time-out of one second
    } cases[] = {
        {"malformed XML over HTTP", Http(http->Port(), "malformed.updateinfo")},
        {"malformed XML over FTP", ftpBase + "malformed.updateinfo"},
        {"a Code that is no GUID", Http(http->Port(), "badcode.updateinfo")},
        {"missing document over HTTP", Http(http->Port(), "missing.updateinfo")},
        {"missing document over FTP", ftpBase + "missing.updateinfo"},
        {"FTP location without a document", ftpBase},
        {"refused FTP login", "ftp://lehrer:falsch@127.0.0.1:" + std::to_string(ftp->Port()) + "/good.updateinfo"},
        {"nothing listens, HTTP", Http(closed, "good.updateinfo")},
        {"nothing listens, FTP", "ftp://127.0.0.1:" + std::to_string(closed) + "/good.updateinfo"},
        {"server never answers, HTTP", Http(silent.Port(), "good.updateinfo"), true},
        {"server never answers, FTP", "ftp://127.0.0.1:" + std::to_string(silent.Port()) + "/good.updateinfo", true},
        {"connection never made, HTTP", Http(blackHole.Port(), "good.updateinfo"), true},
        {"connection never made, FTP", "ftp://127.0.0.1:" + std::to_string(blackHole.Port()) + "/good.updateinfo",
         true},
        {"missing local file", Dir.File("missing.updateinfo")},
        {"missing Windows path", "C:\\Update\\notaro.updateinfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes.Clear();
        CursorLog.clear();
        bool checkerError = false;
        const auto start = std::chrono::steady_clock::now();
        try {
            CheckForUpdate(c.location);
        } catch (const ETolvaneUpdateCheckerError& error) {
            checkerError = true;
            TMessageBox::ShowError(QString::fromUtf8(error.what()));
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, 5s);
        if (c.timeOut) {
            EXPECT_GE(elapsed, 900ms);
        }
        EXPECT_TRUE(checkerError);
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Keine Überprüfung möglich!"));
        EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Notaro"));
        EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
        EXPECT_EQ(CursorLog, "");
        EXPECT_EQ(WaitCursor().Level(), 0);
    }
}

TEST_F(UpdateCheck, ATransferThatNeverEndsIsCutOffAtTheDeadline) {
    // Five bytes a second: never idle for the idle time-out, and a megabyte would take days.
    const TTrickleServer trickle(200ms);
    for (const std::chrono::milliseconds deadline : {1500ms, 2500ms}) {
        SCOPED_TRACE(deadline.count());
        TTolvaneUpdateChecker::SetDefaultTimeouts({5s, 5s, deadline});
        Boxes.Clear();
        CursorLog.clear();
        const long long sentBefore = trickle.Sent();
        const auto start = std::chrono::steady_clock::now();
        RunCommand(Http(trickle.Port(), "notaro.updateinfo"));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, deadline - 100ms);
        EXPECT_LT(elapsed, deadline + 1500ms);
        EXPECT_GE(trickle.Sent() - sentBefore, 3) << "the server kept sending until the end";
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Keine Überprüfung möglich!"));
        EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
        EXPECT_EQ(CursorLog, "");
    }
    EXPECT_EQ(TTolvaneUpdateChecker::DefaultTimeouts().Total, 2500ms);
    TTolvaneUpdateChecker::SetDefaultTimeouts({});
    EXPECT_EQ(TTolvaneUpdateChecker::DefaultTimeouts().Total, 60s) << "a minute unless a test says otherwise";
}

// The check runs off the interface thread: the interface goes on (its timers fire, its windows repaint) behind a
// small modal window, and "Abbrechen" ends the transfer at once in every phase, without a message.
TEST_F(UpdateCheck, TheInterfaceGoesOnAndAbbrechenEndsTheCheckWithoutAWord) {
    TTolvaneUpdateChecker::SetDefaultTimeouts({30s, 30s, 60s});
    const TTrickleServer trickle(200ms);
    const TSilentServer silent;
    const TBlackHoleServer blackHole;
    const struct {
        const char* name;
        std::string location;
    } cases[] = {
        {"while data trickles in", Http(trickle.Port(), "notaro.updateinfo")},
        {"while the server says nothing", Http(silent.Port(), "notaro.updateinfo")},
        {"while the connection is being made", Http(blackHole.Port(), "notaro.updateinfo")},
        {"over FTP, while the greeting does not come", "ftp://127.0.0.1:" + std::to_string(silent.Port()) + "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes.Clear();
        int ticks = 0;
        QTimer interfaceTimer;
        QObject::connect(&interfaceTimer, &QTimer::timeout, [&ticks] { ++ticks; });
        interfaceTimer.start(50);
        struct {
            bool shown = false;
            QString title, text, button;
            bool modal = false;
        } seen;
        std::chrono::steady_clock::time_point cancelled;
        QTimer::singleShot(700ms, [&] {
            auto* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog->objectName() != QStringLiteral("UpdateProgressDlg")) {
                return;
            }
            seen.shown = true;
            seen.modal = dialog->isModal();
            seen.title = dialog->windowTitle();
            seen.text = dialog->findChild<QLabel*>(QStringLiteral("lblText"))->text();
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("btnAbbrechen"));
            seen.button = button->text();
            cancelled = std::chrono::steady_clock::now();
            button->click();
        });
        RunCommand(c.location);
        const auto afterCancel = std::chrono::steady_clock::now() - cancelled;
        ASSERT_TRUE(seen.shown) << "the progress window was up";
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.title, QStringLiteral("Notaro"));
        EXPECT_EQ(seen.text, QStringLiteral("Suche nach Aktualisierungen …"));
        EXPECT_EQ(seen.button, QStringLiteral("Abbrechen"));
        EXPECT_GE(ticks, 10) << "the interface's timers fired while the check ran";
        EXPECT_LT(afterCancel, 2500ms) << "ended soon after Abbrechen, long before any time-out";
        EXPECT_TRUE(Boxes.Shown().empty()) << "cancelled by the teacher: no message";
        EXPECT_EQ(ExitCount, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is gone";
    }
}

// The updater of the test: records the arguments of each run in a file of its own beside it.
class UpdateUpdater : public UpdateCommandFixture {
protected:
    void SetUp() override {
        UpdateCommandFixture::SetUp();
        Updater = Dir.File(std::string(Notaro5UpdateTexts::UpdaterFileName));
        std::ofstream(Updater) << "#!/bin/sh\n"
                                  "dir=$(dirname \"$0\")\n"
                                  "printf '%s\\0' \"$@\" > \"$dir/args.$$.part\" && mv \"$dir/args.$$.part\" "
                                  "\"$dir/args.$$\"\n";
        std::filesystem::permissions(Updater, std::filesystem::perms::owner_all);
    }

    // The argument lists of the runs recorded so far, after waiting up to `wait` for at least `runs` of them.
    std::vector<std::vector<std::string>> Runs(std::size_t runs, std::chrono::milliseconds wait) const {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            std::vector<std::vector<std::string>> found;
            for (const auto& entry : std::filesystem::directory_iterator(Dir.Path)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("args.") && !name.ends_with(".part")) {
                    const std::vector<unsigned char> bytes = ReadFileBytes(entry.path().string());
                    std::vector<std::string> arguments;
                    std::string current;
                    for (const unsigned char b : bytes) {
                        if (b == 0) {
                            arguments.push_back(current);
                            current.clear();
                        } else {
                            current += static_cast<char>(b);
                        }
                    }
                    found.push_back(arguments);
                }
            }
            if (found.size() >= runs || std::chrono::steady_clock::now() > deadline) {
                return found;
            }
            QThread::msleep(20);
        }
    }

    std::string Updater;
};

TEST_F(UpdateUpdater, GetsTheFiveValuesAsSeparateArgumentsAndTheProgramEnds) {
    // A link that tries to smuggle options into a command line, and no Size.
    WriteDocument(
        "notaro.updateinfo",
        UpdateDocument(Product(Notaro5Code(),
                               Package("5.0.4", "5.0", "", "http://updates.example/pkg&quot; --silent &quot;x.exe"))));
    Boxes.Answer(QMessageBox::Yes);
    RunCommand(Dir.File("notaro.updateinfo"));

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, QuestionText(QStringLiteral("5.0.2"), QStringLiteral("5.0.4")));
    EXPECT_EQ(ExitCount, 1);
    const auto runs = Runs(1, 10s);
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<std::string> expected = {"http://updates.example/pkg\" --silent \"x.exe", "0", "Notaro 5",
                                               "Notaro 5", QCoreApplication::applicationFilePath().toStdString()};
    EXPECT_EQ(runs[0], expected);
}

TEST_F(UpdateUpdater, NothingStartsAndTheProgramGoesOnOtherwise) {
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        const char* link;
        std::filesystem::perms updaterPermissions; // none: no updater file at all
    } cases[] = {
        {"answered No", QMessageBox::No, "http://updates.example/notaro5.exe", std::filesystem::perms::owner_all},
        {"closed without answer", QMessageBox::NoButton, "http://updates.example/notaro5.exe",
         std::filesystem::perms::owner_all},
        {"updater missing", QMessageBox::Yes, "http://updates.example/notaro5.exe", std::filesystem::perms::none},
        {"updater not executable", QMessageBox::Yes, "http://updates.example/notaro5.exe",
         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write},
        {"link that is no URL", QMessageBox::Yes, "--install-everything", std::filesystem::perms::owner_all},
        {"link of another protocol", QMessageBox::Yes, "file:///etc/passwd", std::filesystem::perms::owner_all},
    };
    const std::string script = Updater + ".kept";
    std::filesystem::copy_file(Updater, script);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Updater);
        if (c.updaterPermissions != std::filesystem::perms::none) {
            std::filesystem::copy_file(script, Updater);
            std::filesystem::permissions(Updater, c.updaterPermissions);
        }
        WriteDocument("notaro.updateinfo",
                      UpdateDocument(Product(Notaro5Code(), Package("5.0.4", "5.0", "10", c.link))));
        Boxes.Clear();
        Boxes.Answer(c.answer);
        RunCommand(Dir.File("notaro.updateinfo"));
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Question);
        EXPECT_EQ(ExitCount, 0);
    }
    EXPECT_TRUE(Runs(1, 300ms).empty());
}

} // namespace
