#include "StorageModule.h"

#include "persistence/Errors.h"

#include <QSettings>

namespace {
TStorageModule* gInstance = nullptr;
const QString kOrganisation = QStringLiteral("Brenntal Software");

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
    if (gInstance == this) {
        gInstance = nullptr;
    }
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
    if (FSettings->status() != QSettings::NoError) {
        throw Exception("Die Einstellungen können nicht gespeichert werden: " +
                        FSettings->fileName().toStdString());
    }
}

void TStorageModule::CheckReadable() const {
    if (FSettings->status() == QSettings::FormatError) {
        throw Exception("Die Einstellungen können nicht gelesen werden: " + FSettings->fileName().toStdString());
    }
}

QString ReadMachineSetting(const QString& application, const QString& name) {
    const QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, kOrganisation, application);
    return machine.value(name).toString();
}
