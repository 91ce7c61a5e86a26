// The welcome view's texts: date and version lines, the file summary and the count of missing marks.

#include "ShellFixture.h"

#include "shell/MainForm.h"
#include "shell/ViewRegistry.h"
#include "shell/WelcomeView.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

// Pupils with `courses` courses each, every mark chosen (ID 1).
void AddMarkedPupils(TNotaroDatei& datei, int pupils, int courses) {
    // Pupil IDs run from 0 to pupils - 1, and every mark slot of every course is set to 1, so no
    // mark counts as missing until a case changes one.
    for (int p = 0; p < pupils; ++p) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = p;
        for (int c = 0; c < courses; ++c) {
            auto kurs = std::make_unique<TKurs>();
            for (int m = 0; m < TKurs::NotenAnzahl; ++m) {
                kurs->NoteAt(m) = 1;
            }
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
}

// Sets the file's modification time; the created and changed lines of the welcome view both show
// it in these tests.
void SetModified(const std::string& fileName, const QDateTime& moment) {
    QFile file(Q(fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(moment, QFileDevice::FileModificationTime));
}

class WelcomeView : public TShellTest {
protected:
    // Looks up a label of the current welcome view by its object name.
    QString Text(const char* label) const {
        return Form->ViewAs<TWelcomeView>()->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    bool Shown(const char* name) const {
        return !Form->ViewAs<TWelcomeView>()->findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
    }
    void Open(const std::function<void(TNotaroDatei&)>& fill) {
        // Every call writes the same file name, so each case overwrites the previous one's data.
        const std::string fileName = WriteDataFile(File("Zeugnisse 5a.ntz"), fill);
        Form.reset(); // one main window, one document
        Form = std::make_unique<TMainForm>();
        Form->OpenFile(Q(fileName));
    }

    std::unique_ptr<TMainForm> Form;
};

TEST_F(WelcomeView, WithoutAFileOnlyDateVersionAndCurrentFileAreShown) {
    Form = std::make_unique<TMainForm>();
    Form->show();
    EXPECT_EQ(Form->ViewAs<TWelcomeView>()->windowTitle(), QStringLiteral("Willkommen"));
    EXPECT_EQ(Text("lblTag"), QStringLiteral("Heute ist Freitag, der 5. Dezember 2025"));
    EXPECT_EQ(Text("lblAusgabe"), QStringLiteral("Sie arbeiten mit Notaro in der Version 5.0.0"));
    EXPECT_EQ(Text("lblDatei"), QStringLiteral("Aktuelle Datei"));
    EXPECT_EQ(Text("lblBemerkung"), QStringLiteral("Bemerkung"));
    // Without a file all detail widgets are hidden; only the day line and the remark heading are
    // shown.
    for (const char* hidden : {"lblDateiname", "lblOrt", "lblErstellt", "lblGeaendert", "lblSignatur", "lblZeitraum",
                               "lblMandant", "lblSchueler", "mmoBemerkung"}) {
        EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    EXPECT_TRUE(Shown("lblTag"));
    EXPECT_TRUE(Shown("lblBemerkung"));

    // Without an installed version the line ends after "Version ".
    WriteMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion"), QString());
    // The clock and the version setting are changed, then the view is closed and shown again, so
    // both lines are built anew.
    TClock::Fix(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    Form->CloseView(false);
    Form->Views()->Show(HomeView().Id);
    EXPECT_EQ(Text("lblAusgabe"), QStringLiteral("Sie arbeiten mit Notaro in der Version "));
    EXPECT_EQ(Text("lblTag"), QStringLiteral("Heute ist Sonntag, der 1. März 2026"));
}

TEST_F(WelcomeView, SummarisesTheOpenFile) {
    const QDateTime modified(QDate(2025, 11, 28), QTime(14, 3, 5));
    Open([](TNotaroDatei& d) {
        // Four pupils without courses give a pupil count of 4 and no missing marks.
        AddMarkedPupils(d, 4, 0);
        d.Signatur = "Gymnasium Gro\xDF"
                     "heide";
        d.SignaturID = 12;
        d.Zeitraum = "2025/26 \x96 1. Halbjahr";
        d.ZeitraumID = -5;
        d.Mandant = -1;
        // The CRLF pair in the remark comes back as a single newline in the text box.
        d.Bemerkung = "Erste Zeile\r\nZweite Zeile";
    });
    // The time is set after the file was opened, so RefreshDisplay is needed before the view shows
    // it.
    SetModified(NotaroDatei->Dateiname, modified);
    Form->RefreshDisplay();

    EXPECT_EQ(Text("lblDateiname"), QStringLiteral("Dateiname: Zeugnisse 5a.ntz"));
    EXPECT_EQ(Text("lblOrt"), QStringLiteral("Verzeichnis: ") + Q(Folder.Path.string()));
    EXPECT_EQ(Text("lblErstellt"), QStringLiteral("Erstellt: 28.11.2025 14:03:05"));
    EXPECT_EQ(Text("lblGeaendert"), QStringLiteral("Geändert: 28.11.2025 14:03:05"));
    // The signature and period lines put a blank between the text and ", ID = ".
    EXPECT_EQ(Text("lblSignatur"), QStringLiteral("Signatur: Gymnasium Großheide , ID = 12"));
    EXPECT_EQ(Text("lblZeitraum"), QStringLiteral("Zeitraum: 2025/26 – 1. Halbjahr , ID = -5"));
    EXPECT_EQ(Text("lblMandant"), QStringLiteral("Mandant: -1"));
    EXPECT_EQ(Text("lblSchueler"), QStringLiteral("Anzahl der Schüler: 4"));
    EXPECT_EQ(Form->ViewAs<TWelcomeView>()->findChild<QPlainTextEdit*>(QStringLiteral("mmoBemerkung"))->toPlainText(),
              QStringLiteral("Erste Zeile\nZweite Zeile"));
    EXPECT_EQ(Text("lblDatei"), QStringLiteral("Aktuelle Datei: Alle Noten eingegeben")) << "pupils without courses";
    for (const char* shown : {"lblDateiname", "lblOrt", "lblErstellt", "lblGeaendert", "lblSignatur", "lblZeitraum",
                              "lblMandant", "lblSchueler", "mmoBemerkung"}) {
        EXPECT_TRUE(Shown(shown)) << shown;
    }

    // At midnight exactly the time is left out.
    SetModified(NotaroDatei->Dateiname, QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    Form->RefreshDisplay();
    EXPECT_EQ(Text("lblErstellt"), QStringLiteral("Erstellt: 01.12.2025"));

    // An empty signature with ID 0 leaves two blanks before the comma.
    NotaroDatei->Signatur = "";
    NotaroDatei->SignaturID = 0;
    Form->RefreshDisplay();
    EXPECT_EQ(Text("lblSignatur"), QStringLiteral("Signatur:  , ID = 0"));
}

TEST_F(WelcomeView, CountsTheMarksStillToBeEntered) {
    struct Case {
        const char* Name;
        std::function<void(TNotaroDatei&)> Change;
        const char* Expected;
    };
    // Each case starts from three pupils with two courses and one Note2 of 0, the one missing
    // mark: 0 counts as missing, -1 as entered, and a hidden column is not counted.
    const Case cases[] = {
        {"one Note2 missing", [](TNotaroDatei&) {}, "Aktuelle Datei: 1 Noten noch einzugeben"},
        {"its column switched off", [](TNotaroDatei& d) { d.VisibleCols.Note2.Visible = false; },
         "Aktuelle Datei: Alle Noten eingegeben"},
        {"an emptied mark counts as entered", [](TNotaroDatei& d) { d.Schueler.Items(1)->Kurse.Items(0)->Note2 = -1; },
         "Aktuelle Datei: Alle Noten eingegeben"},
        {"every mark of a course missing",
         [](TNotaroDatei& d) {
             for (int m = 0; m < TKurs::NotenAnzahl; ++m) {
                 d.Schueler.Items(2)->Kurse.Items(1)->NoteAt(m) = 0;
             }
         },
         "Aktuelle Datei: 8 Noten noch einzugeben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Open builds a new window each time, so every case is counted from a fresh load.
        Open([&](TNotaroDatei& d) {
            AddMarkedPupils(d, 3, 2);
            d.Schueler.Items(1)->Kurse.Items(0)->Note2 = 0;
            c.Change(d);
        });
        EXPECT_EQ(Text("lblDatei"), QString::fromUtf8(c.Expected));
    }

    // Emptying the missing mark and saving refreshes the count.
    Open([](TNotaroDatei& d) {
        AddMarkedPupils(d, 3, 2);
        d.Schueler.Items(1)->Kurse.Items(0)->Note2 = 0;
    });
    // The mark is emptied in memory and the document flagged as changed so that SaveDocument
    // writes it; the label must update from the save alone, without RefreshDisplay.
    NotaroDatei->Schueler.Items(1)->Kurse.Items(0)->Note2 = -1;
    NotaroDatei->Geaendert = true;
    ASSERT_TRUE(Form->SaveDocument());
    EXPECT_EQ(Text("lblDatei"), QStringLiteral("Aktuelle Datei: Alle Noten eingegeben"));
}

TEST_F(WelcomeView, ThePanelStaysInTheMiddle) {
    Form = std::make_unique<TMainForm>();
    Form->show();
    const auto* scrollBox = Form->ViewAs<TWelcomeView>()->findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
    const auto* panel = Form->ViewAs<TWelcomeView>()->findChild<QWidget*>(QStringLiteral("pnlWillkommen"));
    // At both window sizes the panel's centre must lie within 2 pixels (Manhattan length) of the
    // viewport's centre, while the panel keeps its fixed size of 499 by 456.
    for (const QSize size : {QSize(816, 627), QSize(1200, 900)}) {
        Form->resize(size);
        QApplication::processEvents();
        const QPoint middle = scrollBox->viewport()->rect().center();
        const QPoint panelMiddle = panel->mapTo(scrollBox->viewport(), panel->rect().center());
        EXPECT_LE((middle - panelMiddle).manhattanLength(), 2) << size.width();
        EXPECT_EQ(panel->size(), QSize(499, 456));
    }
}

} // namespace
