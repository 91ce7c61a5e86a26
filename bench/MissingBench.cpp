// Times the list of missing marks on a school of 6,000 pupils (48 classes of 125, 12 courses each) with 20,000
// marks missing, in the real main window, and prints the median of each step against its target:
//
//   missing_bench [RUNS]
//
// Steps: F6 from the welcome view until the list's rows have been painted (target 150 ms); Enter on a mark of the
// list until the class–subject matrix of the pupil's class has painted the subject's marks with the keyboard in
// the mark's cell (100 ms). Run by bench/missing.sh under Xvfb; it runs on any Qt platform.
#include "PaintWatch.h"
#include "SampleSchool.h"

#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/OffeneNoten.h"
#include "shell/MainForm.h"
#include "ui/StorageModule.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/missing/FehlendeNotenView.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace {

constexpr int kFehlend = 20000;

// Clears marks of the shown columns, spread over the school, until `wanted` are missing.
void ClearMarks(TNotaroDatei& datei, int wanted) {
    int missing = datei.CountOffeneNoten();
    for (int spalte : {0, 5, 1, 6}) {
        for (int s = 0; s < datei.Schueler.Count() && missing < wanted; ++s) {
            TSchueler& schueler = *datei.Schueler.Items(s);
            for (int k = (s % 3); k < schueler.Kurse.Count() && missing < wanted; k += 3) {
                std::int32_t& note = schueler.Kurse.Items(k)->NoteAt(spalte);
                if (note != 0 && datei.VisibleCols[spalte].Visible) {
                    note = 0;
                    ++missing;
                }
            }
        }
    }
}

} // namespace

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
        ClearMarks(datei, kFehlend);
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
    std::printf("classes %d, pupils %d, courses %d, missing marks %d\n", NotaroDatei->Klassen.Count(),
                NotaroDatei->Schueler.Count(), NotaroDatei->CountKurse(), NotaroDatei->CountOffeneNoten());

    TPaintWatch watch;
    application.installEventFilter(&watch);
    QAction* f6 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtFehlendeNoten"));
    QAction* f5 = form.findChild<QAction*>(QStringLiteral("cmdAnsichtWillkommen"));

    std::vector<double> showList;
    for (int run = 0; run < runs + 1; ++run) {
        const double ms = Time(watch, {{QStringLiteral("grdFehlendeNoten"), true}}, [f6] { f6->trigger(); });
        if (run > 0) { // the first one warms caches of fonts and styles
            showList.push_back(ms);
        }
        f5->trigger();
        Settle();
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    Report("F6 until the list is painted", showList, 150);

    std::vector<double> jumps;
    int landed = 0;
    for (int run = 0; run < runs + 1; ++run) {
        f6->trigger();
        Settle();
        TFehlendeNotenView& list = *form.ViewAs<TFehlendeNotenView>();
        const int count = list.Grid()->RecordCount();
        const int record = list.Grid()->ViewModel()->RecordAtRank((run * 7919) % count);
        list.Grid()->SetFocusedRecordIndex(record);
        const TOffeneNote note = list.FehlendeNoten()[static_cast<std::size_t>(record)].Note;
        Settle();
        const double ms = Time(watch, {{QStringLiteral("grdLeistungen"), true}}, [&list] { list.NoteWaehlen(); });
        if (run > 0) {
            jumps.push_back(ms);
        }
        // Where the keyboard is: the mark's cell in the class–subject matrix.
        if (TKlassenView* klassen = form.ViewAs<TKlassenView>()) {
            const TFachLeistungenFrame& marks = *klassen->FaecherMatrixFrame()->FachLeistungenFrame();
            const int row = marks.Grid()->FocusedRecordIndex();
            // The keyboard focus itself needs an active window, which a bare X server without a window manager
            // does not give: the grid's own focus is checked.
            landed += static_cast<int>(row >= 0 && marks.Leistung(row).Kurs == note.Kurs &&
                                       marks.Grid()->FocusedColumn() ==
                                           marks.ColumnOf(static_cast<TFachLeistungenFrame::TFeld>(
                                               TFachLeistungenFrame::fNote1 + note.Spalte)));
        }
        f5->trigger();
        Settle();
    }
    std::printf("jumps that landed in the class–subject matrix on the mark's cell: %d of %d\n", landed, runs + 1);
    Report("Enter until the mark's cell is painted", jumps, 100);
    NotaroDatei->Geaendert = false; // nothing to ask when the window goes
    return 0;
}
