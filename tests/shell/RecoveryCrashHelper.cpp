// A Notaro that dies in the middle of the evening: it opens FILE in the real main window and types as a teacher
// does — marks down a column of the first class's first subject in the classes view, then the days absent of the
// first pupil in the pupils view's " Weitere Daten" — waits until its recovery copy holds every one of them,
// writes the document as it would be saved to EXPECTED, and kills itself with SIGKILL, so that nothing is
// cleaned up.
//   recovery-crash-helper FILE EXPECTED SETTINGS_DIR
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "persistence/Stream.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "shell/Recovery.h"
#include "ui/StorageModule.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include <QApplication>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fstream>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "recovery-crash-helper: %s\n", what);
    std::exit(1);
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        Fail("nothing has the keyboard");
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

void Type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
}

} // namespace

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
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        Fail("the window never became active");
    }
    form.Recovery()->SetDelays(std::chrono::milliseconds(100), std::chrono::milliseconds(1000),
                               std::chrono::milliseconds(10));

    // F8, the first class, " Fächer-Matrix ", the first subject, Tab into its marks: a mark for each pupil
    // typed down the focused column, a teacher's pace.
    Press(Qt::Key_F8);
    TKlassenView* klassen = form.ViewAs<TKlassenView>();
    if (klassen == nullptr) {
        Fail("no classes view");
    }
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_Tab);
    TNotaroGrid& marks = *klassen->FaecherMatrixFrame()->LeistungenGrid();
    if (QApplication::focusWidget() != marks.View() || marks.RecordCount() == 0) {
        Fail("the marks grid does not have the keyboard");
    }
    const QStringList typed{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    for (int i = 0; i < marks.RecordCount() && i < 8; ++i) {
        Type(typed[i % typed.size()]);
        Press(Qt::Key_Down);
        QTest::qWait(20);
    }

    // F9, the first pupil's report card, " Weitere Daten", the days absent.
    Press(Qt::Key_F9);
    TSchuelerView* schueler = form.ViewAs<TSchuelerView>();
    if (schueler == nullptr) {
        Fail("no pupils view");
    }
    Press(Qt::Key_Return);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    auto* fehltage = schueler->ZeugnisdatenFrame()->findChild<QSpinBox*>(QStringLiteral("edtFehltage"));
    auto* keine = schueler->ZeugnisdatenFrame()->findChild<QWidget*>(QStringLiteral("cbxNurVerhaltenMitarbeit"));
    if (fehltage != nullptr && !fehltage->isEnabled() && keine != nullptr) {
        keine->setFocus(); // a pupil without teaching days so far: the box unchecked from the keyboard
        Press(Qt::Key_Space);
    }
    if (fehltage == nullptr || !fehltage->isVisible() || !fehltage->isEnabled()) {
        Fail("the days absent cannot be typed");
    }
    fehltage->setFocus();
    fehltage->selectAll();
    Type(QStringLiteral("17"));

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
    if (!written) {
        Fail("the recovery copy was not written");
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
