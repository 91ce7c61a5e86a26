// Times the subjects view on a school of 6,000 pupils (48 classes of 125, 12 courses each, every pupil taking the
// same twelve subjects) in the real main window and prints the median of each step against its target:
//
//   subjects_bench [RUNS]
//
// Steps: F10 from the welcome view until the subject list, built over all 72,000 courses, and the marks of its
// first subject have been painted (target 150 ms); the next subject, taken by all 6,000 pupils, until its marks
// grid has been painted (50 ms); grouping that grid by "Klasse" until it has been painted (50 ms). Run by
// bench/subjects.sh under Xvfb; it runs on any Qt platform.
#include "PaintWatch.h"
#include "SampleSchool.h"

#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "shell/MainForm.h"
#include "ui/StorageModule.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/common/HeaderStrip.h"
#include "views/subjects/FaecherFaecherMatrixFrame.h"
#include "views/subjects/FaecherView.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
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
    QAction* f10 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtFaecher"));
    QAction* f5 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtWillkommen"));
    const std::vector<TPaintWatch::TTarget> listAndMarks = {{QStringLiteral("grdFaecherView"), true},
                                                            {QStringLiteral("grdLeistungen"), true}};

    std::vector<double> showView;
    for (int run = 0; run < runs + 1; ++run) {
        const double ms = Time(watch, listAndMarks, [f10] { f10->trigger(); });
        if (run > 0) { // the first one warms caches of fonts and styles
            showView.push_back(ms);
        }
        f5->trigger();
        Settle();
    }

    f10->trigger();
    Settle();
    TFaecherFaecherMatrixFrame& matrix = *form.ViewAs<TFaecherView>()->FaecherMatrixFrame();
    TNotaroGrid& marks = *matrix.LeistungenGrid();
    const int klasse = matrix.FachLeistungenFrame()->ColumnOf(TFachLeistungenFrame::fKlasse);
    std::printf("platform %s, subjects %d, rows of a subject %d\n", qPrintable(QGuiApplication::platformName()),
                matrix.Grid()->RecordCount(), marks.RecordCount());

    const int steps = std::max(runs * 2, 24);
    std::vector<double> nextFach;
    std::vector<double> grouping;
    for (int i = 0; i < steps; ++i) {
        if (matrix.Grid()->FocusedRecordIndex() == matrix.Grid()->RecordCount() - 1) {
            matrix.Header()->btnFirst->click();
            Settle();
        }
        nextFach.push_back(Time(watch, listAndMarks, [&matrix] { matrix.Header()->btnNext->click(); }));
        Settle();
        grouping.push_back(
            Time(watch, {{QStringLiteral("grdLeistungen"), true}}, [&marks, klasse] { marks.GroupBy(klasse); }));
        marks.Ungroup(klasse);
        Settle();
    }

    Report("F10 until list and marks painted", showView, 150);
    Report("next subject (6,000 rows) painted", nextFach, 50);
    Report("grouped by Klasse, painted", grouping, 50);
    NotaroDatei->Geaendert = false; // nothing to ask when the window goes
    return 0;
}
