// A window for looking at the frames the views share: the marks grid and the report-card details of one pupil
// of a data file, on two pages as the pupils view shows them, and on a third the subject marks grid (all
// classes) of that pupil's first course. Not installed.
//
//     pupil_frames_gallery DATEI [SCHUELER] [--details | --fach]
//
// SCHUELER is the pupil's index in the file (0 when left out); --details opens the second page, --fach the third.
#include "views/common/FachLeistungenFrame.h"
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
    const bool fach = arguments.removeAll(QStringLiteral("--fach")) > 0;
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "Aufruf: pupil_frames_gallery DATEI [SCHUELER] [--details | --fach]\n";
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
        auto* subject = new TFaecherFachLeistungenFrame(&pages);
        pages.addTab(subject, QStringLiteral(" Fach "));

        marks->Init();
        detailsFrame->Init();
        marks->SetSchueler(schueler);
        detailsFrame->SetSchueler(schueler);
        subject->Init();
        if (schueler != nullptr && schueler->Kurse.Count() > 0) {
            const std::int32_t id = schueler->Kurse.Items(0)->ID;
            for (TSchueler* other : NotaroDatei->Schueler) {
                for (TKurs* kurs : other->Kurse) {
                    if (kurs->ID == id) {
                        subject->AddLeistung(other, kurs);
                    }
                }
            }
        }
        subject->RefreshLeistungen();
        pages.setCurrentIndex(fach ? 2 : (details ? 1 : 0));
        pages.resize(1240, 520);
        pages.show();
        (fach ? static_cast<QWidget*>(subject) : (details ? static_cast<QWidget*>(detailsFrame) : marks))->setFocus();
        result = QApplication::exec();
        marks->Done();
        detailsFrame->Done();
        subject->Done();
    }
    FreeNotaroDatei();
    return result;
}
