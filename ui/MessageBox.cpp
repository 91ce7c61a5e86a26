#include "MessageBox.h"

#include <QApplication>
#include <QPushButton>

QString TMessageBoxSpec::Format(const QStringList& arguments) const {
    QString result;
    result.reserve(Text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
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

QMessageBox::StandardButton TMessageBox::Show(const TMessageBoxSpec& spec, const QStringList& arguments) {
    const QString text = spec.Format(arguments);
    if (TMessageBoxRecorder* recorder = TMessageBoxRecorder::Active()) {
        return recorder->Record({spec.Caption, text, spec.Icon, spec.Buttons, spec.DefaultButton});
    }
    if (spec.Beep) {
        QApplication::beep();
    }
    QMessageBox box(spec.Icon, spec.Caption, text, spec.Buttons, QApplication::activeWindow());
    if (spec.DefaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(spec.DefaultButton);
    }
    if (spec.Buttons.testFlag(QMessageBox::Cancel)) {
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.raise();
    box.activateWindow();
    const int result = box.exec();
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

QMessageBox::StandardButton TMessageBoxRecorder::Record(const TShown& shown) {
    FShown.push_back(shown);
    if (!FAnswers.empty()) {
        const QMessageBox::StandardButton answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    return shown.DefaultButton != QMessageBox::NoButton ? shown.DefaultButton : QMessageBox::Ok;
}
