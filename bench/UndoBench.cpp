// Times undo and redo on a school of 6,000 pupils (48 classes of 125, 12 courses each) in the real main window:
//
//   undo_bench [STEPS]
//
// Types STEPS marks (default 10,000) through the edit path into courses spread over the whole school, with the
// pupils view shown, then undoes every one of them with the Rückgängig command and redoes them all. Each undo
// and redo is timed until the window has handled its events and painted: the edit taken back, the pupil shown
// and the cell focused. Prints median and maximum against the target of 16 ms. Run by bench/undo.sh under Xvfb.
#include "PaintWatch.h"
#include "SampleSchool.h"

#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "shell/MainForm.h"
#include "ui/StorageModule.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>
#include <string>

namespace {

void Print(const char* step, std::vector<double> times, double target) {
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[times.size() * 99 / 100];
    std::printf("%-34s median %7.3f ms  p99 %7.3f ms  max %7.3f ms  (target %.0f ms each, n=%zu)\n", step, median, p99,
                times.back(), target, times.size());
}

// Triggers `command` `steps` times, each until the window has handled everything it caused.
std::vector<double> TimeEach(QAction* command, int steps) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(steps));
    QElapsedTimer timer;
    for (int i = 0; i < steps; ++i) {
        timer.start();
        command->trigger();
        QApplication::processEvents(); // layout and paint of what the undo brought into sight
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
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
    form.findChild<QAction*>(QStringLiteral("cmdAnsichtSchueler"))->trigger();
    Settle();
    std::printf("platform %s; pupils %d, courses %d\n", qPrintable(QGuiApplication::platformName()),
                NotaroDatei->Schueler.Count(), NotaroDatei->CountKurse());

    // Marks into courses all over the school, as an evening of typing in any view would leave them.
    std::mt19937 random(7);
    const int pupils = NotaroDatei->Schueler.Count();
    QElapsedTimer typing;
    typing.start();
    for (int i = 0; i < steps; ++i) {
        TSchueler& schueler = *NotaroDatei->Schueler.Items(static_cast<int>(random() % pupils));
        TKurs& kurs = *schueler.Kurse.Items(static_cast<int>(random() % schueler.Kurse.Count()));
        const auto feld = static_cast<TFeld>(random() % 7);
        const std::int32_t old = kurs.NoteAt(static_cast<int>(feld));
        Bearbeitung().SetzeKurs(schueler, kurs, feld, old == 1 ? 2 : 1);
    }
    std::printf("%d edits kept: %zu (%.1f ms in all)\n", steps, Bearbeitung().Anzahl(),
                static_cast<double>(typing.nsecsElapsed()) / 1e6);
    Settle();

    QAction* undo = form.RueckgaengigCommand();
    QAction* redo = form.WiederherstellenCommand();
    Print("undo, pupil and cell shown", TimeEach(undo, steps), 16);
    Print("redo, pupil and cell shown", TimeEach(redo, steps), 16);
    NotaroDatei->Geaendert = false; // nothing to ask when the window goes
    return 0;
}
