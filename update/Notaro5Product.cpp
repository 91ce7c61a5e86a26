/*
 * Reads the installed version from the product's machine-wide settings.
 */
#include "Notaro5Product.h"

#include "ui/StorageModule.h"

std::string TNotaro5Product::InstalledVersion() {
    return ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion")).toStdString();
}
