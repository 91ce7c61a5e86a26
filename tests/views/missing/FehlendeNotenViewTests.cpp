// The list of missing marks: what it lists and how, the empty list, choosing a mark, the export.

#include "common/TempDir.h"
#include "grid/Export2Modul.h"
#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "persistence/Windows1252.h"
#include "ui/FileDialog.h"
#include "ui/StorageModule.h"
#include "views/common/HeaderStrip.h"
#include "views/missing/FehlendeNotenView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace {

using S = TFehlendeNotenDataSource::TSpalte;

AnsiString Ansi(std::string_view utf8) {
    return AnsiString(Utf8ToAnsi(utf8).value());
}

TSchueler* AddSchueler(std::string_view vorname, std::string_view nachname, std::int32_t klasseID) {
    auto schueler = std::make_unique<TSchueler>();
    schueler->Vorname = Ansi(vorname);
    schueler->Nachname = Ansi(nachname);
    schueler->KlasseID = klasseID;
    return NotaroDatei->Schueler.Add(std::move(schueler));
}

// A course with every mark given (10) except the marks at the places listed, which are 0.
TKurs* AddKurs(TSchueler& schueler, std::string_view name, std::int32_t id, std::initializer_list<int> offen,
               const char* unterrichtsart = "") {
    auto kurs = std::make_unique<TKurs>();
    kurs->Name = Ansi(name);
    kurs->ID = id;
    kurs->Unterrichtsart = unterrichtsart;
    for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
        kurs->NoteAt(spalte) = 10;
    }
    for (const int spalte : offen) {
        kurs->NoteAt(spalte) = 0;
    }
    return schueler.Kurse.Add(std::move(kurs));
}

// Classes 6b (ID 2) and 5a (ID 1), in this order. 5a: Vogt Anna (Mathematik without Note1 and Note2, Deutsch without
// Endnote1), Adler Ben (Englisch GK without Note2, one mark cleared to -1). 6b: Berg Dora (Chemie without Note3,
// which the file does not show). Özdemir Efe belongs to class 9, which the file lacks (Sport without Endnote2).
// The file calls Note2 "Klausur" and has no caption for the rest.
class FehlendeNotenTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenntal Software"),
                  QStringLiteral("Notaro 5"))
            .clear();
        Storage = std::make_unique<TStorageModule>();
        CreateNotaroDatei();
        TFehlendeNotenView::VergissLetzteWahl();
        for (const auto& [id, name] : {std::pair{2, "6b"}, std::pair{1, "5a"}}) {
            auto klasse = std::make_unique<TKlasse>();
            klasse->ID = id;
            klasse->Name = name;
            NotaroDatei->Klassen.Add(std::move(klasse));
        }
        NotaroDatei->VisibleCols.Note2.Caption = "Klausur";
        NotaroDatei->VisibleCols.Note3.Visible = false;
        Vogt = AddSchueler("Anna", "Vogt", 1);
        Mathematik = AddKurs(*Vogt, "Mathematik", 2, {0, 1});
        AddKurs(*Vogt, "Deutsch", 1, {5});
        Adler = AddSchueler("Ben", "Adler", 1);
        AddKurs(*Adler, "Englisch", 3, {1}, "GK")->Note4 = -1;
        Berg = AddSchueler("Dora", "Berg", 2);
        AddKurs(*Berg, "Chemie", 5, {2});
        Oezdemir = AddSchueler("Efe", "Özdemir", 9);
        AddKurs(*Oezdemir, "Sport", 7, {6});
    }
    void TearDown() override {
        FView.reset();
        FreeNotaroDatei();
        Storage.reset();
    }

    TFehlendeNotenView& View() {
        if (!FView) {
            FView = std::make_unique<TFehlendeNotenView>(nullptr);
            FView->resize(900, 600);
        }
        return *FView;
    }
    TNotaroGrid& Grid() { return *View().Grid(); }
    void Rebuild() { FView.reset(); }
    void ShowActive() {
        View().show();
        View().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    }
    // The rows as shown: group rows as their text, mark rows as their cells joined by " | ".
    QStringList Shown() {
        QStringList lines;
        Grid().WalkRows([&](const TNotaroGrid::TViewRow& row) {
            if (row.IsGroup) {
                lines << row.GroupText;
                return;
            }
            QStringList cells;
            const auto columns = Grid().VisibleColumns();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                cells << Grid().DisplayText(columns[i].ID, row.Values[i]);
            }
            lines << cells.join(QStringLiteral(" | "));
        });
        return lines;
    }

    std::unique_ptr<TStorageModule> Storage;
    TSchueler* Vogt = nullptr;
    TSchueler* Adler = nullptr;
    TSchueler* Berg = nullptr;
    TSchueler* Oezdemir = nullptr;
    TKurs* Mathematik = nullptr;

private:
    std::unique_ptr<TFehlendeNotenView> FView;
};

