#pragma once

// What the view benchmarks share: waiting until chosen widgets have been painted, and the medians they print.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using TSteadyClock = std::chrono::steady_clock;

// Notes which of the awaited widgets have been painted since the last Reset: a widget counts when it, or (for a
// grid) its rows' viewport, lies inside a widget of the awaited name.
class TPaintWatch : public QObject {
public:
    struct TTarget {
        QString Name;
        bool RowsOnly = false; // only the viewport that shows a grid's rows
    };

    void Reset(std::vector<TTarget> targets) {
        FTargets = std::move(targets);
        FPainted.assign(FTargets.size(), false);
    }
    bool Done() const {
        return std::all_of(FPainted.begin(), FPainted.end(), [](bool p) { return p; });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        for (std::size_t i = 0; i < FTargets.size(); ++i) {
            if (FTargets[i].RowsOnly && watched->objectName() != QLatin1String("qt_scrollarea_viewport")) {
                continue;
            }
            for (const QObject* up = watched; up != nullptr; up = up->parent()) {
                if (up->objectName() == FTargets[i].Name) {
                    FPainted[i] = true;
                    break;
                }
            }
        }
        return false;
    }

private:
    std::vector<TTarget> FTargets;
    std::vector<bool> FPainted;
};

// Milliseconds from `act` until every target has been painted.
inline double Time(TPaintWatch& watch, std::vector<TPaintWatch::TTarget> targets, const std::function<void()>& act) {
    watch.Reset(std::move(targets));
    const TSteadyClock::time_point start = TSteadyClock::now();
    act();
    QElapsedTimer guard;
    guard.start();
    while (!watch.Done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (guard.elapsed() > 10000) {
            std::fprintf(stderr, "nothing painted within 10 s\n");
            std::exit(1);
        }
    }
    return std::chrono::duration<double, std::milli>(TSteadyClock::now() - start).count();
}

inline void Settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void Report(const char* step, const std::vector<double>& times, double target) {
    const double median = Median(times);
    std::printf("%-34s median %7.1f ms  (min %6.1f, max %6.1f, %zu runs)  target %.0f ms  %s\n", step, median,
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                times.size(), target, median <= target ? "ok" : "MISSED");
    std::fflush(stdout);
}
