#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdlib>
#include <utility>

// For the start-up benchmark: ends the process as soon as the widget named `name` has been painted, so that the
// time from start to exit is the time until it was on the screen.
class TExitWhenPainted : public QObject {
public:
    explicit TExitWhenPainted(QString name) : FName(std::move(name)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == FName) {
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    QString FName;
};
