// Build step: renders the program's SVG icon as a square PNG of one size, for desktops that take bitmaps from the
// icon theme.
//   notaro-icon-png IN.svg SIZE OUT.png
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("Aufruf: notaro-icon-png EIN.svg GRÖSSE AUS.png\n", stderr);
        return 64;
    }
    int size = 0;
    try {
        size = std::stoi(argv[2]);
    } catch (const std::exception&) {
        size = 0;
    }
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "Ungültige Größe: %s\n", argv[2]);
        return 64;
    }
    QImageReader reader(QFile::decodeName(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "%s kann nicht gelesen werden: %s\n", argv[1], qPrintable(reader.errorString()));
        return 2;
    }
    QImageWriter writer(QFile::decodeName(argv[3]), "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden: %s\n", argv[3], qPrintable(writer.errorString()));
        return 2;
    }
    return 0;
}
