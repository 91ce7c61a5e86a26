#pragma once

#include <QString>
#include <QStringList>

// Hands a file to the system: a program is started with its parameters, each one a separate argument that no
// shell ever splits or interprets; any other file is opened with the desktop's default application for it.
class TTolvaneFileLauncher {
public:
    explicit TTolvaneFileLauncher(QString fileName) : FFileName(std::move(fileName)) {}

    const QString& FileName() const { return FFileName; }
    const QStringList& Parameters() const { return FParameters; }
    void SetParameters(QStringList parameters) { FParameters = std::move(parameters); }
    // The folder a started program begins in; empty: the current folder.
    const QString& WorkingFolder() const { return FWorkingFolder; }
    void SetWorkingFolder(QString folder) { FWorkingFolder = std::move(folder); }

    // Whether the system accepted the request: the program runs, or the desktop took the file. A file that does
    // not exist is never handed on, and a program is never looked up on the search path.
    bool Execute() const;

private:
    QString FFileName;
    QStringList FParameters;
    QString FWorkingFolder;
};
