#include "Icons.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

QIcon NotaroIcon(const QString& name) {
    // Menus, the welcome view and the toolbar show 16, 24 and 32 pixels, more on dense screens; the program's
    // own picture is also shown large.
    static const QList<int> kSizes{16, 24, 32, 48, 64};
    static const QList<int> kLargeSizes{16, 24, 32, 48, 64, 96};
    QIcon icon;
    for (const int size : name == QStringLiteral("notaro") ? kLargeSizes : kSizes) {
        const QResource pixels(QStringLiteral(":/notaro/%1-%2.argb").arg(name).arg(size));
        if (pixels.isValid() && pixels.size() == qint64(size) * size * 4) {
            // The resource's bytes live as long as the program; fromImage copies them into the pixmap.
            const QImage image(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied);
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}
