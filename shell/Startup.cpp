#include "Startup.h"

#include "Application.h"
#include "DocumentPreload.h"
#include "FileName.h"
#include "Icons.h"
#include "MainForm.h"

#include "core/TolvaneWaitCursor.h"
#include "ui/StorageModule.h"
#include "ui/Translation.h"
#include "update/CheckForUpdate.h"
#include "update/Notaro5Product.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

namespace {

QString gBinFolder;

// The running program's file, which decides the locale folder and the text domain.
QString ProgramFile(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return QFile::decodeName(QByteArray::fromStdString(self.string()));
    }
    return QFileInfo(QFile::decodeName(argv0)).absoluteFilePath();
}

// Starts reading the file that the main window will open, if it exists; the main window shows what is wrong
// with a file that does not.
void PreloadFile(const QString& fileName) {
    const std::string bytes = EncodeFileName(fileName);
    struct stat info {};
    if (!fileName.isEmpty() && ::stat(bytes.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        TDocumentPreload::Start(bytes);
    }
}

// The arguments as the file system spells them: Qt's own list turns bytes that are not UTF-8 into U+FFFD for good,
// and the file could not be found by its name any more.
QStringList ArgumentsAsGiven(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << DecodeFileName(argv[i]);
    }
    return arguments;
}

// `notaro --version`: the installed version, as the welcome view shows it, without a window, so that an
// installation can be checked from a shell.
int PrintInstalledVersion() {
    const QString version = ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion"));
    if (version.isEmpty()) {
        std::fputs("Notaro: keine installierte Version gefunden\n", stderr);
        return 1;
    }
    std::printf("Notaro %s\n", version.toUtf8().constData());
    return 0;
}

bool AsksForVersion(int argc, char** argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            return true;
        }
    }
    return false;
}

} // namespace

QString BinFolder() {
    return gBinFolder;
}

void ReadBinFolder() {
    gBinFolder = ReadMachineSetting(QStringLiteral("Notaro"), QStringLiteral("BinFolder"));
}

QString StartFileFromArguments(const QStringList& arguments) {
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (options && argument == QStringLiteral("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(u'-')) {
            continue;
        }
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        return QDir::cleanPath(AbsoluteFileName(path));
    }
    return {};
}

int RunNotaro(int argc, char** argv, const std::function<void(TMainForm&)>& created) {
    if (AsksForVersion(argc, argv)) {
        return PrintInstalledVersion();
    }
    ReadBinFolder();
    SetupTranslation(ProgramFile(argc > 0 ? argv[0] : ""));
    // The settings storage comes before the application object, so that the file open last time can be read
    // while Qt sets up the application. A file named on the command line is known only once Qt has taken its
    // own options from the arguments.
    const TStorageModule storage;
    if (argc <= 1) {
        PreloadFile(TMainForm::KeptLastFile());
    }

    TNotaroApplication application(argc, argv); // takes Qt's own options out of argv
    const QString startFile = StartFileFromArguments(ArgumentsAsGiven(argc, argv));
    if (!startFile.isEmpty()) {
        PreloadFile(startFile);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Brenntal Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Notaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NOTARO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("notaro"));
    QApplication::setWindowIcon(NotaroIcon(QStringLiteral("notaro")));

    // Qt's own texts (buttons of message boxes, file dialogs, edit menus) in the language of the interface.
    const QLocale uiLocale = TTranslation::UiLocale();
    QLocale::setDefault(uiLocale);
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_") + uiLocale.name().section(u'_', 0, 0),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }

    // The library's hourglass (a blocking update check) is its own counter; it shows Qt's override cursor. The
    // events are let through once so that the cursor is on screen before the work blocks.
    WaitCursor().SetHooks(
        [] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [] { QApplication::restoreOverrideCursor(); });

    TMainForm mainForm(startFile);
    mainForm.SetUpdateCheck([] { CheckForUpdate(Notaro5UpdateLocation); });
    if (created) {
        created(mainForm);
    }
    mainForm.show();
    return QApplication::exec();
}
