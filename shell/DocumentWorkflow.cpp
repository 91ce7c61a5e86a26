#include "DocumentWorkflow.h"

#include "DocumentPreload.h"
#include "FileName.h"
#include "PasswordDlg.h"
#include "Recovery.h"

#include "core/TolvaneSystemError.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "persistence/SaveJournal.h"
#include "ui/AnsiText.h"
#include "ui/BusyCursor.h"
#include "ui/Command.h"
#include "ui/FileDialog.h"
#include "ui/Translation.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSessionManager>

#include <utility>

namespace {

std::string EncodedFileName(const QString& fileName) {
    return EncodeFileName(fileName);
}

QStringList FileFilters() {
    return {Translate("Notaro-Dateien (*.ntz)"), Translate("Alle Dateien (*)")};
}

// What completing or dropping an interrupted save of the file to open found before its stamp was taken; told
// once the file is read.
TJournalOutcome gInterruptedSave = TJournalOutcome::None;

// The stamp of a file about to be read, taken after an interrupted save of it was completed, so that the
// completion does not count as a change by someone else at the next save. A failure shows when it is read.
TTolvaneFileStamp StampAfterSettling(const std::string& fileName) {
    gInterruptedSave = TJournalOutcome::None;
    try {
        gInterruptedSave = TSaveJournal::Settle(fileName);
    } catch (...) { // NOLINT(bugprone-empty-catch): the read meets it again and reports it
    }
    return TTolvaneFileStamp::Of(fileName);
}

// Tells the teacher that the last save of the file just read had been interrupted, and how it ended.
void ReportInterruptedSave() {
    const TJournalOutcome read = std::exchange(NotaroDatei->UnterbrochenesSpeichern, TJournalOutcome::None);
    const TJournalOutcome before = std::exchange(gInterruptedSave, TJournalOutcome::None);
    const TJournalOutcome outcome = read != TJournalOutcome::None ? read : before;
    if (outcome != TJournalOutcome::None) {
        TMessageBox::ShowInformation(
            Translate("Hinweis"),
            QString::fromStdString(JournalOutcomeText(outcome, TDocumentWorkflow::DocumentFileName().toStdString())));
    }
}

} // namespace

TDocumentWorkflow::TDocumentWorkflow(THost host, QObject* parent) : QObject(parent), FHost(std::move(host)) {
    mbxFehlerDateiSchreiben = {Translate("Fehler"),
                               QMessageBox::Critical,
                               QMessageBox::Ok,
                               QMessageBox::Ok,
                               Translate("Aktuelle Datei konnte nicht gespeichert werden."),
                               true};
    mbxPasswordFehler = {Translate("Fehler"),
                         QMessageBox::Critical,
                         QMessageBox::Ok,
                         QMessageBox::Ok,
                         Translate("Sie haben ein falsches Kennwort eingegeben."),
                         true};
    mbxFrageAenderungen = {Translate("Bestätigen"),
                           QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Yes,
                           Translate("Änderungen in Datei \"%s\" speichern?"),
                           false};
    mbxFrageUeberschreiben = {Translate("Bestätigen"),
                              QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No,
                              Translate("Die Datei \"%s\" wurde von einem anderen Programm geändert, seit Notaro sie "
                                        "geöffnet oder gespeichert hat.") +
                                  u'\n' + Translate("Trotzdem überschreiben?"),
                              true};
    mbxFrageGesperrt = {Translate("Bestätigen"),
                        QMessageBox::Warning,
                        QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No,
                        QString(),
                        true};
    FRecovery = new TRecovery(
        [this] {
            return NotaroDatei != nullptr && NotaroDatei->Dateiname == FDiskStampFile ? FDiskStamp
                                                                                      : TTolvaneFileStamp{};
        },
        this);
}

TDocumentWorkflow::~TDocumentWorkflow() = default;

QString TDocumentWorkflow::DocumentFileName() {
    return DecodeFileName(NotaroDatei->Dateiname);
}

