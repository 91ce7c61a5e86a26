// Build step: turns the manual (Markdown) into Notaro.pdf, which the program opens from its own folder.
//   notaro-manual IN.md OUT.pdf
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

// Reads the Markdown file named by the first argument as UTF-8 and lays it out in a QTextDocument
// with a 10.5-point default font. It then prints the document into the PDF named by the second
// argument, on A4 portrait pages with 20 mm margins left and right and 18 mm at top and bottom.
// The platform is set to offscreen before the application object exists, so the step needs no
// display. It returns 64 for a wrong argument count and 2 when the input cannot be opened.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("Aufruf: notaro-manual EIN.md AUS.pdf\n", stderr);
        return 64;
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s kann nicht gelesen werden.\n", argv[1]);
        return 2;
    }
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(in.readAll()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);

    QPdfWriter pdf(QFile::decodeName(argv[2]));
    pdf.setTitle(QStringLiteral("Notaro 5 – Handbuch"));
    pdf.setCreator(QStringLiteral("Notaro"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                  QPageLayout::Millimeter));
    document.print(&pdf);
    return 0;
}
