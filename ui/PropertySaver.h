#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// Keeps chosen values of a window or frame between runs in one section of the settings storage
// (TStorageModule). Each value has a path, component name + "." + property name ("grdSchuelerViewVorname.Width");
// the owner loads them after building its widgets and before its own creation code runs, and saves them when it
// goes away. A failure to read or write is shown in the default error box and stops neither the creation nor the
// close; the owner then keeps its designed layout. Without a settings storage nothing is loaded or saved.
class TPropertySaver : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString section READ Section WRITE SetSection)

public:
    using TGetter = std::function<QVariant()>;
    using TSetter = std::function<void(const QVariant&)>;

    TPropertySaver(const QString& section, QObject* owner);

    const QString& Section() const { return FSection; }
    void SetSection(const QString& section) { FSection = section; }

    // A kept value with its own way to read and apply it.
    void Add(const QString& path, TGetter get, TSetter set);
    // A Qt property of `component`, kept under the path objectName + "." + property.
    void AddProperty(QObject* component, const char* property);
    QStringList Paths() const;

    // Applies every value the storage holds for this section; values it does not hold are left as designed.
    void Load();
    // Writes every value to the storage and flushes it.
    void Save();

private:
    struct TKept {
        QString Path;
        TGetter Get;
        TSetter Set;
    };

    QString FSection;
    std::vector<TKept> FKept;
};