void TDocumentWorkflow::Start(const QString& fileToOpen) {
    // The start may already have created the document and be reading the file into it.
    if (!TDocumentPreload::Pending()) {
        CreateNotaroDatei();
    }
    if (!fileToOpen.isEmpty()) {
        RunCommand([&] { OpenFile(fileToOpen); });
    }
    // A new document's unsaved changes, left by a crash, are offered when nothing else waits to be saved.
    if (FRecovery->OfferWithoutFile(FHost.Window)) {
        FollowLock();
    }
}

void TDocumentWorkflow::OpenChosenFile(const QString& keptFolder) {
    // Where a file is open, its folder is the likeliest place of the next one.
    const QString folder = NotaroDatei->Dateiname.empty() ? keptFolder : QFileInfo(DocumentFileName()).path();
    const QString chosen = TFileDialog::GetOpenFileName(FHost.Window, Translate("Datei öffnen"), folder, FileFilters());
    if (chosen.isEmpty() || !ConfirmSaveChanges()) {
        return;
    }
    OpenFile(QFileInfo(chosen).absoluteFilePath());
}

void TDocumentWorkflow::Ended() {
    FRecovery->Discard();
}

void TDocumentWorkflow::OpenFile(const QString& fileName) {
    FHost.DocumentReplaced(); // what the views kept of the last file means nothing for another
    // A read begun at start is complete before anything looks at the document.
    const std::optional<TDocumentPreload::TResult> preload = TDocumentPreload::Finish();
    const bool preloaded = preload && preload->FileName == EncodedFileName(fileName);
    if (preload && !preload->Error && !preloaded) {
        ReplaceByEmptyDocument(); // it read another file than the one to open
    }
    // No view may hold on to the document's objects while it is read.
    const bool viewBuiltNow = FHost.ShowWelcomeView();
    // A welcome view built just now shows the document as it is; only a change of the document below makes it
    // out of date. With a big school that saves counting the missing marks twice at start.
    FWelcomeViewCurrent = viewBuiltNow;
    if (!FileNameExists(fileName)) {
        if (preloaded && !preload->Error) {
            ReplaceByEmptyDocument(); // gone since it was read: as if never read
        }
        TMessageBox::ShowInformation(Translate("Hinweis"),
                                     Translate("Die Datei ") + fileName + u'\n' + Translate("existiert nicht."));
    } else if (!MayOpenDespiteLock(fileName)) {
        if (preloaded && !preload->Error) {
            ReplaceByEmptyDocument(); // read already, but not to be opened
        }
    } else {
        // The file is ours before anything else is asked about it (its password, a copy left by a crash): a
        // second Notaro opening it meanwhile learns that it is open here.
        FLock.Acquire(EncodedFileName(fileName));
        // Taken before the read: a change made while it ran shows at the next save.
        const TTolvaneFileStamp stamp = preloaded ? preload->Stamp : StampAfterSettling(EncodedFileName(fileName));
        if (preloaded ? AcceptPreload(preload->Error) : LoadDocument(fileName)) {
            FDiskStamp = stamp;
            FDiskStampFile = NotaroDatei->Dateiname;
            FRecovery->Discard(); // the copy of the document read over
            CheckEditionAndPassword(fileName);
            if (NotaroDatei->Dateiname == EncodedFileName(fileName) && FRecovery->OfferForOpenFile(FHost.Window)) {
                FWelcomeViewCurrent = false;
            }
        }
    }
    FollowLock();
    Q_EMIT DocumentShown(FWelcomeViewCurrent);
}

bool TDocumentWorkflow::LoadDocument(const QString& fileName) {
    // A file that cannot be read leaves the document as it was, like a missing one.
    try {
        TBusyCursorGuard busy;
        NotaroDatei->LoadFromFile(EncodedFileName(fileName));
        Bearbeitung().Clear(); // another file: nothing of the last one can be undone into it
        FWelcomeViewCurrent = false;
        ReportInterruptedSave();
        return true;
    } catch (...) {
        gInterruptedSave = TJournalOutcome::None;
        ShowEscapedError(std::current_exception());
        return false;
    }
}

bool TDocumentWorkflow::AcceptPreload(const std::exception_ptr& error) {
    if (error) {
        ShowEscapedError(error);
        return false;
    }
    Bearbeitung().Clear(); // read in the background: as after any other read, nothing is left to undo
    ReportInterruptedSave();
    return true;
}

