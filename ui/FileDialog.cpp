#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTreeView>

namespace {

TFileDialogRecorder* gRecorder = nullptr;

QString Run(QFileDialog& dialog) {
    // Room for names and dates; Qt's own dialog opens rather small, with columns too narrow for their texts.
    dialog.resize(760, 480);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->resizeSection(0, 280);
        details->header()->resizeSection(1, 90);
        details->header()->resizeSection(2, 110);
        details->header()->resizeSection(3, 160);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// Without a folder of its own the dialog starts where the user keeps documents, not wherever the program was
// started from.
QString DefaultFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

QString TFileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                     const QStringList& filters) {
    if (TFileDialogRecorder* recorder = TFileDialogRecorder::Active()) {
        return recorder->Record({false, title, folder, filters, {}});
    }
    QFileDialog dialog(parent, title, folder.isEmpty() ? DefaultFolder() : folder);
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
