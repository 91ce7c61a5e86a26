/*
 * Tests the interface helpers. These are the conversion between QString and single-byte file text
 * with its input validator, the nesting busy cursor, and the formatting and recording of message
 * boxes. They also cover the per-section storage module, the lookup order of machine-wide
 * settings, and page turning by keyboard. The storage and machine-settings tests write real
 * QSettings files, and the latter removes the system-scope value it sets.
 */
#include "ui/AnsiText.h"
#include "ui/BusyCursor.h"
#include "ui/MessageBox.h"
#include "ui/PageKeys.h"
#include "ui/StorageModule.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// All 256 byte values make one round trip. Each byte becomes exactly one character, and converting
// back gives the same bytes.
TEST(AnsiText, EveryByteReachesTheScreenAndComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const QString text = AnsiToQString(all);
    EXPECT_EQ(text.size(), 256);
    // Byte 0x80 maps to a character outside Latin-1, while 0x81 keeps the code point of its own
    // number, and the round trip still holds.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x81), QChar(0x0081));
    EXPECT_EQ(text.at(0xFC), QChar(u'ü'));
    // value() is used because QStringToAnsi returns an optional, which is empty when some
    // character cannot be stored.
    EXPECT_EQ(QStringToAnsi(text).value(), all);
}

TEST(AnsiText, CharactersTheFileCannotHoldAreRefusedNotChanged) {
    struct Case {
        QString Text;
        QString Offending;
    };
    const Case cases[] = {{QStringLiteral("Łukasz"), QStringLiteral("Ł")},
                          {QStringLiteral("Note 😀"), QStringLiteral("😀")},
                          {QStringLiteral("a→b"), QStringLiteral("→")}};
    for (const auto& c : cases) {
        QString offending;
        // offending receives the character that cannot be stored. The emoji is reported whole,
        // both UTF-16 units, not half of it.
        EXPECT_FALSE(QStringToAnsi(c.Text, &offending).has_value()) << c.Text.toStdString();
        EXPECT_EQ(offending, c.Offending);
    }

    QLineEdit edit;
    // Parented to the edit, so it is deleted with it.
    auto* validator = new TAnsiValidator(&edit);
    edit.setValidator(validator);
    // Records each refused signal, with the hint text as its first argument.
    QSignalSpy hints(validator, &TAnsiValidator::refused);
    edit.setFocus();
    edit.insert(QStringLiteral("Grüße €"));
    // A rejected insert leaves the text as it was; it does not keep the part that could be stored.
    // The € sign is accepted, since the file can hold it.
    edit.insert(QStringLiteral("Ł"));
    EXPECT_EQ(edit.text(), QStringLiteral("Grüße €"));
    // The test does not fix how often refused is emitted for one rejected insert.
    ASSERT_GE(hints.count(), 1);
    EXPECT_EQ(hints.last().at(0).toString(),
              QStringLiteral("Das Zeichen „Ł“ kann in der Notaro-Datei nicht gespeichert werden."));
}