void TDocumentWorkflow::CheckEditionAndPassword(const QString& fileName) {
    // The checks fail closed: whatever goes wrong in them (a digest the system cannot compute, a dialog that
    // cannot be shown) leaves the new empty document, as a wrong password does, and says what it was.
    try {
        if (CheckEdition(fileName)) {
            CheckPassword();
        }
    } catch (...) {
        ReplaceByEmptyDocument();
        ShowEscapedError(std::current_exception());
    }
}

bool TDocumentWorkflow::CheckEdition(const QString& fileName) {
    if (NotaroDatei->Version != TNotaroDatei::AktuelleVersion) {
        TMessageBox::ShowInformation(
            Translate("Hinweis"),
            Translate("Die Datei ") + fileName + u'\n' +
                Translate("ist mit einer anderen Ausgabe der Version 5 von Notaro erstellt worden.") + u'\n' +
                Translate("Setzen Sie sich mit Ihrem Vantera-Administrator in Verbindung."));
        ReplaceByEmptyDocument();
        return false;
    }
    return true;
}

bool TDocumentWorkflow::CheckPassword() {
    if (!NotaroDatei->KennwortAbfragen()) {
        return true;
    }
    // The digest is taken over the password's Windows-1252 bytes; a character the code page cannot hold can
    // never have been part of the file's password.
    const std::optional<std::string> password = QStringToAnsi(TPasswordDlg::AskPassword(FHost.Window));
    if (!password || !SameKennwortHash(HashKennwort(*password), NotaroDatei->KennwortHash)) {
        TMessageBox::Show(mbxPasswordFehler);
        ReplaceByEmptyDocument();
        return false;
    }
    return true;
}

void TDocumentWorkflow::ReplaceByEmptyDocument() {
    FRecovery->Discard(); // nothing of the document that goes is left to protect
    FreeNotaroDatei();
    CreateNotaroDatei();
    FDiskStampFile.clear();
    FWelcomeViewCurrent = false;
}

bool TDocumentWorkflow::MayOpenDespiteLock(const QString& fileName) {
    const TTolvaneLockInfo lock = TTolvaneLockFile::Inspect(EncodedFileName(fileName));
    if (lock.State != TTolvaneLockState::Foreign) {
        return true; // none, this instance's own, or left by a Notaro that has ended
    }
    QString who;
    if (lock.Owner) {
        const QDateTime since = QDateTime::fromString(QString::fromStdString(lock.Owner->Since), Qt::ISODate);
        who = Translate("Sie ist seit %1 von %2 auf dem Rechner %3 geöffnet.")
                  .arg(since.isValid() ? since.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                       : QString::fromStdString(lock.Owner->Since),
                       QString::fromStdString(lock.Owner->User), QString::fromStdString(lock.Owner->Host));
    } else {
        who = Translate("Wer sie geöffnet hat, ist nicht zu erkennen.");
    }
    TMessageBoxSpec question = mbxFrageGesperrt;
    question.Text = Translate("Die Datei \"%s\" ist bereits in einem anderen Notaro geöffnet.") + u'\n' + who + u'\n' +
                    Translate("Wenn beide speichern, gehen die Änderungen des einen verloren.") + u'\n' +
                    Translate("Trotzdem öffnen?");
    return TMessageBox::Show(question, {fileName}) == QMessageBox::Yes;
}

void TDocumentWorkflow::FollowLock() {
    // The lock follows the document's file: none for a new document, the new file's after an open or a save
    // under another name. A lock that cannot be made is no reason to stop.
    if (NotaroDatei->Dateiname.empty()) {
        FLock.Release();
    } else {
        FLock.Acquire(NotaroDatei->Dateiname);
    }
}

bool TDocumentWorkflow::MayOverwrite() {
    const std::string& file = NotaroDatei->Dateiname;
    if (file != FDiskStampFile) {
        return true; // another file than the one read: the save dialog asked about it
    }
    const TTolvaneFileStamp now = TTolvaneFileStamp::Of(file);
    if (!now.Exists || now == FDiskStamp) {
        return true; // unchanged, or gone: nobody's work to overwrite
    }
    return TMessageBox::Show(mbxFrageUeberschreiben, {DocumentFileName()}) == QMessageBox::Yes;
}

