#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TNotaroGrid;
struct TExportTable;

// One list export: asks where to, writes the grid's current view as an Excel workbook or an HTML page, and
// opens the written file with the desktop's default application. Created for one export and destroyed right
// after it.
class TExport2Modul : public QObject {
    Q_OBJECT

public:
    // The text domain of the module's own texts.
    static constexpr const char* TextDomain = "notaro-export";

    enum TFileType { ftExcel = 1, ftHtml = 2 };

    explicit TExport2Modul(QWidget* dialogParent);

    // The save dialog's settings, translated.
    QString DialogTitle() const { return FTitle; }
    QStringList DialogFilters() const { return FFilters; }
    QString DefaultExtension() const { return QStringLiteral("xls"); }

    // Runs the export; false when the user cancelled or writing failed (the failure has been shown).
    bool Execute(const TNotaroGrid& grid, bool selectedOnly);

    // The file name that is written for a chosen name and type: its extension replaced by the type's, or the
    // type's appended to a name without one.
    static QString TargetFileName(const QString& chosen, TFileType type);

    // The grid's current view as the writers take it: visible columns in on-screen order, rows in on-screen
    // order with every group expanded (only the focused record's row with `selectedOnly`).
    static TExportTable CurrentView(const TNotaroGrid& grid, bool selectedOnly);

    // How a written file is opened; the desktop's default application unless a test replaces it.
    using TOpener = std::function<void(const QString& fileName)>;
    static void SetOpener(TOpener opener);

private:
    QWidget* FDialogParent;
    QString FTitle;
    QStringList FFilters;
};

// Exports the grid's current view; every caller passes false for `selectedOnly`.
void ExportGrid(const TNotaroGrid& grid, bool selectedOnly);
