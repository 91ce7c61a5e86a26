/*
 * Tests TExport2Modul. It turns the grid's current view into a TExportTable, writes the table to a
 * file the user picks in a dialog and then hands that file to an opener. The fixture builds five
 * columns, among them a hidden one, a date column and a right-aligned ID. The static opener is
 * replaced by a lambda that records each file name and is reset in TearDown. The dialog and
 * message box recorders answer with queued replies; when no reply is queued, the dialog counts as
 * cancelled.
 */
#include "GridTestHelpers.h"
#include "common/TempDir.h"

#include "grid/Export2Modul.h"
#include "grid/export/ExportTable.h"
#include "ui/BusyCursor.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QFile>

namespace {

// A grid of pupils as the export sees it, with a recorder for dialogs and boxes and a stand-in for opening.
class GridExport : public ::testing::Test {
protected:
    void SetUp() override {
        Grid.AddColumn({.ObjectName = QStringLiteral("colName"), .Caption = QStringLiteral("Nachname"), .Width = 120});
        Grid.AddColumn({.ObjectName = QStringLiteral("colKlasse"), .Caption = QStringLiteral("Klasse")});
        Grid.AddColumn(
            {.ObjectName = QStringLiteral("colGeheim"), .Caption = QStringLiteral("Versteckt"), .Visible = false});
        Grid.AddColumn({.ObjectName = QStringLiteral("colGeb"),
                        .Caption = QStringLiteral("Geb.datum"),
                        .Editor = TGridEditorKind::Date});
        Grid.AddColumn({.ObjectName = QStringLiteral("colID"),
                        .Caption = QStringLiteral("ID"),
                        .CellAlignment = Qt::AlignRight | Qt::AlignVCenter});
        // The second row holds no date. The third row's name contains characters that have a
        // meaning in HTML, so the file output is exercised with them.
        Source.Rows = {{T("M\xFCller"), T("5a"), T("x"), TCellValue::Date(39448.0), I(3)},
                       {T("Adler"), T("6b"), T("y"), TCellValue::Date(TCellValue::NoDate), I(1)},
                       {T("Zander & <S\xF6hne>"), T("5a"), T("z"), TCellValue::Date(40000.0), I(2)}};
        Grid.SetDataSource(&Source);
        // The opener is static and shared by every exporter, which is why TearDown sets it back to
        // empty.
        TExport2Modul::SetOpener([this](const QString& fileName) { Opened.push_back(fileName); });
    }
    void TearDown() override { TExport2Modul::SetOpener({}); }

