#pragma once

// What the classes view's tests share: a fresh global document with helpers to fill it, a clean settings
// storage and recorded message boxes.

#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "persistence/Windows1252.h"
#include "ui/MessageBox.h"
#include "ui/StorageModule.h"
#include "views/classes/KlassenAuswahlFrame.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenSchuelerMatrixFrame.h"
#include "views/classes/KlassenView.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Windows-1252 bytes of a UTF-8 literal, as the file stores texts.
inline AnsiString Ansi(std::string_view utf8) {
    return AnsiString(Utf8ToAnsi(utf8).value());
}

inline TKlasse* AddKlasse(std::int32_t id, std::string_view name, std::int32_t notentyp = 0) {
    auto klasse = std::make_unique<TKlasse>();
    klasse->ID = id;
    klasse->Name = Ansi(name);
    klasse->Notentyp = notentyp;
    return NotaroDatei->Klassen.Add(std::move(klasse));
}

inline TSchueler* AddSchueler(std::int32_t id, std::string_view vorname, std::string_view nachname,
                              std::int32_t klasseID) {
    auto schueler = std::make_unique<TSchueler>();
    schueler->ID = id;
    schueler->Vorname = Ansi(vorname);
    schueler->Nachname = Ansi(nachname);
    schueler->KlasseID = klasseID;
    return NotaroDatei->Schueler.Add(std::move(schueler));
}

inline TNote* AddNote(std::int32_t id, std::string_view text, std::int32_t typ = 0) {
    auto note = std::make_unique<TNote>();
    note->ID = id;
    note->Text = Ansi(text);
    note->Typ = typ;
    return NotaroDatei->Noten.Add(std::move(note));
}

inline TKurs* AddKurs(TSchueler& schueler, std::string_view name, std::int32_t id) {
    auto kurs = std::make_unique<TKurs>();
    kurs->Name = Ansi(name);
    kurs->ID = id;
    return schueler.Kurse.Add(std::move(kurs));
}

// A test with a new empty document, its own clean settings and recorded message boxes.
class TClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenntal Software"),
                  QStringLiteral("Notaro 5"))
            .clear();
        Storage = std::make_unique<TStorageModule>();
        CreateNotaroDatei();
    }
    void TearDown() override {
        FreeNotaroDatei();
        Storage.reset();
    }

    std::unique_ptr<TStorageModule> Storage;
    TMessageBoxRecorder Boxes;
};

// The texts of a column of a grid in on-screen order.
inline QStringList Rows(const TNotaroGrid& grid, int column = 0) {
    QStringList rows;
    grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        if (!row.IsGroup) {
            rows << QString::fromStdString(AnsiToUtf8(grid.DataSource()->GetValue(row.Record, column).ToText()));
        }
    });
    return rows;
}

// A test of the classes view, built as the main window builds it, in a window of its own, on first use.
class TClassesViewTest : public TClassesTest {
protected:
    void TearDown() override {
        FView.reset();
        TClassesTest::TearDown();
    }

    TKlassenView& View() {
        if (!FView) {
            FView = std::make_unique<TKlassenView>(nullptr);
            FView->resize(1000, 650);
        }
        return *FView;
    }
    void ShowActive() {
        View().show();
        View().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    }
    void DestroyView() { FView.reset(); }

    TNotaroGrid& Klassen() { return *View().AuswahlFrame()->Grid(); }
    TKlassenSchuelerMatrixFrame& SchuelerMatrix() { return *View().SchuelerMatrixFrame(); }
    TKlassenFaecherMatrixFrame& FaecherMatrix() { return *View().FaecherMatrixFrame(); }
    static QString Label(QWidget& frame, const char* name) {
        return frame.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Focuses the class at this index of the document in the class list.
    void FocusKlasse(int index) { Klassen().SetFocusedRecordIndex(index); }

private:
    std::unique_ptr<TKlassenView> FView;
};
