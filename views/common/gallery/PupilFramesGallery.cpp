// A window for looking at the pupil frames: the marks grid and the report-card details of one pupil of a data
// file, on two pages as the pupils view shows them. Not installed.
//
//     pupil_frames_gallery DATEI [SCHUELER] [--details]
//
// SCHUELER is the pupil's index in the file (0 when left out); --details opens the second page.
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/common/SchuelerZeugnisdetailsFrame.h"

#include "model/NotaroDatei.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool details = arguments.removeAll(QStringLiteral("--details")) > 0;
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "Aufruf: pupil_frames_gallery DATEI [SCHUELER] [--details]\n";
        return 64;
    }
    CreateNotaroDatei();
    try {
        NotaroDatei->LoadFromFile(arguments[0].toStdString());
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 2;
    }
    const int index = arguments.size() > 1 ? arguments[1].toInt() : 0;
    TSchueler* schueler =
        index >= 0 && index < NotaroDatei->Schueler.Count() ? NotaroDatei->Schueler.Items(index) : nullptr;
    int result = 0;
    {
        QTabWidget pages;
        pages.setWindowTitle(QStringLiteral("Notaro – Schülerrahmen"));
        auto* marks = new TSchuelerLeistungenFrame(&pages);
        pages.addTab(marks, QStringLiteral(" Leistungen "));
        auto* further = new QWidget(&pages);
        auto* layout = new QHBoxLayout(further);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* detailsFrame = new TSchuelerZeugnisdetailsFrame(further);
        detailsFrame->setFixedWidth(201);
        layout->addWidget(detailsFrame);
        layout->addStretch(1);
        pages.addTab(further, QStringLiteral(" Weitere Daten"));

        marks->Init();
        detailsFrame->Init();
        marks->SetSchueler(schueler);
        detailsFrame->SetSchueler(schueler);
        pages.setCurrentIndex(details ? 1 : 0);
        pages.resize(1240, 520);
        pages.show();
        (details ? static_cast<QWidget*>(detailsFrame) : marks)->setFocus();
        result = QApplication::exec();
        marks->Done();
        detailsFrame->Done();
    }
    FreeNotaroDatei();
    return result;
}
