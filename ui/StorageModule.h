#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The per-user settings storage in which windows and grids keep their layout between runs: one section per
// owner, values by property path ("grdSchuelerViewVorname.Width"). Backed by QSettings in its native format,
// organisation "Brenntal Software", application "Notaro 5" (on Linux ~/.config/Brenntal Software/Notaro 5.conf).
// One instance per process, created at start before the main window.
class TStorageModule {
public:
    TStorageModule();
    ~TStorageModule();
    TStorageModule(const TStorageModule&) = delete;
    TStorageModule& operator=(const TStorageModule&) = delete;

    // The process-wide instance, or none before it was created.
    static TStorageModule* Instance();

    QVariant ReadValue(const QString& section, const QString& path, const QVariant& fallback = {}) const;
    bool Contains(const QString& section, const QString& path) const;
    void WriteValue(const QString& section, const QString& path, const QVariant& value);
    void RemoveValue(const QString& section, const QString& path);

    // Writes pending values to their file; raises Exception with a German message when that fails.
    void Flush();
    // Reports a storage that cannot be read (Exception), so that the caller can show it.
    void CheckReadable() const;

private:
    std::unique_ptr<QSettings> FSettings;
};

// A machine-wide value, read only: the string `name` of the application's machine-wide key below
// "Brenntal Software" (on Linux in the XDG configuration folders, e.g. /etc/xdg/Brenntal Software/Notaro 5.conf).
// Empty when the key or value is missing.
QString ReadMachineSetting(const QString& application, const QString& name);
