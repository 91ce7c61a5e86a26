#pragma once

#include "ViewSwitcher.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class TDocumentWorkflow;
class TPropertySaver;
class TRecovery;
class TView;
class TWelcomeView;
struct TBearbeitungsZiel;

// The program's only top-level window: menu bar, toolbar, a status bar with the open file's full path and a
// workspace that shows exactly one view. It puts together the parts that do the work and wires their commands:
// the view switcher (the registered views, their commands and the shown view), the document workflow (open,
// save, the unsaved-changes question, the lock, the copy for a crash), undo and redo, help and the update check.
// It owns the document (NotaroDatei) from its creation to its destruction and keeps its placement, the open
// dialog's folder and the last file between runs (settings section "ApplikationsFenster").
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    using TViewFactory = TViewSwitcher::TViewFactory;

    // `startFile`, when given, is opened at start instead of the file that was open last time.
    explicit TMainForm(const QString& startFile = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- Views (TViewSwitcher) -------------------------------------------------------------------------------
    // Replaces the current view by a new one, under the busy cursor and with drawing frozen; false when the
    // current view refused to close.
    bool ShowView(const TViewFactory& create) { return FViews->ShowView(create); }
    // Closes and frees the current view; with `ask`, false when it refuses.
    bool CloseView(bool ask) { return FViews->CloseView(ask); }
    TView* CurrentView() const { return FViews->CurrentView(); }
    // The current view when it is a T, else none.
    template <typename T> T* ViewAs() const { return qobject_cast<T*>(FViews->CurrentView()); }
    TViewSwitcher* Views() const { return FViews; }
    // Refreshes the welcome view when it is shown and puts the document's file name into the status bar.
    void RefreshDisplay();

    // --- The document (TDocumentWorkflow) --------------------------------------------------------------------
    void OpenFile(const QString& fileName);
    // The file the program had open when it was last closed, as the kept settings say; empty when none.
    static QString KeptLastFile();
    bool ConfirmSaveChanges();
    bool CommitDataAtSessionEnd(const std::function<bool()>& mayAsk);
    bool SaveDocument();
    bool SaveDocumentAs();
    // The copy of the unsaved document kept for a crash.
    TRecovery* Recovery() const;

    QString StatusText() const;
    QString OpenDialogFolder() const { return FOpenDialogInitialDir; }

    // Neither the menu bar nor the toolbar can be closed or customised: no context menu to do so.
    QMenu* createPopupMenu() override { return nullptr; }

    // The update check behind "Auf Update prüfen..."; the command is disabled until one is set.
    void SetUpdateCheck(std::function<void()> check);

    QAction* RueckgaengigCommand() const { return cmdBearbeitenRueckgaengig; }
    QAction* WiederherstellenCommand() const { return cmdBearbeitenWiederherstellen; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddCommand(const QString& name, const QString& caption, const QString& hint, const QString& icon,
                        const std::function<void()>& handler);
    void BuildCommands();
    void BuildMenusAndToolBar();
    void BuildStatusBar();
    void BuildKeptSettings();
    void UpdateBearbeitenCommands();
    void ViewShown(int id);
    void ShowSicherungsProblem(const QString& problem);
    void PlaceFirstTime();
    void FormCreate(const QString& startFile);

    // Undo and redo of the document's edits (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z): an open cell edit and pending
    // details are stored first, then the step is taken back or done again and its cell brought into sight.
    void cmdBearbeitenRueckgaengigClick();
    void cmdBearbeitenWiederherstellenClick();
    void cmdDateiOeffnenClick();
    void cmdHelpThemesClick();

    QAction* cmdDateiOeffnen = nullptr;
    QAction* cmdDateiSpeichern = nullptr;
    QAction* cmdDateiSpeichernUnter = nullptr;
    QAction* cmdUmgebungBeenden = nullptr;
    QAction* cmdHelpThemes = nullptr;
    QAction* cmdHilfeUpdate = nullptr;
    QAction* cmdHelpAbout = nullptr;
    QAction* cmdBearbeitenRueckgaengig = nullptr;
    QAction* cmdBearbeitenWiederherstellen = nullptr;
    int FBearbeitungHoerer = 0;

    QFrame* Workspace = nullptr;
    QLabel* FStatusText = nullptr;
    QLabel* FSicherungText = nullptr; // why no copy for a crash can be made
    TPropertySaver* FPropertySaver = nullptr;
    TViewSwitcher* FViews = nullptr;
    TDocumentWorkflow* FWorkflow = nullptr;
    QString FOpenDialogInitialDir;
    bool FShown = false;
    std::function<void()> FUpdateCheck;
};