bool TDocumentWorkflow::CommitDataAtSessionEnd(const std::function<bool()>& mayAsk) {
    if (!FHost.CommitPendingInput() && mayAsk()) {
        return false; // the teacher sees the refused text and may mend it before the session ends
    }
    if (!NotaroDatei->Geaendert) {
        return true;
    }
    // Without leave to ask, the session ends as the desktop decided.
    return !mayAsk() || ConfirmSaveChanges();
}

void TDocumentWorkflow::SessionCommitDataRequest(QSessionManager& manager) {
    bool mayEnd = true;
    bool interacting = false;
    RunCommand([&] {
        mayEnd = CommitDataAtSessionEnd([&] {
            interacting = manager.allowsInteraction();
            return interacting;
        });
    });
    if (!mayEnd) {
        manager.cancel();
    } else if (NotaroDatei->Geaendert) {
        FRecovery->Flush(); // the session ends with unsaved changes: they are kept for the next start
    }
    // Leave to ask is given back only once it was granted.
    if (interacting) {
        manager.release();
    }
}

bool TDocumentWorkflow::ConfirmSaveChanges() {
    // What is still being typed is part of the changes: stored first, so that the question is asked and Yes
    // saves it. A text that cannot be stored keeps the window open, with the keyboard where it was typed.
    if (!FHost.CommitPendingInput()) {
        return false;
    }
    if (!NotaroDatei->Geaendert) {
        return true;
    }
    switch (TMessageBox::Show(mbxFrageAenderungen, {DocumentFileName()})) {
    case QMessageBox::Yes:
        // Changes that could not be written are not given up: the caller stops, and the question comes again.
        return SaveDocument();
    case QMessageBox::No:
        FRecovery->Discard();
        return true;
    default:
        return false;
    }
}

bool TDocumentWorkflow::SaveDocument() {
    if (!FHost.CommitPendingInput()) {
        return false;
    }
    if (NotaroDatei->Dateiname.empty()) {
        return SaveUnderChosenName();
    }
    return WriteDocument();
}

bool TDocumentWorkflow::SaveDocumentAs() {
    if (!FHost.CommitPendingInput()) {
        return false;
    }
    return SaveUnderChosenName();
}

bool TDocumentWorkflow::SaveUnderChosenName() {
    const QString chosen = TFileDialog::GetSaveFileName(FHost.Window, Translate("Datei speichern unter"),
                                                        DocumentFileName(), FileFilters(), QStringLiteral("ntz"));
    if (chosen.isEmpty()) {
        return false;
    }
    // The document takes the new name only once it was written there; until then F2 keeps writing the file
    // the status bar shows.
    std::string previous = NotaroDatei->Dateiname;
    NotaroDatei->Dateiname = EncodedFileName(QFileInfo(chosen).absoluteFilePath());
    if (!WriteDocument()) {
        NotaroDatei->Dateiname = std::move(previous);
        return false;
    }
    FollowLock();
    return true;
}

bool TDocumentWorkflow::WriteDocument() {
    if (!MayOverwrite()) {
        return false; // the file and the document stay as they are
    }
    try {
        const TBusyCursorGuard busy;
        NotaroDatei->SaveToFile();
    } catch (const std::exception& error) {
        // The previous file is intact and the document still counts as changed. The reason below the message
        // tells the teacher what to mend (a write-protected file, a full disk).
        TMessageBoxSpec box = mbxFehlerDateiSchreiben;
        box.Text += QStringLiteral("\n\n%s");
        TMessageBox::Show(box, {QString::fromStdString(ExceptionText(error))});
        return false;
    }
    FDiskStamp = TTolvaneFileStamp::Of(NotaroDatei->Dateiname);
    FDiskStampFile = NotaroDatei->Dateiname;
    FRecovery->Discard();
    Bearbeitung().Abschliessen(); // a change typed after the save is a step of its own
    Q_EMIT DocumentShown(false);
    return true;
}
