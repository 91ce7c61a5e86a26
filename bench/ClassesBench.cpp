// Times the classes view on a school of 6,000 pupils (48 classes of 125, 12 courses each) in the real main
// window and prints the median of each step against its target:
//
//   classes_bench [RUNS]
//
// Steps: F8 from the welcome view until the class list has been painted (target 150 ms); the next class in the
// class list until the list has been painted again, with the pupil list and the subject list of the new class
// rebuilt and its first pupil and first subject shown (30 ms), and the same with the pupil matrix on screen until
// its lists have been painted (30 ms); the next subject in the class–subject matrix
// until its marks have been painted (30 ms); the next pupil in the class–pupil matrix until the pupil's marks
// have been painted (30 ms). Run by bench/classes.sh under Xvfb; it runs on any Qt platform.
#include "PaintWatch.h"
#include "SampleSchool.h"

#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "shell/MainForm.h"
#include "ui/StorageModule.h"
#include "views/classes/KlassenAuswahlFrame.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenSchuelerMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/HeaderStrip.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <string>

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + QStringLiteral("/user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.path() + QStringLiteral("/system"));
    TStorageModule storage;

    const std::string file = (folder.path() + QStringLiteral("/Gesamtschule.ntz")).toStdString();
    {
        TNotaroDatei datei;
        TSampleOptions options;
        options.Klassen = 48;
        options.SchuelerProKlasse = 125;
        options.KurseProSchueler = 12;
        options.Seed = 3;
        FillSampleSchool(datei, options);
        datei.Dateiname = file;
        datei.SaveToFile();
    }

    TMainForm form(QString::fromStdString(file));
    form.resize(1060, 720);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    Settle();
    std::printf("classes %d, pupils %d, courses %d\n", NotaroDatei->Klassen.Count(), NotaroDatei->Schueler.Count(),
                NotaroDatei->CountKurse());

    TPaintWatch watch;
    application.installEventFilter(&watch);
    QAction* f8 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtKlassen"));
    QAction* f5 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtWillkommen"));

    std::vector<double> showView;
    for (int run = 0; run < runs + 1; ++run) {
        const double ms = Time(watch, {{QStringLiteral("grdKlassenView"), true}}, [f8] { f8->trigger(); });
        if (run > 0) { // the first one warms caches of fonts and styles
            showView.push_back(ms);
        }
        f5->trigger();
        Settle();
    }

    f8->trigger();
    Settle();
    TKlassenView* view = form.ViewAs<TKlassenView>();
    TNotaroGrid& klassen = *view->AuswahlFrame()->Grid();
    const int steps = std::max(runs * 2, 40);
    std::vector<double> nextKlasse;
    for (int i = 0; i < steps; ++i) {
        const int record = (klassen.FocusedRecordIndex() + 1) % klassen.RecordCount();
        nextKlasse.push_back(Time(watch, {{QStringLiteral("grdKlassenView"), true}},
                                  [&klassen, record] { klassen.SetFocusedRecordIndex(record); }));
    }

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    Report("F8 until the class list is painted", showView, 150);
    Report("next class, lists rebuilt", nextKlasse, 30);

    view->PageControl()->setCurrentWidget(view->SchuelerMatrix());
    Settle();
    TKlassenSchuelerMatrixFrame& schueler = *view->SchuelerMatrixFrame();
    std::vector<double> nextSchueler;
    for (int i = 0; i < steps; ++i) {
        if (schueler.Grid()->FocusedRecordIndex() == schueler.Grid()->RecordCount() - 1) {
            schueler.Header()->btnFirst->click();
            Settle();
        }
        nextSchueler.push_back(
            Time(watch, {{QStringLiteral("grdLeistungen"), true}, {QStringLiteral("grdSchuelerView"), true}},
                 [&schueler] { schueler.Header()->btnNext->click(); }));
    }

    Report("next pupil, marks painted", nextSchueler, 30);

    // The same class change as above, but with the pupil matrix on screen, so that its lists are painted too.
    std::vector<double> nextKlasseShown;
    for (int i = 0; i < steps; ++i) {
        const int record = (klassen.FocusedRecordIndex() + 1) % klassen.RecordCount();
        nextKlasseShown.push_back(
            Time(watch, {{QStringLiteral("grdLeistungen"), true}, {QStringLiteral("grdSchuelerView"), true}},
                 [&klassen, record] { klassen.SetFocusedRecordIndex(record); }));
    }
    Report("next class, pupil matrix painted", nextKlasseShown, 30);

    view->PageControl()->setCurrentWidget(view->FaecherMatrix());
    Settle();
    TKlassenFaecherMatrixFrame& faecher = *view->FaecherMatrixFrame();
    std::vector<double> nextFach;
    for (int i = 0; i < steps; ++i) {
        if (faecher.Grid()->FocusedRecordIndex() == faecher.Grid()->RecordCount() - 1) {
            faecher.Header()->btnFirst->click();
            Settle();
        }
        nextFach.push_back(Time(watch,
                                {{QStringLiteral("grdLeistungen"), true}, {QStringLiteral("grdFaecherView"), true}},
                                [&faecher] { faecher.Header()->btnNext->click(); }));
    }

    Report("next subject, marks painted", nextFach, 30);
    NotaroDatei->Geaendert = false; // nothing to ask when the window goes
    return 0;
}
