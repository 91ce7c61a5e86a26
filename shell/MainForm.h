#pragma once

#include "core/TolvaneFileStamp.h"
#include "core/TolvaneLockFile.h"
#include "ui/MessageBox.h"
#include "ui/View.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QSessionManager;
class QToolBar;
class TPropertySaver;
class TFaecherView;
class TFehlendeNotenView;
class TRecovery;
class TKlassenView;
class TSchuelerView;
class TWelcomeView;
struct TOffeneNote;

// The program's only top-level window: menu bar, toolbar, a status bar with the open file's full path and a
// workspace that shows exactly one view. It owns the document (NotaroDatei) from its creation to its
// destruction, opens and saves it with the edition and password checks, asks about unsaved changes before an
// open and before it closes, switches the views, and keeps its placement, the open dialog's folder and the last
// file between runs (settings section "ApplikationsFenster"). While a file is open it keeps a lock file beside it
// for other instances, and it asks before a save overwrites changes someone else made to the file meanwhile.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds a view with the workspace as its parent.
    using TViewFactory = std::function<std::unique_ptr<TView>(QWidget* workspace)>;

    // `startFile`, when given, is opened at start instead of the file that was open last time.
    explicit TMainForm(const QString& startFile = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Replaces the current view by a new one, under the busy cursor and with drawing frozen; false when the
    // current view refused to close. An error while building the new view propagates after the busy cursor
    // and drawing were restored.
    bool ShowView(const TViewFactory& create);
    // Closes and frees the current view; with `ask`, false when it refuses.
    bool CloseView(bool ask);
    bool ShowWelcomeView();
    // F9: the pupils view, unless it is shown already.
    bool ShowSchuelerView();
    // F8: the classes view, unless it is shown already.
    bool ShowKlassenView();
    // F10: the subjects view, unless it is shown already.
    bool ShowFaecherView();
    // F6: the list of missing marks, unless it is shown already.
    bool ShowFehlendeNotenView();
    // Goes to a missing mark so that the teacher can type it: in the classes view, the subject's marks for the
    // pupil's class on " Fächer-Matrix "; where the mark cannot be shown there (a pupil without a class of the
    // document, a course not listed under its subject's ID), the pupil's report card in the pupils view. Nothing
    // happens for a pupil or course that is no longer in the document.
    void ShowNote(const TOffeneNote& note);
    // Refreshes the welcome view when it is shown and puts the document's file name into the status bar.
    void RefreshDisplay();

    // Opens `fileName` into the document with the edition and password checks; see the commands below.
    void OpenFile(const QString& fileName);
    // The file the program had open when it was last closed, as the kept settings say; empty when none.
    static QString KeptLastFile();
    // The unsaved-changes question, after what is still being typed was stored; true when the caller may go on
    // (nothing unsaved, No, or Yes and saved).
    bool ConfirmSaveChanges();
    // The end of the desktop session: stores what is being typed and, when there are unsaved changes and
    // `mayAsk` grants it, asks the unsaved-changes question. False when the session should not end.
    bool CommitDataAtSessionEnd(const std::function<bool()>& mayAsk);
    // The save and save-as commands; true when the file was written.
    bool SaveDocument();
    bool SaveDocumentAs();

    TView* CurrentView() const { return FCurrentView; }
    TWelcomeView* WelcomeView() const;
    TSchuelerView* SchuelerView() const;
    // The classes view while it is shown, else none; the save command lets it store pending input.
    TKlassenView* KlassenView() const;
    // The subjects view while it is shown, else none; the save command lets it store an open edit.
    TFaecherView* FaecherView() const;
    TFehlendeNotenView* FehlendeNotenView() const;
    QString StatusText() const;
    QString OpenDialogFolder() const { return FOpenDialogInitialDir; }
    // The copy of the unsaved document kept for a crash.
    TRecovery* Recovery() const { return FRecovery; }

    // Neither the menu bar nor the toolbar can be closed or customised: no context menu to do so.
    QMenu* createPopupMenu() override { return nullptr; }

    // The update check behind "Auf Update prüfen..."; the command is disabled until one is set.
    void SetUpdateCheck(std::function<void()> check);

    // The commands, under the names their menu entries are known by.
    void cmdDateiOeffnenClick();
    void cmdDateiSpeichernClick();
    void cmdDateiSpeichernUnterClick();
    void cmdUmgebungBeendenClick();
    void cmdAnsichtKlassenClick();
    void cmdAnsichtSchuelerClick();
    void cmdAnsichtFaecherClick();
    void cmdAnsichtWillkommenfensterClick();
    void cmdAnsichtFehlendeNotenClick();
    void cmdHelpThemesClick();
    void cmdHilfeUpdateClick();
    void cmdHelpAboutClick();
    // Undo and redo of the document's edits (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z): an open cell edit and pending
    // details are stored first, then the step is taken back or done again and its cell brought into sight.
    void cmdBearbeitenRueckgaengigClick();
    void cmdBearbeitenWiederherstellenClick();
    QAction* RueckgaengigCommand() const { return cmdBearbeitenRueckgaengig; }
    QAction* WiederherstellenCommand() const { return cmdBearbeitenWiederherstellen; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows a view of class T unless one is shown already; `current` then refers to it until it is destroyed.
    template <typename T> bool ShowViewOnce(QPointer<T>& current) {
        if (current) {
            return true;
        }
        T* created = nullptr;
        const bool shown = ShowView([&created](QWidget* workspace) {
            auto view = std::make_unique<T>(workspace);
            created = view.get();
            return view;
        });
        if (shown) {
            current = created;
            NoteAnsicht();
        }
        return shown;
    }

    QAction* AddCommand(const QString& name, const QString& caption, const QString& hint, const QString& icon,
                        void (TMainForm::*handler)());
    void BuildCommands();
    void BuildMenusAndToolBar();
    void BuildKeptSettings();
    void BuildBearbeitenMenu();
    // Tells the edit path which view edits are made in from now on.
    void NoteAnsicht();
    void UpdateBearbeitenCommands();
    // Shows the view an undone or redone edit was made in and in it the edit's target.
    void RevealEdit(const TBearbeitungsZiel& ziel);
    void PlaceFirstTime();
    void FormCreate(const QString& startFile);

    // Stores what is still being typed; false when it was refused (the teacher was told, the keyboard is back
    // where it was typed) and the command must stop.
    bool CommitPendingInput();
    void SessionCommitDataRequest(QSessionManager& manager);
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

    QAction* cmdDateiOeffnen = nullptr;
    QAction* cmdDateiSpeichern = nullptr;
    QAction* cmdDateiSpeichernUnter = nullptr;
    QAction* cmdUmgebungBeenden = nullptr;
    QAction* cmdAnsichtKlassen = nullptr;
    QAction* cmdAnsichtSchueler = nullptr;
    QAction* cmdAnsichtFaecher = nullptr;
    QAction* cmdAnsichtWillkommen = nullptr;
    QAction* cmdAnsichtFehlendeNoten = nullptr;
    QAction* cmdHelpThemes = nullptr;
    QAction* cmdHilfeUpdate = nullptr;
    QAction* cmdHelpAbout = nullptr;
    QAction* cmdBearbeitenRueckgaengig = nullptr;
    QAction* cmdBearbeitenWiederherstellen = nullptr;
    int FBearbeitungHoerer = 0;

    QToolBar* FToolBar = nullptr;
    QFrame* Workspace = nullptr;
    QLabel* FStatusText = nullptr;
    QLabel* FSicherungText = nullptr; // why no copy for a crash can be made
    TPropertySaver* FPropertySaver = nullptr;
    TRecovery* FRecovery = nullptr;
    QString FOpenDialogInitialDir;
    bool FShown = false;
    bool FWelcomeViewCurrent = false; // while opening: the welcome view shows the document as it is
    std::function<void()> FUpdateCheck;

    TMessageBoxSpec mbxFehlerDateiSchreiben;
    TMessageBoxSpec mbxPasswordFehler;
    TMessageBoxSpec mbxFrageAenderungen;
    TMessageBoxSpec mbxFrageUeberschreiben;
    TMessageBoxSpec mbxFrageGesperrt;

    // The open file as it was on disk when it was last read or written, and the file that was.
    TTolvaneFileStamp FDiskStamp;
    std::string FDiskStampFile;
    TTolvaneLockFile FLock;

    QPointer<TView> FCurrentView;
    QPointer<TWelcomeView> FWelcomeView;
    QPointer<TSchuelerView> FSchuelerView;
    QPointer<TKlassenView> FKlassenView;
    QPointer<TFaecherView> FFaecherView;
    QPointer<TFehlendeNotenView> FFehlendeNotenView;
};
