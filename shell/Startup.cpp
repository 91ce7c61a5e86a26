#include "Startup.h"

#include "Application.h"
#include "MainForm.h"

#include "ui/StorageModule.h"
#include "ui/Translation.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>

#include <filesystem>
#include <system_error>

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
        return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

int RunNotaro(int argc, char** argv, const std::function<void(TMainForm&)>& created) {
    ReadBinFolder();
    SetupTranslation(ProgramFile(argc > 0 ? argv[0] : ""));

    TNotaroApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brenntal Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Notaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NOTARO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("notaro"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/notaro/notaro.svg")));

    // Qt's own texts (buttons of message boxes, file dialogs, edit menus) in the language of the interface.
    const QLocale uiLocale = TTranslation::UiLocale();
    QLocale::setDefault(uiLocale);
    QTranslator qtTexts;
    if (qtTexts.load(uiLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }

    const TStorageModule storage;
    TMainForm mainForm(StartFileFromArguments(QCoreApplication::arguments()));
    if (created) {
        created(mainForm);
    }
    mainForm.show();
    return QApplication::exec();
}
