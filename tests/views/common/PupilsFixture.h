#pragma once

// What the pupils view's tests share: a fresh global document with helpers to fill it, a clean settings
// storage, recorded message boxes, and a way to answer a modal dialog from inside its event loop.

#include "model/NotaroDatei.h"
#include "persistence/Windows1252.h"
#include "ui/MessageBox.h"
#include "ui/StorageModule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
                              std::int32_t klasseID = 1) {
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

inline TKurs* AddKurs(TSchueler& schueler, std::string_view name) {
    auto kurs = std::make_unique<TKurs>();
    kurs->Name = Ansi(name);
    return schueler.Kurse.Add(std::move(kurs));
}

inline TBemerkung* AddBemerkung(TZeugnisbemerkungen& list, std::int32_t position, std::string_view merkmal,
                                std::string_view text, std::string_view kuerzel = {}) {
    auto bemerkung = std::make_unique<TBemerkung>();
    bemerkung->Position = position;
    bemerkung->Merkmal = Ansi(merkmal);
    bemerkung->Text = Ansi(text);
    bemerkung->Kuerzel = Ansi(kuerzel);
    return list.Add(std::move(bemerkung));
}

// The texts of a remark list, in list order.
inline std::vector<std::string> Texts(const TZeugnisbemerkungen& list) {
    std::vector<std::string> texts;
    for (const TBemerkung* bemerkung : list) {
        texts.push_back(AnsiToUtf8(bemerkung->Text.view()));
    }
    return texts;
}

// Runs `answer` on the next modal dialog of class T once it is shown (waiting for it a while), from inside the
// dialog's own event loop. `answered` tells whether it ran.
template <class T> std::shared_ptr<bool> WhenModal(std::function<void(T&)> answer) {
    auto answered = std::make_shared<bool>(false);
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [answer = std::move(answer), answered, weak = std::weak_ptr(attempt)](int triesLeft) {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *answered = true;
            answer(*dialog);
            // An answer that failed to close the dialog must not leave the test waiting for ever.
            QTimer::singleShot(0, [open = QPointer<T>(dialog)] {
                if (open && open->isVisible()) {
                    ADD_FAILURE() << "the dialog stayed open";
                    open->reject();
                }
            });
            return;
        }
        if (const auto self = weak.lock(); self && triesLeft > 0) {
            QTimer::singleShot(5, [self, triesLeft] { (*self)(triesLeft - 1); });
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(400); });
    return answered;
}

// Types text into `widget` key by key, as the keyboard would, also characters without a key of their own.
inline void TypeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A test with a new empty document, its own clean settings and recorded message boxes.
class TPupilsTest : public ::testing::Test {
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
