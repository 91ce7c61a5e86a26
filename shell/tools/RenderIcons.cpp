// Build step: renders the program's SVG pictures in the sizes the program shows them, as raw premultiplied
// ARGB32 pixels ("<name>-<size>.argb"). The program wraps them without decoding anything: no image reader, no
// image-format plugins at start.
//   notaro-render-icons OUT_FOLDER SIZES FILE.svg...   (SIZES like "16,24,32")
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 4) {
        std::fputs("Aufruf: notaro-render-icons AUSGABEORDNER GROESSEN BILD.svg...\n", stderr);
        return 64;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const QStringList sizes = QString::fromLatin1(argv[2]).split(u',');
    for (int i = 3; i < argc; ++i) {
        const QString source = QFile::decodeName(argv[i]);
        for (const QString& size : sizes) {
            QImageReader reader(source);
            reader.setScaledSize(QSize(size.toInt(), size.toInt()));
            const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QFile target(folder + u'/' + QFileInfo(source).completeBaseName() + u'-' + size + ".argb");
            if (image.isNull() || !target.open(QIODevice::WriteOnly) ||
                target.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
                    image.sizeInBytes()) {
                std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(reader.errorString()));
                return 2;
            }
        }
    }
    return 0;
}