    TNotaroGrid Grid;
    TTableSource Source;
    TFileDialogRecorder Dialogs;
    TMessageBoxRecorder Boxes;
    std::vector<QString> Opened;
    TempDir Dir;
};

// The rows are sorted on the name column and grouped by Klasse. The export follows the view, so
// each group's header comes first, then that group's rows in sort order. The hidden column and the
// grouped column are dropped, which leaves three columns with ID at index 2, keeping its right
// alignment. Row 4 is the 6b pupil, whose NoDate becomes a Null cell and not an empty text.
TEST_F(GridExport, TheViewIsWrittenAsTheUserSeesIt) {
    Grid.SetSortOrder(0, TGridSortOrder::Ascending);
    Grid.GroupBy(1);
    Grid.setWindowTitle(QStringLiteral("Leistungen – Schmidt, Marie"));
    const TExportTable table = TExport2Modul::CurrentView(Grid, false);
    EXPECT_EQ(table.Title, "Leistungen – Schmidt, Marie") << "the grid's title names the sheet and the page";
    std::vector<std::string> captions;
    for (const auto& column : table.Columns) {
        captions.push_back(column.Caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Nachname", "Geb.datum", "ID"}))
        << "hidden and grouped columns left out";
    EXPECT_EQ(table.Columns[2].Align, TExportColumn::TAlign::Right);
    std::vector<std::string> rows;
    for (const auto& row : table.Rows) {
        rows.push_back(row.IsGroup ? "group " + row.GroupText : row.Cells[0].Text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"group Klasse : 5a", "Müller", "Zander & <Söhne>", "group Klasse : 6b",
                                              "Adler"}));
    EXPECT_EQ(table.Rows[1].Cells[1].Kind, TExportCell::TKind::Date);
    EXPECT_EQ(table.Rows[4].Cells[1].Kind, TExportCell::TKind::Null) << "no date is an empty cell";
    EXPECT_EQ(table.Rows[4].Cells[2].Kind, TExportCell::TKind::Integer);
}

// Each case queues a typed name and a filter index. The written file takes the extension of the
// chosen filter, replacing any extension that was typed: "liste.txt" with Excel becomes
// "liste.xls", and "klasse.5a" becomes "klasse.xls". Every dialog still opens on filter 0, also
// after an HTML export.
TEST_F(GridExport, DialogStartsWithExcelAndTheChosenTypeDecidesTheExtension) {
    struct Case {
        QString Typed;
        int Filter;
        QString Written;
    };
    const Case cases[] = {
        {QStringLiteral("liste"), 1, QStringLiteral("liste.html")},
        {QStringLiteral("liste.txt"), 0, QStringLiteral("liste.xls")},
        {QStringLiteral("tabelle.xls"), 1, QStringLiteral("tabelle.html")},
        {QStringLiteral("klasse.5a"), 0, QStringLiteral("klasse.xls")},
    };
    for (const auto& c : cases) {
        Dialogs.Answer(Dir.File(c.Typed.toStdString()).c_str(), c.Filter);
        EXPECT_TRUE(TExport2Modul(nullptr).Execute(Grid, false));
        const QString written = QString::fromStdString(Dir.File(c.Written.toStdString()));
        EXPECT_TRUE(QFile::exists(written)) << c.Written.toStdString();
        ASSERT_FALSE(Opened.empty());
        EXPECT_EQ(Opened.back().toStdString(), written.toStdString());
    }
    ASSERT_EQ(Dialogs.Shown().size(), std::size(cases));
    for (const auto& shown : Dialogs.Shown()) {
        EXPECT_EQ(shown.Title, QStringLiteral("Liste exportieren nach"));
        EXPECT_EQ(shown.Filters,
                  (QStringList{QStringLiteral("Excel-Format (*.xls)"), QStringLiteral("HTML-Format (*.html)")}));
        EXPECT_EQ(shown.DefaultSuffix, QStringLiteral("xls"));
        EXPECT_EQ(shown.Filter, 0) << "Excel every time, also after an HTML export";
    }
    // A dot in a directory name is not taken as an extension, so "/a.b/liste" only gains ".xls". A
    // name that starts with a dot also keeps that dot and gains the suffix.
    EXPECT_TRUE(TExport2Modul::TargetFileName(QStringLiteral("/a.b/liste"), TExport2Modul::ftExcel) ==
                QStringLiteral("/a.b/liste.xls"));
    EXPECT_TRUE(TExport2Modul::TargetFileName(QStringLiteral("/tmp/.liste"), TExport2Modul::ftHtml) ==
                QStringLiteral("/tmp/.liste.html"));
}

// With no dialog answer queued, Execute returns false. It creates no file, calls no opener and
// shows no box.
TEST_F(GridExport, CancellingWritesAndOpensNothing) {
    EXPECT_FALSE(TExport2Modul(nullptr).Execute(Grid, false)); // no answer queued: cancelled
    EXPECT_TRUE(Dir.Entries().empty());
    EXPECT_TRUE(Opened.empty());
    EXPECT_TRUE(Boxes.Shown().empty());
}

// The user types "liste.txt" with Excel chosen, so the target becomes "liste.xls", a name the user
// never typed and which already exists. The grid asks first, with the full path in the text and No
// as the default button. Answering No reopens the dialog, and the empty second answer cancels, so
// the old bytes survive.
TEST_F(GridExport, AnotherExistingFileBehindAChangedExtensionIsNotOverwrittenUnasked) {
    const std::string existing = Dir.File("liste.xls");
    WriteFileBytes(existing, {'a', 'l', 't'});
    Dialogs.Answer(Dir.File("liste.txt").c_str(), 0);
    Dialogs.Answer(QString()); // back in the dialog, the user gives up
    Boxes.Answer(QMessageBox::No);
    EXPECT_FALSE(TExport2Modul(nullptr).Execute(Grid, false));
    EXPECT_EQ(ReadFileBytes(existing), (std::vector<unsigned char>{'a', 'l', 't'}));
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_NE(Boxes.Shown()[0].Text.indexOf(QString::fromStdString(existing)), -1);
    EXPECT_EQ(Boxes.Shown()[0].DefaultButton, QMessageBox::No);
    EXPECT_EQ(Dialogs.Shown().size(), 2U);
    EXPECT_TRUE(Opened.empty());
}

// The directory "fehlt" does not exist, so writing fails. The user gets one critical box, nothing
// is opened, and the busy cursor level is back to 0 even though the write failed while the cursor
// was held.
TEST_F(GridExport, AFailedWriteShowsTheMessageAndReleasesTheBusyCursor) {
    Dialogs.Answer(Dir.File("fehlt/liste").c_str(), 0);
    EXPECT_FALSE(TExport2Modul(nullptr).Execute(Grid, false));
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Exportdatei kann nicht erzeugt werden!"));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(TBusyCursor::Level(), 0);
    EXPECT_TRUE(Opened.empty());
}

} // namespace