TEST(BusyCursor, NestsAndRestoresOnlyAtTheOutermostEnd) {
    // No override cursor may be left from before, since the test checks that the guards remove
    // theirs.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    TBusyCursor::End(); // an end without a begin does nothing
    EXPECT_EQ(TBusyCursor::Level(), 0);
    {
        TBusyCursorGuard outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        try {
            // The exception leaves the inner guard's scope, and its destructor still ends that
            // level. The outer busy state stays; only the outermost end removes the cursor.
            TBusyCursorGuard inner;
            EXPECT_EQ(TBusyCursor::Level(), 2);
            throw std::runtime_error("Fehler im Inneren");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(TBusyCursor::Level(), 1);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(TBusyCursor::Level(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MessageBox, FillsPlaceholdersInOrderAndRecordsForTests) {
    // Holds the caption, the icon, the buttons, the default button and the text with its
    // placeholders.
    const TMessageBoxSpec box{QStringLiteral("Bestätigen"), QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                              QStringLiteral("Änderungen in Datei \"%s\" speichern? (%d)")};
    // Placeholders are filled by position, not by type. %s takes the first argument and %d the
    // second, both given as text.
    EXPECT_EQ(box.Format({QStringLiteral("/a/b.ntz"), QStringLiteral("3")}),
              QStringLiteral("Änderungen in Datei \"/a/b.ntz\" speichern? (3)"));
    EXPECT_EQ(box.Format({}), box.Text) << "missing arguments leave the placeholders";

    TMessageBoxRecorder recorder;
    // The answer applies to the next box only. The second Show returns the default button, Yes.
    recorder.Answer(QMessageBox::No);
    EXPECT_EQ(TMessageBox::Show(box, {QStringLiteral("x")}), QMessageBox::No);
    EXPECT_EQ(TMessageBox::Show(box, {QStringLiteral("y")}), QMessageBox::Yes) << "the default button";
    TMessageBox::ShowError(QStringLiteral("Stream-Lesefehler"));
    ASSERT_EQ(recorder.Shown().size(), 3U);
    // The recorded text is the formatted one. y fills %s, and %d stays because only one argument
    // was given.
    EXPECT_EQ(recorder.Shown()[1].Text, QStringLiteral("Änderungen in Datei \"y\" speichern? (%d)"));
    // ShowError uses the program's caption, a critical icon and a single OK button.
    EXPECT_EQ(recorder.Shown()[2].Caption, QStringLiteral("Notaro"));
    EXPECT_EQ(recorder.Shown()[2].Icon, QMessageBox::Critical);
    EXPECT_EQ(recorder.Shown()[2].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(StorageModule, KeepsValuesPerSectionAcrossInstances) {
    {
        TStorageModule storage;
        EXPECT_EQ(TStorageModule::Instance(), &storage);
        // A second storage throws while one exists, and Instance() keeps pointing at the first.
        EXPECT_THROW(TStorageModule second, std::exception) << "one per process";
        storage.WriteValue(QStringLiteral("SchuelerAuswahlfenster"), QStringLiteral("grdVorname.Width"), 206);
        storage.WriteValue(QStringLiteral("ApplikationsFenster"), QStringLiteral("StatusBar.SimpleText"),
                           QStringLiteral("/home/lehrerin/Klasse 5a.ntz"));
        // Written out so that the next instance, created after this one is destroyed, reads the
        // values back.
        storage.Flush();
    }
    // Destroying the storage clears Instance(), which lets a new one be created.
    EXPECT_EQ(TStorageModule::Instance(), nullptr);
    TStorageModule again;
    EXPECT_EQ(again.ReadValue(QStringLiteral("SchuelerAuswahlfenster"), QStringLiteral("grdVorname.Width")).toInt(),
              206);
    EXPECT_EQ(again.ReadValue(QStringLiteral("ApplikationsFenster"), QStringLiteral("StatusBar.SimpleText")),
              QStringLiteral("/home/lehrerin/Klasse 5a.ntz"));
    EXPECT_FALSE(again.Contains(QStringLiteral("SchuelerBemerkungen"), QStringLiteral("grdVorname.Width")));
    // No machine-wide ProductVersion exists at this point, so the lookup yields a null QString.
    EXPECT_EQ(ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion")), QString());
}

// The machine-wide settings of the program's own installation come first, then the XDG folders, then the system.
TEST(MachineSettings, OwnInstallationBeforeXdgFoldersBeforeSystem) {
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("opt/notaro/bin"));
    QDir().mkpath(bin);
    const auto writeConf = [](const QString& folder, const QByteArray& value) {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Notaro 5.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + value + "\n");
    };
    // The installation's own folder is derived from the bin folder passed in: etc/xdg under its
    // parent, here opt/notaro/etc/xdg beside opt/notaro/bin.
    const QString own = root.filePath(QStringLiteral("opt/notaro/etc/xdg/Brenntal Software"));
    const QString first = root.filePath(QStringLiteral("xdg1/Brenntal Software"));
    const QString second = root.filePath(QStringLiteral("xdg2/Brenntal Software"));
    writeConf(own, "ProductVersion=5.0.3");
    writeConf(first, "ProductVersion=5.0.2");
    writeConf(second, "ProductVersion=5.0.1");
    // The system-scope value is the last place searched. It is removed at the end of the test.
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Brenntal Software"),
              QStringLiteral("Notaro 5"))
        .setValue(QStringLiteral("ProductVersion"), QStringLiteral("5.0.0"));
    // The first folder listed does not exist and must be passed over. xdg1 is searched before
    // xdg2, as the variable orders them.
    qputenv("XDG_CONFIG_DIRS", (root.filePath(QStringLiteral("fehlt")) + u':' + root.filePath(QStringLiteral("xdg1")) +
                                u':' + root.filePath(QStringLiteral("xdg2")))
                                   .toLocal8Bit());
    const auto version = [&bin] {
        return ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion"), bin);
    };
    // Trace of the order: the own file gives 5.0.3. With it removed, xdg1 gives 5.0.2, then xdg2
    // gives 5.0.1, and without the variable the system value 5.0.0 is found.
    EXPECT_EQ(version(), QStringLiteral("5.0.3"));
    QFile::remove(own + QStringLiteral("/Notaro 5.conf"));
    EXPECT_EQ(version(), QStringLiteral("5.0.2"));
    QFile::remove(first + QStringLiteral("/Notaro 5.conf"));
    EXPECT_EQ(version(), QStringLiteral("5.0.1"));
    qunsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(version(), QStringLiteral("5.0.0"));
    // A file that holds other values does not hide the value further down.
    writeConf(own, "BinFolder=/opt/notaro/bin");
    // The own file now exists but lacks ProductVersion. The lookup is done per key, so the system
    // value is still found.
    EXPECT_EQ(version(), QStringLiteral("5.0.0"));
    EXPECT_EQ(ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("BinFolder"), bin),
              QStringLiteral("/opt/notaro/bin"));
    // Another application name reads another file, and none of the searched places holds it.
    EXPECT_EQ(ReadMachineSetting(QStringLiteral("Tolvane Update"), QStringLiteral("BinFolder"), bin), QString());
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Brenntal Software"),
              QStringLiteral("Notaro 5"))
        .remove(QStringLiteral("ProductVersion"));
}

// Pages turn around the focus: the innermost page control holding it first, past hidden and disabled pages; at
// its end the one around it turns on; at either end of the row and outside the scope the keys do nothing.
TEST(PageKeys, TurnTheInnermostPagesFirstThenTheOnesAroundThem) {
    QWidget window;
    QWidget scope(&window);
    // outer has pages A (holding inner), B and a hidden third page. inner has pages 1, a disabled
    // page, and 2.
    auto* outer = new QTabWidget(&scope);
    auto* inner = new QTabWidget;
    outer->addTab(inner, QStringLiteral("A"));
    auto* b = new QLineEdit;
    outer->addTab(b, QStringLiteral("B"));
    outer->addTab(new QLineEdit, QStringLiteral("hidden"));
    outer->setTabVisible(2, false);
    auto* inner1 = new QLineEdit;
    auto* inner2 = new QLineEdit;
    inner->addTab(inner1, QStringLiteral("1"));
    inner->addTab(new QLineEdit, QStringLiteral("disabled"));
    inner->setTabEnabled(1, false);
    inner->addTab(inner2, QStringLiteral("2"));
    // In the window but outside scope, where TPageKeys is installed.
    QLineEdit elsewhere(&window);
    // Parented to scope, so it lives as long as scope. Only focus inside scope is handled.
    new TPageKeys(&scope);
    window.resize(300, 200);
    outer->resize(200, 150);
    elsewhere.move(0, 160);
    window.show();
    window.activateWindow();
    // Key clicks go to the focus widget, so the window must be shown and active for the focus to
    // be real.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Sends the key to whatever holds the focus at that moment, as a user's press would arrive.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    inner1->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(inner->currentIndex(), 2) << "the disabled page is passed over";
    EXPECT_EQ(outer->currentIndex(), 0) << "the innermost pages turn first";
    EXPECT_EQ(QApplication::focusWidget(), inner2) << "the new page takes the keyboard";
    // inner is on its last enabled page and cannot turn further, so outer turns to B, and the
    // focus moves into it.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(outer->currentIndex(), 1) << "at the end of the inner pages the outer ones turn on";
    EXPECT_EQ(inner->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), b);
    // B is the last visible page because the third is hidden, so nothing turns.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(outer->currentIndex(), 1) << "the last page shown is the end of the row";
    EXPECT_EQ(QApplication::focusWidget(), b);

    outer->setCurrentIndex(0);
    inner2->setFocus();
    // Qt reports Shift+Tab as Key_Backtab, so this is Ctrl+Shift+Tab, turning back.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(inner->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), inner1);
    // Both inner and outer are on their first pages, so no level has a page to turn back to.
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(outer->currentIndex(), 0) << "the first page is the start of the row";
    EXPECT_EQ(inner->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), inner1);

    elsewhere.setFocus();
    // With the focus outside scope, the same key leaves both tab widgets alone.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(outer->currentIndex(), 0);
    EXPECT_EQ(inner->currentIndex(), 0);
}

} // namespace
