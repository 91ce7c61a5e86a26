/*
 * Builds message texts from templates with %s and %d markers and shows them in a QMessageBox over
 * the active window. While a TMessageBoxRecorder is active, each box is first handed to the
 * recorder, which logs it and supplies the answer. The real box is then shown only when the
 * recorder's ShowsBoxes() is true. ShowError and ShowInformation fill a spec and go through the
 * same Show path.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QPushButton>

QString TMessageBoxSpec::Format(const QStringList& arguments) const {
    QString result;
    result.reserve(Text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // Only %s and %d are replaced, in order, one argument each: "%s: %d" with {"Datei", "3"}
        // gives "Datei: 3". A marker beyond the last argument, and any other %, stays as written.
        if (Text.at(i) == u'%' && i + 1 < Text.size() && (Text.at(i + 1) == u's' || Text.at(i + 1) == u'd') &&
            next < arguments.size()) {
            result += arguments.at(next++);
            ++i;
        } else {
            result += Text.at(i);
        }
    }
    return result;
}

QMessageBox::StandardButton TMessageBox::Show(const TMessageBoxSpec& prepared, const QStringList& arguments) {
    return Show(prepared, arguments, {});
}

QMessageBox::StandardButton TMessageBox::Show(const TMessageBoxSpec& prepared, const QStringList& arguments,
                                              const QList<QPair<QMessageBox::StandardButton, QString>>& buttonTexts) {
    const QString text = prepared.Format(arguments);
    if (TMessageBoxRecorder* recorder = TMessageBoxRecorder::Active()) {
        const QMessageBox::StandardButton answer =
            recorder->Record({prepared.Caption, text, prepared.Icon, prepared.Buttons, prepared.DefaultButton});
        // When the recorder does not also show boxes, its answer is returned and nothing appears
        // on screen.
        if (!recorder->ShowsBoxes()) {
            return answer;
        }
    }
    if (prepared.Beep) {
        QApplication::beep();
    }
    QMessageBox box(prepared.Icon, prepared.Caption, text, prepared.Buttons, QApplication::activeWindow());
    // Only buttons the box actually has are relabelled; captions given for other buttons are
    // ignored.
    for (const auto& [button, caption] : buttonTexts) {
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(caption);
        }
    }
    if (prepared.DefaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(prepared.DefaultButton);
    }
    // Escape is tied to Cancel only when the box has that button; otherwise QMessageBox's own
    // choice stands.
    if (prepared.Buttons.testFlag(QMessageBox::Cancel)) {
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // The box is application-modal and is raised and activated, so it blocks every window and
    // comes to the front.
    box.setWindowModality(Qt::ApplicationModal);
    box.raise();
    box.activateWindow();
    const int result = box.exec();
    // For standard buttons, exec() returns the clicked button's value, so the cast gives that
    // button back.
    return static_cast<QMessageBox::StandardButton>(result);
}

void TMessageBox::ShowError(const QString& message) {
    Show({QStringLiteral("Notaro"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, message, true});
}

void TMessageBox::ShowInformation(const QString& caption, const QString& text) {
    Show({caption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, text, false});
}

namespace {
TMessageBoxRecorder* gRecorder = nullptr;
}

TMessageBoxRecorder::TMessageBoxRecorder() {
    // Constructing a recorder replaces any active one; the destructor clears the pointer only
    // while it still points to this recorder.
    gRecorder = this;
}

TMessageBoxRecorder::~TMessageBoxRecorder() {
    if (gRecorder == this) {
        gRecorder = nullptr;
    }
}

TMessageBoxRecorder* TMessageBoxRecorder::Active() {
    return gRecorder;
}

// Queued answers are used in the order they were queued. With none left, the box's default button
// is returned, or Ok when it has none.
QMessageBox::StandardButton TMessageBoxRecorder::Record(const TShown& shown) {
    FShown.push_back(shown);
    if (!FAnswers.empty()) {
        const QMessageBox::StandardButton answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    return shown.DefaultButton != QMessageBox::NoButton ? shown.DefaultButton : QMessageBox::Ok;
}