TEST_F(FehlendeNotenTest, ListsEveryMissingMarkGroupedByClassWithTheColumnsTheFileNames) {
    EXPECT_EQ(View().windowTitle(), QStringLiteral("Fehlende Noten"));
    EXPECT_EQ(static_cast<int>(View().FehlendeNoten().size()), NotaroDatei->CountOffeneNoten());
    EXPECT_EQ(View().Header()->Caption(), QStringLiteral("Fehlende Noten: 5"));
    EXPECT_EQ(Grid().GroupedColumns(), std::vector<int>{S::spKlasse});
    EXPECT_TRUE(Grid().GroupByBoxVisible());
    EXPECT_FALSE(View().LeerLabel()->isVisibleTo(&View()));
    QStringList expected = {
        QStringLiteral("Klasse : "),
        QStringLiteral("Özdemir | Efe | Sport | Endnote 2"),
        QStringLiteral("Klasse : 5a"),
        QStringLiteral("Adler | Ben | englisch | Klausur"),
        QStringLiteral("Vogt | Anna | Mathematik | Schriftl. Note 1"),
        QStringLiteral("Vogt | Anna | Mathematik | Klausur"),
        QStringLiteral("Vogt | Anna | Deutsch | Endnote 1"),
    };
    EXPECT_EQ(Shown(), expected);

    // Berg's Chemie lacks a mark of a column the file did not show; shown, the next list has it.
    NotaroDatei->VisibleCols.Note3.Visible = true;
    EXPECT_EQ(Shown(), expected) << "the list is built when the view is";
    Rebuild();
    expected << QStringLiteral("Klasse : 6b") << QStringLiteral("Berg | Dora | Chemie | Schriftl. Note 3");
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(static_cast<int>(View().FehlendeNoten().size()), NotaroDatei->CountOffeneNoten());
}

TEST_F(FehlendeNotenTest, AnEmptyListSaysAllMarksAreEntered) {
    for (TSchueler* schueler : NotaroDatei->Schueler) {
        for (TKurs* kurs : schueler->Kurse) {
            for (int spalte = 0; spalte < TKurs::NotenAnzahl; ++spalte) {
                kurs->NoteAt(spalte) = spalte == 3 ? -1 : 10;
            }
        }
    }
    ShowActive();
    EXPECT_TRUE(View().LeerLabel()->isVisible());
    EXPECT_EQ(View().LeerLabel()->text(), QStringLiteral("Alle Noten eingegeben"));
    EXPECT_FALSE(Grid().isVisible());
    EXPECT_FALSE(View().Header()->btnExcelExport->isEnabled());
    EXPECT_EQ(View().Header()->Caption(), QStringLiteral("Fehlende Noten"));
}

TEST_F(FehlendeNotenTest, EnterOrADoubleClickChoosesTheMarkOfTheRowShownWhateverTheOrder) {
    ShowActive();
    std::vector<TOffeneNote> chosen;
    QObject::connect(&View(), &TFehlendeNotenView::NoteGewaehlt,
                     [&chosen](const TOffeneNote& note) { chosen.push_back(note); });
    // The teacher's own order: by subject, descending, within the classes.
    Grid().SetSortOrder(S::spFach, TGridSortOrder::Descending);
    Grid().FocusFirstRecord();
    Grid().FocusNextRecord();
    Grid().FocusNextRecord(); // 5a: Vogt Mathematik Note1, Vogt Mathematik Klausur, Adler englisch, Vogt Deutsch
    QTest::keyClick(Grid().View(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1U);
    EXPECT_EQ(chosen[0].Schueler, Vogt);
    EXPECT_EQ(chosen[0].Kurs, Mathematik);
    EXPECT_EQ(chosen[0].Spalte, 1);

    // Enter on a class's row opens or closes it and chooses nothing.
    Grid().View()->SetCurrent(Grid().ViewModel()->index(1, 0));
    ASSERT_LT(Grid().FocusedRecordIndex(), 0);
    QTest::keyClick(Grid().View(), Qt::Key_Return);
    EXPECT_EQ(chosen.size(), 1U);

    Grid().FocusLastRecord(); // Vogt Deutsch
    const QRect cell = Grid().View()->visualRect(Grid().View()->currentIndex());
    QTest::mouseDClick(Grid().View()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(chosen.size(), 2U);
    EXPECT_EQ(chosen[1].Schueler, Vogt);
    EXPECT_EQ(chosen[1].Spalte, 5);

    // The next list, in the order the teacher left, opens at the place of the mark chosen last; for another
    // document at its first mark.
    Rebuild();
    EXPECT_EQ(Grid().FocusedRecordIndex(), 2) << "Vogt's Deutsch";
    TFehlendeNotenView::VergissLetzteWahl();
    Rebuild();
    EXPECT_EQ(Grid().FocusedRecordIndex(), 4) << "Özdemir's Sport";
}

TEST_F(FehlendeNotenTest, ExportWritesTheListAsShown) {
    TempDir folder;
    TFileDialogRecorder dialogs;
    const QString target = QString::fromStdString(folder.File("fehlend"));
    dialogs.Answer(target, 1); // HTML
    QString opened;
    TExport2Modul::SetOpener([&opened](const QString& fileName) { opened = fileName; });
    View().Header()->btnExcelExport->click();
    TExport2Modul::SetOpener({});
    ASSERT_EQ(opened, target + QStringLiteral(".html"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const char* text : {"Fehlende Noten", "Klausur", "englisch", "Özdemir", "5a"}) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    }
}

} // namespace
