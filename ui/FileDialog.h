#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

// The file-open and file-save dialogs, modal over `parent`. Filters are Qt filter strings
// ("Notaro-Dateien (*.ntz)"). The save dialog adds `defaultSuffix` to a name typed without one and asks before
// it overwrites a file. Both return the chosen full path, or an empty string when the user cancelled.
class TFileDialog {
public:
    static QString GetOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                   const QStringList& filters);
    static QString GetSaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                                   const QStringList& filters, const QString& defaultSuffix);
    // A save dialog whose file type matters: it opens with filter `*filterIndex` chosen, the suffix added to a
    // bare name follows the chosen filter ("Excel-Format (*.xls)" adds ".xls"), and `*filterIndex` receives
    // the filter chosen in the end.
    static QString GetSaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                                   const QStringList& filters, const QString& defaultSuffix, int* filterIndex);
};

// While alive, file dialogs are recorded instead of shown and answered from a queue: for tests. A dialog with
// no queued answer is cancelled.
class TFileDialogRecorder {
public:
    struct TShown {
        bool Save = false;
        QString Title;
        QString Start; // the folder of an open dialog, the preset file name of a save dialog
        QStringList Filters;
        QString DefaultSuffix;
        int Filter = -1; // the filter chosen at opening, -1 when the caller did not ask for one
    };

    TFileDialogRecorder();
    ~TFileDialogRecorder();
    TFileDialogRecorder(const TFileDialogRecorder&) = delete;
    TFileDialogRecorder& operator=(const TFileDialogRecorder&) = delete;

    // The next dialog returns `fileName` (and leaves its filter as it opened); an empty name cancels it.
    void Answer(const QString& fileName) { FAnswers.push_back({fileName, -1}); }
    // The next dialog returns `fileName` with the filter `filter` chosen.
    void Answer(const QString& fileName, int filter) { FAnswers.push_back({fileName, filter}); }
    const std::vector<TShown>& Shown() const { return FShown; }

    // Used by TFileDialog.
    static TFileDialogRecorder* Active();
    QString Record(const TShown& shown, int* filter = nullptr);

private:
    struct TAnswer {
        QString FileName;
        int Filter;
    };
    std::deque<TAnswer> FAnswers;
    std::vector<TShown> FShown;
};
