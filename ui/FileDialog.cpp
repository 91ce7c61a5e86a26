#include "FileDialog.h"

#include <QFileDialog>

namespace {

TFileDialogRecorder* gRecorder = nullptr;

QString Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString TFileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                     const QStringList& filters) {
    if (TFileDialogRecorder* recorder = TFileDialogRecorder::Active()) {
        return recorder->Record({false, title, folder, filters, {}});
    }
    QFileDialog dialog(parent, title, folder);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return Run(dialog);
}

QString TFileDialog::GetSaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                                     const QStringList& filters, const QString& defaultSuffix) {
    if (TFileDialogRecorder* recorder = TFileDialogRecorder::Active()) {
        return recorder->Record({true, title, fileName, filters, defaultSuffix});
    }
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    return Run(dialog);
}

TFileDialogRecorder::TFileDialogRecorder() {
    gRecorder = this;
}

TFileDialogRecorder::~TFileDialogRecorder() {
    if (gRecorder == this) {
        gRecorder = nullptr;
    }
}

TFileDialogRecorder* TFileDialogRecorder::Active() {
    return gRecorder;
}

QString TFileDialogRecorder::Record(const TShown& shown) {
    FShown.push_back(shown);
    if (FAnswers.empty()) {
        return {};
    }
    QString answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}
