/*
 * Shows a modal progress window while work runs on a jthread, and lets the user cancel it. Run
 * starts the worker, which, when it ends normally or by exception, queues WorkDone onto the
 * dialog's thread. Before that, reject only requests a stop and waits; once FDone is set, reject
 * closes the window. Leaving the inner scope joins the worker before the captured exception is
 * rethrown or the cancel is reported.
 */
#include "UpdateProgress.h"

#include "ui/Translation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <thread>

TUpdateProgressDlg::TUpdateProgressDlg(QWidget* parent) : TCentredDialog(parent) {
    setObjectName(QStringLiteral("UpdateProgressDlg"));
    setWindowTitle(QStringLiteral("Notaro"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblText = new QLabel(N_("Suche nach Aktualisierungen …"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("Fortschritt"));
    bar->setRange(0, 0); // how long it takes is not known
    bar->setTextVisible(false);
    btnAbbrechen = new QPushButton(N_("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    connect(btnAbbrechen, &QPushButton::clicked, this, &TUpdateProgressDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    TranslateForm(this);
}

void TUpdateProgressDlg::reject() {
    // After the work has ended, a reject closes the window as usual.
    if (FDone) {
        TCentredDialog::reject();
        return;
    }
    // Repeated clicks or Escape presses after the first change nothing more.
    if (!FCancelled) {
        FCancelled = true;
        FStop.request_stop(); // a transfer ends within about a second; the window closes when it has
        btnAbbrechen->setEnabled(false);
        lblText->setText(Translate("Die Suche wird abgebrochen …"));
    }
}

void TUpdateProgressDlg::WorkDone() {
    FDone = true;
    if (FCancelled) {
        // A cancelled run closes through reject; Run reads FCancelled, not exec's result.
        TCentredDialog::reject();
    } else {
        accept();
    }
}

bool TUpdateProgressDlg::Run(const std::function<void(std::stop_token)>& work) {
    TUpdateProgressDlg dialog(QApplication::activeWindow());
    std::exception_ptr error;
    {
        // Only the stop token is captured by value; dialog, work and error live in Run's frame,
        // which outlives the thread because the jthread joins at the closing brace.
        const std::jthread worker([&dialog, &work, &error, stop = dialog.FStop.get_token()] {
            try {
                work(stop);
            } catch (...) {
                error = std::current_exception();
            }
            // Queued, so WorkDone runs on the dialog's thread inside exec, never on the worker.
            QMetaObject::invokeMethod(
                &dialog, [&dialog] { dialog.WorkDone(); }, Qt::QueuedConnection);
        });
        dialog.exec(); // returns only once the work has ended
    }
    // A cancel wins over an exception: an error raised by the stopped work is dropped.
    if (dialog.FCancelled) {
        return false;
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return true;
}
