/*
 * Only a file that exists is handed on: an executable regular file starts detached, and anything
 * else opens through the desktop.
 */
#include "TolvaneFileLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool TTolvaneFileLauncher::Execute() const {
    const QFileInfo file(FFileName);
    if (FFileName.isEmpty() || !file.exists()) {
        return false;
    }
    // A folder fails isFile, even with execute permission, so it goes to the desktop.
    if (file.isFile() && file.isExecutable()) {
        return QProcess::startDetached(file.absoluteFilePath(), FParameters, FWorkingFolder);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
