#pragma once

#include <QApplication>

// The program's application object. An error that escapes an event handler (a paint, a key, a timer) ends up
// here instead of ending the program: it is shown in the default error box and the program goes on. Commands
// catch their own errors before they reach Qt (see ui/Command.h); this is the net below them.
class TNotaroApplication : public QApplication {
    Q_OBJECT

public:
    TNotaroApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
