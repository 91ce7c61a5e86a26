/*
 * Shows Qt's file dialogs with a larger size and wider detail columns. While a TFileDialogRecorder
 * exists, it instead records what would have been shown and answers from the recorder's queue,
 * without opening any window. A recorder registers itself in one process-wide pointer when
 * constructed, and a newer one takes over from an older one. The save variant with a filter index
 * keeps the default suffix in step with the chosen filter and reports the chosen index back.
 */
#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTreeView>

namespace {

// The recorder that TFileDialog consults; while this is null, real dialogs are shown.
TFileDialogRecorder* gRecorder = nullptr;

QString Run(QFileDialog& dialog) {
    // Room for names and dates; Qt's own dialog opens rather small, with columns too narrow for their texts.
    dialog.resize(760, 480);
    // The detail view is looked up by its object name; when no such child exists, the columns keep
    // the widths the dialog gave them.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->resizeSection(0, 280);
        details->header()->resizeSection(1, 90);
        details->header()->resizeSection(2, 110);
        details->header()->resizeSection(3, 160);
    }
    // A cancel and an accepted dialog with no selection both give an empty string, which callers
    // take as no file.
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
    // An empty folder from the caller means the documents folder, or the home folder when the
    // documents folder does not exist.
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

QString TFileDialog::GetSaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                                     const QStringList& filters, const QString& defaultSuffix, int* filterIndex) {
    // A null filterIndex opens on the first filter, and nothing is written back afterwards.
    const int initial = filterIndex != nullptr ? *filterIndex : 0;
    if (TFileDialogRecorder* recorder = TFileDialogRecorder::Active()) {
        return recorder->Record({true, title, fileName, filters, defaultSuffix, initial}, filterIndex);
    }
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // The suffix of a bare name is the chosen type's, so that the overwrite question names the file written.
    const auto suffixOf = [&](const QString& filter) {
        // Takes the text between the first "*." and the next ')': "Excel-Format (*.xls)" gives
        // "xls". A filter lacking either one falls back to defaultSuffix.
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        const qsizetype end = filter.indexOf(u')', star);
        return star < 0 || end < 0 ? defaultSuffix : filter.mid(star + 2, end - star - 2);
    };
    // Each time the user switches type, the suffix is updated, so a bare name typed afterwards
    // gets the new type's suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    // An index outside the list leaves the dialog's own first filter selected and uses
    // defaultSuffix.
    if (initial >= 0 && initial < filters.size()) {
        dialog.selectNameFilter(filters.at(initial));
        dialog.setDefaultSuffix(suffixOf(filters.at(initial)));
    } else {
        dialog.setDefaultSuffix(defaultSuffix);
    }
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    const QString chosen = Run(dialog);
    // The index is written back even after a cancel; a selected filter that is not in the list
    // gives -1.
    if (filterIndex != nullptr) {
        *filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    }
    return chosen;
}

TFileDialogRecorder::TFileDialogRecorder() {
    // Constructing a recorder replaces any recorder that is already active.
    gRecorder = this;
}

TFileDialogRecorder::~TFileDialogRecorder() {
    // An older recorder destroyed after a newer one took over leaves the newer one active.
    if (gRecorder == this) {
        gRecorder = nullptr;
    }
}

TFileDialogRecorder* TFileDialogRecorder::Active() {
    return gRecorder;
}

QString TFileDialogRecorder::Record(const TShown& shown, int* filter) {
    FShown.push_back(shown);
    // Every call is recorded first, even when no answer is queued; an empty queue cancels with an
    // empty name.
    if (FAnswers.empty()) {
        return {};
    }
    const TAnswer answer = FAnswers.front();
    FAnswers.pop_front();
    // An answer queued without a filter holds -1 and leaves *filter as the dialog opened.
    if (filter != nullptr && answer.Filter >= 0) {
        *filter = answer.Filter;
    }
    return answer.FileName;
}
