/*
 * Wraps one per-user QSettings whose keys are "section/path", and keeps a pointer to the single
 * instance so that other code reaches it through Instance. Flush and CheckReadable turn the
 * QSettings status into an Exception for the caller to show. The free functions find the running
 * program's folder and read machine-wide values from ini files in a list of folders, then fall
 * back to QSettings' system scope.
 */
#include "StorageModule.h"

#include "persistence/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <filesystem>
#include <system_error>

namespace {
TStorageModule* gInstance = nullptr;
const QString kOrganisation = QStringLiteral("Brenntal Software");

// QSettings treats '/' as a group separator, so each section is a group: "TMainForm" and
// "grdX.Width" give "TMainForm/grdX.Width".
QString Key(const QString& section, const QString& path) {
    return section + u'/' + path;
}
} // namespace

TStorageModule::TStorageModule()
    : FSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                                            QStringLiteral("Notaro 5"))) {
    if (gInstance != nullptr) {
        throw Exception("Eine zweite Instanz der Klasse \"TStorageModule\" ist nicht erlaubt.");
    }
    gInstance = this;
}

TStorageModule::~TStorageModule() {
    // The pointer is cleared only when it points to this instance.
    if (gInstance == this) {
        gInstance = nullptr;
    }
    // Values written without a later Flush still reach the file here.
    FSettings->sync();
}

TStorageModule* TStorageModule::Instance() {
    return gInstance;
}

QVariant TStorageModule::ReadValue(const QString& section, const QString& path, const QVariant& fallback) const {
    return FSettings->value(Key(section, path), fallback);
}

bool TStorageModule::Contains(const QString& section, const QString& path) const {
    return FSettings->contains(Key(section, path));
}

void TStorageModule::WriteValue(const QString& section, const QString& path, const QVariant& value) {
    FSettings->setValue(Key(section, path), value);
}

void TStorageModule::RemoveValue(const QString& section, const QString& path) {
    FSettings->remove(Key(section, path));
}

void TStorageModule::Flush() {
    FSettings->sync();
    // sync reports nothing itself; a status such as AccessError, read afterwards, raises with the
    // file name.
    if (FSettings->status() != QSettings::NoError) {
        throw Exception("Die Einstellungen können nicht gespeichert werden: " + FSettings->fileName().toStdString());
    }
}

void TStorageModule::CheckReadable() const {
    // Only FormatError is reported; other statuses pass here.
    if (FSettings->status() == QSettings::FormatError) {
        throw Exception("Die Einstellungen können nicht gelesen werden: " + FSettings->fileName().toStdString());
    }
}

QString RunningProgramFolder() {
    std::error_code error;
    // On Linux /proc/self/exe links to the running program; with an error_code read_symlink does
    // not throw, and on failure the folder comes from QCoreApplication, or is empty without one.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(self.string()))).absolutePath();
    }
    return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
}

QString ReadMachineSetting(const QString& application, const QString& name) {
    return ReadMachineSetting(application, name, RunningProgramFolder());
}

QString ReadMachineSetting(const QString& application, const QString& name, const QString& programFolder) {
    QStringList folders;
    if (!programFolder.isEmpty()) {
        folders.append(QDir(programFolder).filePath(QStringLiteral(NOTARO_MACHINE_SETTINGS_FROM_BIN)));
    }
    for (const QString& folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        folders.append(QDir(folder).filePath(kOrganisation));
    }
    for (const QString& folder : folders) {
        // cleanPath folds the ".." of the relative part: "/opt/n/bin/../etc/xdg/Brenntal
        // Software/A.conf" becomes "/opt/n/etc/xdg/Brenntal Software/A.conf".
        const QString file = QDir::cleanPath(QDir(folder).filePath(application + QStringLiteral(".conf")));
        if (!QFileInfo(file).isFile()) {
            continue;
        }
        const QSettings settings(file, QSettings::IniFormat);
        // A file that exists but lacks `name` passes on to the next folder.
        if (settings.contains(name)) {
            return settings.value(name).toString();
        }
    }
    const QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, kOrganisation, application);
    // Gives an empty string when the system scope has no value either.
    return machine.value(name).toString();
}
