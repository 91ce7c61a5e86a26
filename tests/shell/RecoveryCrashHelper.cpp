// A Notaro that dies in the middle of the evening: it opens FILE in the real main window, enters marks in
// several courses through the document, waits until its recovery copy holds every one of them, writes the
// document as it would be saved to EXPECTED, and kills itself with SIGKILL, so that nothing is cleaned up.
//   recovery-crash-helper FILE EXPECTED SETTINGS_DIR
#include "model/NotaroDatei.h"
#include "persistence/Stream.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "shell/Recovery.h"
#include "ui/StorageModule.h"

#include <QSettings>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Aufruf: recovery-crash-helper DATEI ERWARTET EINSTELLUNGEN\n", stderr);
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TNotaroApplication application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[3]));
    const TStorageModule storage;
    TMainForm form(QString::fromLocal8Bit(argv[1]));
    form.show();
    form.Recovery()->SetDelays(std::chrono::milliseconds(100), std::chrono::milliseconds(1000),
                               std::chrono::milliseconds(10));

    // A mark in the first course of every third pupil, a few at a time, as a teacher types them.
    int entered = 0;
    for (int i = 0; i < NotaroDatei->Schueler.Count(); i += 3) {
        TSchueler* schueler = NotaroDatei->Schueler.Items(i);
        if (schueler->Kurse.Count() == 0 || NotaroDatei->Noten.Count() == 0) {
            continue;
        }
        TKurs* kurs = schueler->Kurse.Items(0);
        kurs->Endnote1 = NotaroDatei->Noten.Items(entered % NotaroDatei->Noten.Count())->ID;
        NotaroDatei->MarkGeaendert();
        ++entered;
        QTest::qWait(20);
    }
    const bool written = QTest::qWaitFor(
        [&] {
            if (form.Recovery()->CurrentPath().empty()) {
                return false;
            }
            try {
                return TTolvaneRecoveryFile::Read(form.Recovery()->CurrentPath()).Header.Edits ==
                       NotaroDatei->Bearbeitungen;
            } catch (const std::exception&) {
                return false;
            }
        },
        20000);
    if (!written || entered == 0) {
        std::fputs("Die Wiederherstellungsdatei wurde nicht geschrieben.\n", stderr);
        return 1;
    }
    const bool changed = NotaroDatei->Geaendert;
    TMemoryStream memory;
    NotaroDatei->SaveToStream(memory, TNotaroDatei::DateiPuffer);
    NotaroDatei->Geaendert = changed;
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(memory.Bytes().data()),
               static_cast<std::streamsize>(memory.Bytes().size()));
    std::fflush(nullptr);
    std::raise(SIGKILL);
    return 2;
}
