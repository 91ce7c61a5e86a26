/*
 * Keeps a list of path, getter and setter triples and moves their values to and from one section
 * of the settings storage. AddProperty builds the getter and setter from a Qt property, and Add
 * takes them ready-made. Load and Save get the storage through TStorageModule::Instance and do
 * their work inside RunCommand.
 */
#include "PropertySaver.h"

#include "Command.h"
#include "StorageModule.h"

#include <QPointer>

TPropertySaver::TPropertySaver(const QString& section, QObject* owner) : QObject(owner), FSection(section) {
    setObjectName(QStringLiteral("PropertySaver"));
}

void TPropertySaver::Add(const QString& path, TGetter get, TSetter set) {
    FKept.push_back({path, std::move(get), std::move(set)});
}

void TPropertySaver::AddProperty(QObject* component, const char* property) {
    // The closures hold a QPointer: once the component is deleted, the getter gives an invalid
    // QVariant and the setter does nothing.
    const QPointer<QObject> target(component);
    const QByteArray name(property);
    Add(
        component->objectName() + u'.' + QString::fromLatin1(name),
        [target, name] { return target ? target->property(name.constData()) : QVariant(); },
        [target, name](const QVariant& value) {
            if (target) {
                target->setProperty(name.constData(), value);
            }
        });
}

QStringList TPropertySaver::Paths() const {
    QStringList paths;
    for (const TKept& kept : FKept) {
        paths << kept.Path;
    }
    return paths;
}

void TPropertySaver::Load() {
    TStorageModule* storage = TStorageModule::Instance();
    if (storage == nullptr) {
        return;
    }
    RunCommand([&] {
        // Checked before any value is applied, so a storage that cannot be read raises before
        // anything changes.
        storage->CheckReadable();
        for (const TKept& kept : FKept) {
            // Paths the storage does not hold are skipped, so they are not set to an invalid
            // QVariant.
            if (storage->Contains(FSection, kept.Path)) {
                kept.Set(storage->ReadValue(FSection, kept.Path));
            }
        }
    });
}

void TPropertySaver::Save() {
    TStorageModule* storage = TStorageModule::Instance();
    if (storage == nullptr) {
        return;
    }
    RunCommand([&] {
        for (const TKept& kept : FKept) {
            storage->WriteValue(FSection, kept.Path, kept.Get());
        }
        // Raises when the file cannot be written, after all values were handed over.
        storage->Flush();
    });
}
