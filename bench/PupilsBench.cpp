// Times the pupils view on a school of 6,000 pupils (240 classes of 25, 12 courses each) in the real main
// window and prints the median of each step against its target:
//
//   pupils_bench [RUNS]
//
// Steps: F9 from the welcome view until the pupils list has been painted (target 150 ms); the next pupil on the
// report card until its marks have been painted (" Leistungen "), and until its remarks and report-card details
// have been painted (" Weitere Daten"), target 30 ms each. Every step binds all three frames to the new pupil,
// whichever page is shown. Run by bench/pupils.sh under Xvfb; it runs on any Qt platform.
#include "PaintWatch.h"
#include "SampleSchool.h"

#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "shell/MainForm.h"
#include "ui/StorageModule.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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
        options.Klassen = 240;
        options.SchuelerProKlasse = 25;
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
    std::printf("pupils %d, courses %d\n", NotaroDatei->Schueler.Count(), NotaroDatei->CountKurse());

    TPaintWatch watch;
    application.installEventFilter(&watch);
    QAction* f9 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtSchueler"));
    QAction* f5 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtWillkommen"));

    std::vector<double> showView;
    for (int run = 0; run < runs + 1; ++run) {
        const double ms = Time(watch, {{QStringLiteral("grdSchuelerView"), true}}, [f9] { f9->trigger(); });
        if (run > 0) { // the first one warms caches of fonts and styles
            showView.push_back(ms);
        }
        f5->trigger();
        Settle();
    }

    f9->trigger();
    Settle();
    TSchuelerView* view = form.ViewAs<TSchuelerView>();
    view->PageControl()->setCurrentWidget(view->Zeugnisdaten());
    TSchuelerZeugnisdatenFrame& frame = *view->ZeugnisdatenFrame();
    QToolButton* next = frame.findChild<QToolButton*>(QStringLiteral("btnNext"));
    frame.SetSchueler(NotaroDatei->Schueler.Items(NotaroDatei->Schueler.Count() / 2));
    Settle();

    const int steps = std::max(runs * 4, 40);
    std::vector<double> nextMarks;
    frame.PageControl()->setCurrentWidget(frame.Leistungen());
    Settle();
    for (int i = 0; i < steps; ++i) {
        nextMarks.push_back(
            Time(watch, {{QStringLiteral("grdLeistungen"), true}, {QStringLiteral("frmSchuelerZeugnisdaten"), false}},
                 [next] { next->click(); }));
    }
    std::vector<double> nextDetails;
    frame.PageControl()->setCurrentWidget(frame.Bemerkungen());
    Settle();
    for (int i = 0; i < steps; ++i) {
        nextDetails.push_back(Time(
            watch, {{QStringLiteral("grdBemerkungenView"), true}, {QStringLiteral("frmSchuelerZeugnisdetails"), false}},
            [next] { next->click(); }));
    }

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    Report("F9 until the list is painted", showView, 150);
    Report("next pupil, marks painted", nextMarks, 30);
    Report("next pupil, remarks+details painted", nextDetails, 30);
    NotaroDatei->Geaendert = false; // nothing to ask when the window goes
    return 0;
}
