// The interface thread while marks are entered at 10 a second with crash recovery on, in the real main window:
//
//   recovery_bench FILE [SECONDS]
//
// A mark is entered every 100 ms through the document (the edit every view ends in); a probe timer asks the
// event loop every millisecond, and the longest gap between two of its turns is the longest pause the teacher
// could feel. The same typing runs once with recovery writing (two seconds of quiet, at most ten seconds after
// the first unsaved change; the typing never pauses, so the copy follows the ten-second rule) and once with
// the copy never due, as the baseline. Also the time each copy took to serialise on the interface thread, and
// what a copy is directly, ten times over. Run by bench/recovery.sh.
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "persistence/Stream.h"
#include "shell/MainForm.h"
#include "shell/Recovery.h"
#include "ui/StorageModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace std::chrono_literals;

double Ms(std::chrono::nanoseconds time) {
    return static_cast<double>(time.count()) / 1e6;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TRun {
    double LongestGapMs = 0;
    double MedianGapMs = 0;
    double P99GapMs = 0;
    int GapsOver16 = 0;
    int Writes = 0;
    std::vector<double> SnapshotMs;
    std::vector<double> SliceMs;
};

// Enters a mark every 100 ms for `seconds` while probing the event loop.
TRun Type(TMainForm& form, int seconds) {
    TRun run;
    const int writesBefore = form.Recovery()->WritesDone();
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    std::vector<double> gaps;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(static_cast<double>(now - last) / 1e6);
        last = now;
    });
    int entered = 0;
    int lastWrites = writesBefore;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        // Through the edit path, as every grid enters a mark; pupils all over the school, each mark a change.
        TSchueler* schueler = NotaroDatei->Schueler.Items((entered * 7919) % NotaroDatei->Schueler.Count());
        TKurs* kurs = schueler->Kurse.Items(0);
        const std::int32_t a = NotaroDatei->Noten.Items(0)->ID;
        const std::int32_t b = NotaroDatei->Noten.Items(1)->ID;
        Bearbeitung().SetzeKurs(*schueler, *kurs, TFeld::Note1, kurs->Note1 == a ? b : a);
        ++entered;
        if (form.Recovery()->WritesDone() != lastWrites) {
            lastWrites = form.Recovery()->WritesDone();
        }
    });
    std::vector<double> snapshots;
    QTimer watch;
    int seenWrites = form.Recovery()->WritesDone();
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form.Recovery()->WritesDone() != seenWrites) {
            seenWrites = form.Recovery()->WritesDone();
            snapshots.push_back(Ms(form.Recovery()->LastSnapshotTime()));
            for (const auto slice : form.Recovery()->Slices()) {
                run.SliceMs.push_back(Ms(slice));
            }
        }
    });
    probe.start(1);
    keys.start(100);
    watch.start(50);
    last = clock.nsecsElapsed();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    keys.stop();
    watch.stop();
    form.Recovery()->WaitForWrite();
    run.LongestGapMs = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    run.MedianGapMs = Median(gaps);
    std::sort(gaps.begin(), gaps.end());
    run.P99GapMs = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    run.GapsOver16 = static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 16; }));
    run.Writes = form.Recovery()->WritesDone() - writesBefore;
    run.SnapshotMs = snapshots;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("Aufruf: recovery_bench DATEI [SEKUNDEN]\n", stderr);
        return 64;
    }
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.path() + QStringLiteral("/state")));
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + QStringLiteral("/user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.path() + QStringLiteral("/system"));
    TStorageModule storage;

    TMainForm form(QFile::decodeName(argv[1]));
    form.show();
    QTest::qWait(200);
    std::printf("pupils %d\n", NotaroDatei->Schueler.Count());

    // Direct: the whole document serialised in one go, as a save does it; the copy takes it in slices.
    std::vector<double> direct;
    std::size_t bytes = 0;
    for (int i = 0; i < 11; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool changed = NotaroDatei->Geaendert;
        TMemoryStream memory;
        NotaroDatei->SaveToStream(memory, 256 * 1024);
        NotaroDatei->Geaendert = changed;
        direct.push_back(Ms(std::chrono::steady_clock::now() - start));
        bytes = memory.Bytes().size();
    }
    std::printf("document_bytes %zu\n", bytes);
    std::printf("serialise_ms_median %.2f\n", Median(direct));
    std::printf("serialise_ms_max %.2f\n", *std::max_element(direct.begin(), direct.end()));

    form.Recovery()->SetDelays(std::chrono::hours(1), std::chrono::hours(1), 100ms);
    const TRun baseline = Type(form, seconds);
    form.Recovery()->Discard();
    form.Recovery()->SetDelays(2000ms, 10000ms, 100ms);
    const TRun on = Type(form, seconds);

    std::printf("typing_seconds %d (10 marks a second)\n", seconds);
    std::printf("recovery_writes %d\n", on.Writes);
    std::printf("copies_per_minute %.1f\n", on.Writes * 60.0 / seconds);
    std::printf("snapshot_ms_median %.2f\n", Median(on.SnapshotMs));
    std::printf("snapshot_ms_max %.2f\n",
                on.SnapshotMs.empty() ? 0.0 : *std::max_element(on.SnapshotMs.begin(), on.SnapshotMs.end()));
    std::printf("slices_per_copy %.1f\n", on.Writes > 0 ? static_cast<double>(on.SliceMs.size()) / on.Writes : 0.0);
    std::printf("slice_ms_median %.2f\n", Median(on.SliceMs));
    std::printf("slice_ms_max %.2f\n",
                on.SliceMs.empty() ? 0.0 : *std::max_element(on.SliceMs.begin(), on.SliceMs.end()));
    std::printf("longest_pause_ms_recovery_on %.2f\n", on.LongestGapMs);
    std::printf("median_gap_ms_recovery_on %.2f\n", on.MedianGapMs);
    std::printf("p99_gap_ms_recovery_on %.2f\n", on.P99GapMs);
    std::printf("pauses_over_16ms_recovery_on %d\n", on.GapsOver16);
    std::printf("longest_pause_ms_recovery_off %.2f\n", baseline.LongestGapMs);
    std::printf("p99_gap_ms_recovery_off %.2f\n", baseline.P99GapMs);
    std::printf("pauses_over_16ms_recovery_off %d\n", baseline.GapsOver16);
    std::printf("target_longest_pause_ms %d\n", NotaroDatei->Schueler.Count() <= 6000 ? 16 : 100);
    std::printf("target_copies_per_minute 6\n");
    form.Recovery()->Discard();
    NotaroDatei->Geaendert = false;
    return 0;
}
