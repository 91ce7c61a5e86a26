/*
 * Runs one list export from a grid. A save dialog loop picks a file name and format, and
 * CurrentView flattens the grid's on-screen rows into a TExportTable. The HTML or XLS writer then
 * writes that table, and the opener launches the written file. The opener lives in a
 * function-local static shared by every instance, so a replacement set through SetOpener stays in
 * force for all later exports. Writer errors and out-of-memory are turned into message boxes, so
 * Execute signals failure only by returning false.
 */
#include "Export2Modul.h"

#include "NotaroGrid.h"
#include "export/ExportErrors.h"
#include "export/HtmlWriter.h"
#include "export/XlsWriter.h"

#include "persistence/Windows1252.h"
#include "ui/BusyCursor.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/Translation.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// A function-local static, built on first use, so that SetOpener can replace it for the whole
// process.
TExport2Modul::TOpener& Opener() {
    static TExport2Modul::TOpener opener = [](const QString& fileName) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); // a failure to open is not reported
    };
    return opener;
}

QString ModuleText(const char* text) {
    // Texts are looked up in the module's own text domain.
    return TTranslation::Text(QString::fromUtf8(text), QString::fromLatin1(TExport2Modul::TextDomain));
}

TExportColumn::TAlign AlignOf(Qt::Alignment alignment) {
    // Right wins when both right and centre bits are set; anything else, including justified,
    // exports as left.
    if (alignment & Qt::AlignRight) {
        return TExportColumn::TAlign::Right;
    }
    if (alignment & Qt::AlignHCenter) {
        return TExportColumn::TAlign::Center;
    }
    return TExportColumn::TAlign::Left;
}

TExportCell CellOf(const TCellValue& value) {
    switch (value.Kind()) {
    case TCellValue::TKind::Text:
        // Cell texts are held as Windows-1252 bytes; the writers get UTF-8.
        return TExportCell::FromText(AnsiToUtf8(value.TextValue()));
    case TCellValue::TKind::Integer:
        return TExportCell::FromInteger(value.IntegerValue());
    case TCellValue::TKind::Date:
        // Dates that name no day export as empty cells, as the grid shows them.
        return value.HasDay() ? TExportCell::FromDate(value.DateValue()) : TExportCell::Null();
    case TCellValue::TKind::Null:
        break;
    }
    return TExportCell::Null();
}

} // namespace

TExport2Modul::TExport2Modul(QWidget* dialogParent)
    : FDialogParent(dialogParent),
      FTitle(ModuleText("Liste exportieren nach")), FFilters{ModuleText("Excel-Format (*.xls)"),
                                                             ModuleText("HTML-Format (*.html)")} {}

void TExport2Modul::SetOpener(TOpener opener) {
    Opener() = std::move(opener);
}

QString TExport2Modul::TargetFileName(const QString& chosen, TFileType type) {
    const QString extension = type == ftHtml ? QStringLiteral(".html") : QStringLiteral(".xls");
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const qsizetype dot = chosen.lastIndexOf(u'.');
    // A dot that starts the name (".liste") or lies in a folder's name is no extension.
    if (dot > slash + 1) {
        return chosen.left(dot) + extension;
    }
    return chosen + extension;
}

TExportTable TExport2Modul::CurrentView(const TNotaroGrid& grid, bool selectedOnly) {
    TExportTable table;
    // Title and captions reach the writers as UTF-8 through toStdString.
    table.Title = grid.windowTitle().toStdString();
    for (const auto& column : grid.VisibleColumns()) {
        table.Columns.push_back({column.Caption.toStdString(), column.Width, AlignOf(column.Alignment)});
    }
    // Read once before walking; with selectedOnly, group rows are all dropped and only data rows
    // of this record are kept.
    const int focused = grid.FocusedRecordIndex();
    grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        if (row.IsGroup) {
            if (!selectedOnly) {
                // Group rows carry their level and text but no cells.
                table.Rows.push_back({true, row.Level, row.GroupText.toStdString(), {}});
            }
            return;
        }
        if (selectedOnly && row.Record != focused) {
            return;
        }
        TExportRow out;
        for (const TCellValue& value : row.Values) {
            out.Cells.push_back(CellOf(value));
        }
        table.Rows.push_back(std::move(out));
    });
    return table;
}

bool TExport2Modul::Execute(const TNotaroGrid& grid, bool selectedOnly) {
    QString target;
    TFileType type = ftExcel;
    // Loops until a name is accepted: cancelling returns false, and declining to replace an
    // existing file reopens the dialog.
    for (;;) {
        int filter = 0; // Excel every time, whatever was chosen before
        const QString chosen =
            TFileDialog::GetSaveFileName(FDialogParent, FTitle, QString(), FFilters, DefaultExtension(), &filter);
        if (chosen.isEmpty()) {
            return false;
        }
        // Filter index 1 is the second entry of FFilters, HTML; any other index writes Excel.
        type = filter == 1 ? ftHtml : ftExcel;
        target = TargetFileName(chosen, type);
        // The dialog asked about the name it returned; a changed extension may name another existing file.
        if (target == chosen || !QFileInfo::exists(target) ||
            TMessageBox::Show({ModuleText("Liste exportieren nach"), QMessageBox::Warning,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                               ModuleText("Die Datei \"%s\" ist bereits vorhanden.\nMöchten Sie sie ersetzen?")},
                              {target}) == QMessageBox::Yes) {
            break;
        }
    }

    bool written = false;
    {
        // The busy cursor covers building, writing and any error box, and is restored before the
        // opener runs.
        TBusyCursorGuard busy;
        try {
            const TExportTable table = CurrentView(grid, selectedOnly);
            if (type == ftHtml) {
                WriteHtml(table, target.toStdString());
            } else {
                WriteXls(table, target.toStdString());
            }
            written = true;
        } catch (const EExportError& error) {
            TMessageBox::ShowError(ModuleText(error.what()));
        } catch (const std::bad_alloc&) {
            // Out of memory gets a fixed message per format instead of the exception's text.
            TMessageBox::ShowError(ModuleText(type == ftHtml ? kExportDateiNichtErzeugt : kFehlerBeimSchreibenXls));
        }
    }
    if (written) {
        // Only a file that was written completely is opened.
        Opener()(target);
    }
    return written;
}

void ExportGrid(const TNotaroGrid& grid, bool selectedOnly) {
    // The dialogs and message boxes are parented to the grid's top-level window; the module itself
    // lives only for this call.
    TExport2Modul modul(grid.window());
    modul.Execute(grid, selectedOnly);
}
