#pragma once

#include "core/TolvaneFileStamp.h"
#include "core/TolvaneLockFile.h"
#include "ui/MessageBox.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <string>

class QSessionManager;
class QWidget;
class TRecovery;

// The open document's life in the main window, from its file to its file: opening (the lock, an interrupted save
// completed, the read, the edition and password checks, a copy left by a crash), the unsaved-changes question,
// saving and save-as (never over someone else's change unseen), the end of the desktop session, and the copy of the
// unsaved document kept for a crash (TRecovery). It asks the main window, through the host, to store what is
// being typed and to show the welcome view, and tells it when the document or its file changed.
class TDocumentWorkflow : public QObject {
    Q_OBJECT

public:
    struct THost {
        QWidget* Window = nullptr; // the parent of the dialogs
        // Stores what is still being typed; false when it was refused and the command must stop.
        std::function<bool()> CommitPendingInput;
        // Shows the welcome view before a file is read (no view may hold the document's objects meanwhile);
        // true when it was built just now and so shows the document as it is.
        std::function<bool()> ShowWelcomeView;
        // Another document is open: the views forget what they kept of the last one.
        std::function<void()> DocumentReplaced;
    };

    TDocumentWorkflow(THost host, QObject* parent);
    ~TDocumentWorkflow() override;

    // At start: the document (read in the background already, or a new one), then `fileToOpen` (if any), then
    // a copy of a new document left by a crash.
    void Start(const QString& fileToOpen);

    // Opens `fileName` into the document with the lock, the edition and password checks and the offer of a
    // copy left by a crash.
    void OpenFile(const QString& fileName);
    // The open command: the folder of the open file or the kept one, the file chosen, the unsaved-changes question.
    void OpenChosenFile(const QString& keptFolder);
    // The unsaved-changes question, after what is still being typed was stored; true when the caller may go on
    // (nothing unsaved, No, or Yes and saved).
    bool ConfirmSaveChanges();
    // The end of the desktop session: stores what is being typed and, when there are unsaved changes and
    // `mayAsk` grants it, asks the unsaved-changes question. False when the session should not end.
    bool CommitDataAtSessionEnd(const std::function<bool()>& mayAsk);
    void SessionCommitDataRequest(QSessionManager& manager);
    // The save and save-as commands; true when the file was written.
    bool SaveDocument();
    bool SaveDocumentAs();
    // The program ends normally: the copy for a crash goes.
    void Ended();

    // The file name of the document as the teacher reads it (empty for a new document).
    static QString DocumentFileName();
    TRecovery* Recovery() const { return FRecovery; }

Q_SIGNALS:
    // The document or its file changed (opened, saved, restored); `welcomeViewCurrent`: the welcome view built
    // for the open shows it as it is already.
    void DocumentShown(bool welcomeViewCurrent);

private:
    bool MayOpenDespiteLock(const QString& fileName);
    void FollowLock();
    bool MayOverwrite();
    bool LoadDocument(const QString& fileName);
    bool AcceptPreload(const std::exception_ptr& error);
    void CheckEditionAndPassword(const QString& fileName);
    // Each false when it refused the file and left the new empty document.
    bool CheckEdition(const QString& fileName);
    bool CheckPassword();
    void ReplaceByEmptyDocument();
    bool WriteDocument();
    bool SaveUnderChosenName();

    THost FHost;
    TRecovery* FRecovery = nullptr;
    bool FWelcomeViewCurrent = false; // while opening: the welcome view shows the document as it is

    TMessageBoxSpec mbxFehlerDateiSchreiben;
    TMessageBoxSpec mbxPasswordFehler;
    TMessageBoxSpec mbxFrageAenderungen;
    TMessageBoxSpec mbxFrageUeberschreiben;
    TMessageBoxSpec mbxFrageGesperrt;

    // The open file as it was on disk when it was last read or written, and the file that was.
    TTolvaneFileStamp FDiskStamp;
    std::string FDiskStampFile;
    TTolvaneLockFile FLock;
};
