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

// A machine-wide value, read only: the string `name` of the application's machine-wide settings below
// "Brenntal Software". Empty when no settings hold the value. The first settings that hold it win, in this order:
//   1. the program's own installation, where the build installs them relative to the program (by default
//      "<program folder>/../etc/xdg/Brenntal Software/<application>.conf"), so that an installation under any
//      prefix, or staged under DESTDIR, shows its own version;
//   2. each folder of XDG_CONFIG_DIRS, in its order: "<folder>/Brenntal Software/<application>.conf";
//   3. the system's settings through QSettings' system scope (on Linux /etc/xdg, on Windows the registry).
QString ReadMachineSetting(const QString& application, const QString& name);
// The same, with the program's folder given (tests).
QString ReadMachineSetting(const QString& application, const QString& name, const QString& programFolder);

// The folder of the running program file.
QString RunningProgramFolder();
