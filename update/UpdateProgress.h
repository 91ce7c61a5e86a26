#pragma once

#include "ui/CentredDialog.h"

#include <functional>
#include <stop_token>

class QLabel;
class QPushButton;

// The small modal window shown while the update check runs on a thread of its own: the interface goes on
// repainting, and "Abbrechen" (or Escape, or closing the window) asks the work to stop. The window stays until
// the work has ended, so that nothing of it outlives the command.
class TUpdateProgressDlg : public TCentredDialog {
    Q_OBJECT

public:
    explicit TUpdateProgressDlg(QWidget* parent);

    // Runs `work` on a thread of its own while the window is shown over the active window. True when it ran to
    // its end (an exception of it then propagates here); false when the user cancelled, once it has ended.
    static bool Run(const std::function<void(std::stop_token)>& work);

    void reject() override; // Abbrechen, Escape, closing: asks the work to stop

private:
    void WorkDone();

    QLabel* lblText;
    QPushButton* btnAbbrechen;
    std::stop_source FStop;
    bool FDone = false;
    bool FCancelled = false;
};
