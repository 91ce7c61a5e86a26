/*
 * Builds the main window and wires it to the document workflow and the view switcher. The
 * constructor creates the workspace and hands the workflow a host of lambdas over the switcher. It
 * then builds the commands, menus, toolbar and status bar, loads the kept settings, and only after
 * that starts the document. The status-bar label also stores the last file name, so settings must
 * be loaded before FormCreate. Undo and redo follow the edit history through a listener and catch
 * their keys application-wide in eventFilter, while closing and session end go through the
 * workflow's unsaved-changes question.
 */
#include "MainForm.h"

#include "Bearbeitungstext.h"
#include "DocumentPreload.h"
#include "DocumentWorkflow.h"
#include "Icons.h"
#include "InfoWindow.h"
#include "Recovery.h"
#include "Startup.h"
#include "ViewRegistry.h"
#include "WelcomeView.h"

#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/Command.h"
#include "ui/PropertySaver.h"
#include "ui/StorageModule.h"
#include "ui/Translation.h"
#include "ui/View.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Kept sizes are raised to the minimum on load, so a saved width of 700 comes back as 800.
constexpr int kInitialWidth = 816;
constexpr int kInitialHeight = 627;
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;

// The settings section, and the key under which the status-bar text (the document's file name) is
// kept; KeptLastFile reads the same key.
const QString kSection = QStringLiteral("ApplikationsFenster");
const QString kLastFile = QStringLiteral("StatusBar.SimpleText");

} // namespace

TMainForm::TMainForm(const QString& startFile, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(N_("Notaro 5"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Placed first so that the kept settings loaded later can override size and position.
    PlaceFirstTime();

    Workspace = new QFrame(this);
    Workspace->setObjectName(QStringLiteral("Workspace"));
    Workspace->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* workspaceLayout = new QVBoxLayout(Workspace);
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(Workspace);

    FViews = new TViewSwitcher(this, Workspace);
    connect(FViews, &TViewSwitcher::ViewShown, this, &TMainForm::ViewShown);
    TDocumentWorkflow::THost host;
    host.Window = this;
    host.CommitPendingInput = [this] { return FViews->CommitPendingInput(); };
    // Returns true only when no welcome view existed before Show, that is when the view is built
    // now and reads the current document.
    host.ShowWelcomeView = [this] {
        const bool built = ViewAs<TWelcomeView>() == nullptr;
        FViews->Show(HomeView().Id);
        return built;
    };
    host.DocumentReplaced = [this] { FViews->DocumentReplaced(); };
    FWorkflow = new TDocumentWorkflow(std::move(host), this);
    // A freshly built welcome view already shows the document, so only the status-bar file name is
    // set; otherwise the welcome view's file information is refreshed as well.
    connect(FWorkflow, &TDocumentWorkflow::DocumentShown, this, [this](bool welcomeViewCurrent) {
        if (welcomeViewCurrent) {
            FStatusText->setText(TDocumentWorkflow::DocumentFileName());
        } else {
            RefreshDisplay();
        }
    });

    BuildCommands();
    BuildMenusAndToolBar();
    BuildStatusBar();

    // At the end of the desktop session the question comes before the session manager ends the program.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { FWorkflow->SessionCommitDataRequest(manager); }, Qt::DirectConnection);
    // Copies that cannot be made are no reason to stop, but the teacher must know that she is unprotected.
    connect(Recovery(), &TRecovery::ProblemChanged, this, &TMainForm::ShowSicherungsProblem);

    // BuildStatusBar must already have run, since the last-file setting reads and writes
    // FStatusText.
    BuildKeptSettings();
    // The kept values come first, so that creation already sees the last file.
    FPropertySaver->Load();
    FormCreate(startFile);
}

TMainForm::~TMainForm() {
    // The history listener is removed first, so later changes to the history no longer reach this
    // window's commands.
    Bearbeitung().Entferne(FBearbeitungHoerer);
    TDocumentPreload::Finish();
    // A view may still write pending input into the document: it goes before the document does.
    FViews->CloseView(false);
    // The document is freed last, after the preload has finished and the view is closed.
    FreeNotaroDatei();
}

QAction* TMainForm::AddCommand(const QString& name, const QString& caption, const QString& hint, const QString& icon,
                               const std::function<void()>& handler) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    if (!icon.isEmpty()) {
        action->setIcon(NotaroIcon(icon));
    }
    connect(action, &QAction::triggered, this, Command(handler));
    return action;
}

void TMainForm::BuildCommands() {
    cmdDateiOeffnen = AddCommand(QStringLiteral("cmdDateiOeffnen"), N_("Öff&nen..."), N_("Öffnen"),
                                 QStringLiteral("oeffnen"), [this] { cmdDateiOeffnenClick(); });
    cmdDateiSpeichern = AddCommand(QStringLiteral("cmdDateiSpeichern"), N_("Sp&eichern"), N_("Speichern"),
                                   QStringLiteral("speichern"), [this] { FWorkflow->SaveDocument(); });
    cmdDateiSpeichern->setShortcut(Qt::Key_F2);
    cmdDateiSpeichernUnter = AddCommand(QStringLiteral("cmdDateiSpeichernUnter"), N_("Speichern &unter..."),
                                        N_("Speichern unter"), {}, [this] { FWorkflow->SaveDocumentAs(); });
    cmdUmgebungBeenden =
        AddCommand(QStringLiteral("cmdUmgebungBeenden"), N_("&Beenden"), N_("Beenden"), {}, [this] { close(); });
    cmdHelpThemes = AddCommand(QStringLiteral("cmdHelpThemes"), N_("&Handbuch"), N_("Handbuch"),
                               QStringLiteral("handbuch"), [this] { cmdHelpThemesClick(); });
    cmdHilfeUpdate =
        AddCommand(QStringLiteral("cmdHilfeUpdate"), N_("Auf Update prüfen..."), N_("Auf Update prüfen"), {}, [this] {
            if (FUpdateCheck) {
                FUpdateCheck();
            }
        });
    // Disabled until SetUpdateCheck supplies a check.
    cmdHilfeUpdate->setEnabled(false);
    cmdHelpAbout = AddCommand(QStringLiteral("cmdHelpAbout"), N_("&Info..."), N_("Info"), {},
                              [this] { TInfoWindow::ShowModal(this); });

    cmdBearbeitenRueckgaengig = AddCommand(QStringLiteral("cmdBearbeitenRueckgaengig"), N_("&Rückgängig"),
                                           N_("Rückgängig"), {}, [this] { cmdBearbeitenRueckgaengigClick(); });
    cmdBearbeitenRueckgaengig->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    cmdBearbeitenWiederherstellen =
        AddCommand(QStringLiteral("cmdBearbeitenWiederherstellen"), N_("&Wiederherstellen"), N_("Wiederherstellen"), {},
                   [this] { cmdBearbeitenWiederherstellenClick(); });
    cmdBearbeitenWiederherstellen->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The keys work wherever the keyboard is in the window, also while a cell is being edited (eventFilter).
    addAction(cmdBearbeitenRueckgaengig);
    addAction(cmdBearbeitenWiederherstellen);
    // The filter is application-wide because ShortcutOverride goes to the focused widget, which
    // may be any child of this window.
    qApp->installEventFilter(this);
    // The listener refreshes captions and enabled state whenever the edit history changes; the
    // call below sets them once at start.
    FBearbeitungHoerer = Bearbeitung().HoereVerlauf([this] { UpdateBearbeitenCommands(); });
    UpdateBearbeitenCommands();
}

void TMainForm::BuildMenusAndToolBar() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* datei = bar->addMenu(N_("&Datei"));
    datei->setObjectName(QStringLiteral("mnuDatei"));
    datei->addActions({cmdDateiOeffnen, cmdDateiSpeichern, cmdDateiSpeichernUnter});
    datei->addSeparator();
    datei->addAction(cmdUmgebungBeenden);
    QMenu* bearbeiten = bar->addMenu(N_("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("mnuBearbeiten"));
    bearbeiten->addActions({cmdBearbeitenRueckgaengig, cmdBearbeitenWiederherstellen});
    // The views, as registered: groups apart by a line, the main ones also on the toolbar.
    QMenu* ansicht = bar->addMenu(N_("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("mnuAnsicht"));
    std::vector<QAction*> onToolbar;
    // Commands() is indexed in step with RegisteredViews(). A separator goes in wherever the group
    // changes, so groups 1, 1, 2 give one line before the third entry.
    int group = RegisteredViews().empty() ? 0 : RegisteredViews().front().Group;
    for (std::size_t i = 0; i < RegisteredViews().size(); ++i) {
        const TViewEntry& entry = RegisteredViews()[i];
        if (entry.Group != group) {
            ansicht->addSeparator();
            group = entry.Group;
        }
        ansicht->addAction(FViews->Commands()[i]);
        if (entry.InToolbar) {
            onToolbar.push_back(FViews->Commands()[i]);
        }
    }
    QMenu* hilfe = bar->addMenu(N_("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("mnuHilfe"));
    hilfe->addAction(cmdHelpThemes);
    hilfe->addSeparator();
    hilfe->addActions({cmdHilfeUpdate, cmdHelpAbout});

    auto* toolBar = new QToolBar(N_("Symbolleiste"), this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->addActions({cmdDateiOeffnen, cmdDateiSpeichern});
    toolBar->addSeparator();
    for (QAction* action : onToolbar) {
        toolBar->addAction(action);
    }
    toolBar->addSeparator();
    toolBar->addAction(cmdHelpThemes);
    addToolBar(Qt::TopToolBarArea, toolBar);
    // The toolbar shows no hints.
    for (QToolButton* button : toolBar->findChildren<QToolButton*>()) {
        button->installEventFilter(this);
    }
}

void TMainForm::BuildStatusBar() {
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusText = new QLabel(statusBar);
    FStatusText->setObjectName(QStringLiteral("StatusBarText"));
    // Stretch 1 lets the file name take the free width; the backup warning sits at the right as a
    // permanent widget and stays hidden until there is a problem.
    statusBar->addWidget(FStatusText, 1);
    FSicherungText = new QLabel(statusBar);
    FSicherungText->setObjectName(QStringLiteral("StatusBarSicherung"));
    QPalette warning = FSicherungText->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    FSicherungText->setPalette(warning);
    FSicherungText->hide();
    statusBar->addPermanentWidget(FSicherungText);
    setStatusBar(statusBar);
}

void TMainForm::ShowSicherungsProblem(const QString& problem) {
    // An empty problem clears the text and hides the label; the welcome view, when it is shown,
    // gets the same message.
    FSicherungText->setText(problem.isEmpty() ? QString() : Translate("Sicherungskopie nicht möglich: ") + problem);
    FSicherungText->setToolTip(FSicherungText->text());
    FSicherungText->setVisible(!problem.isEmpty());
    if (auto* welcome = ViewAs<TWelcomeView>()) {
        welcome->ShowSicherungsProblem(problem);
    }
}

void TMainForm::UpdateBearbeitenCommands() {
    // A name may hold an ampersand, which a menu would take for a mnemonic.
    const auto benannt = [](const QString& caption, const TSchritt* schritt) {
        if (schritt == nullptr) {
            return caption;
        }
        QString name = Bearbeitungstext(*schritt);
        // For example, a step named A&B gives the caption &Rückgängig: A&&B, which the menu shows
        // as Rückgängig: A&B with R as mnemonic.
        return caption + QStringLiteral(": ") + name.replace(u'&', QStringLiteral("&&"));
    };
    const TBearbeitung& bearbeitung = Bearbeitung();
    // The caption names the step that would be undone or redone next, or stands alone when there
    // is none.
    cmdBearbeitenRueckgaengig->setText(benannt(Translate("&Rückgängig"), bearbeitung.NaechstesRueckgaengig()));
    cmdBearbeitenRueckgaengig->setEnabled(bearbeitung.KannRueckgaengig());
    cmdBearbeitenWiederherstellen->setText(
        benannt(Translate("&Wiederherstellen"), bearbeitung.NaechstesWiederherstellen()));
    cmdBearbeitenWiederherstellen->setEnabled(bearbeitung.KannWiederherstellen());
}

void TMainForm::ViewShown(int id) {
    // Edits are kept with the view they were made in, so that undo can go back there.
    Bearbeitung().Ansicht = id;
    // A welcome view that was just built gets the current backup problem, since it did not exist
    // when the problem was reported.
    if (auto* welcome = ViewAs<TWelcomeView>()) {
        welcome->ShowSicherungsProblem(Recovery()->Problem());
    }
}

void TMainForm::cmdBearbeitenRueckgaengigClick() {
    // What is still open in a cell is the latest edit: stored first, it is what goes back.
    if (!FViews->CommitPendingInput()) {
        return;
    }
    if (const TSchritt* schritt = Bearbeitung().Rueckgaengig()) {
        // Reveal shows where the undone step took place; when no step is returned, nothing is
        // revealed.
        FViews->Reveal(schritt->Ziel);
    }
}

void TMainForm::cmdBearbeitenWiederherstellenClick() {
    if (!FViews->CommitPendingInput()) {
        return;
    }
    if (const TSchritt* schritt = Bearbeitung().Wiederherstellen()) {
        FViews->Reveal(schritt->Ziel);
    }
}

void TMainForm::BuildKeptSettings() {
    FPropertySaver = new TPropertySaver(kSection, this);
    // While the window is maximized, its own geometry is the screen's, so the size and place to
    // keep are the normal ones it returns to.
    const auto normal = [this] { return isMaximized() ? normalGeometry() : QRect(pos(), size()); };
    FPropertySaver->Add(
        QStringLiteral("Placement.Maximized"), [this] { return isMaximized(); },
        [this](const QVariant& value) {
            if (value.toBool()) {
                // False leaves the state as it is; loading never takes maximizing away.
                setWindowState(windowState() | Qt::WindowMaximized);
            }
        });
    FPropertySaver->Add(
        QStringLiteral("Width"), [normal] { return normal().width(); },
        [this](const QVariant& value) { resize(std::max(value.toInt(), kMinimumWidth), height()); });
    FPropertySaver->Add(
        QStringLiteral("Height"), [normal] { return normal().height(); },
        [this](const QVariant& value) { resize(width(), std::max(value.toInt(), kMinimumHeight)); });
    FPropertySaver->Add(
        QStringLiteral("Left"), [normal] { return normal().x(); },
        [this](const QVariant& value) { move(value.toInt(), y()); });
    FPropertySaver->Add(
        QStringLiteral("Placement.Top"), [normal] { return normal().y(); },
        [this](const QVariant& value) { move(x(), value.toInt()); });
    FPropertySaver->Add(
        QStringLiteral("OpenDialog.InitialDir"), [this] { return FOpenDialogInitialDir; },
        [this](const QVariant& value) { FOpenDialogInitialDir = value.toString(); });
    // The last file is kept through the status-bar text, so whatever that label shows at Save is
    // what the next start opens.
    FPropertySaver->Add(
        kLastFile, [this] { return FStatusText->text(); },
        [this](const QVariant& value) { FStatusText->setText(value.toString()); });
}

void TMainForm::PlaceFirstTime() {
    resize(kInitialWidth, kInitialHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the available area of the primary screen; with no screen the window keeps its
        // default position.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TMainForm::FormCreate(const QString& startFile) {
    TranslateForm(this);
    // A window kept on a screen that is gone comes back centred.
    if (QGuiApplication::screenAt(geometry().center()) == nullptr) {
        PlaceFirstTime();
    }
    // A file given at start wins over the kept one; an empty name is passed on when neither
    // exists.
    FWorkflow->Start(startFile.isEmpty() ? FStatusText->text() : startFile);
    // Afterwards the label shows the document's actual file name, empty for a new document, rather
    // than the kept one.
    FStatusText->setText(TDocumentWorkflow::DocumentFileName());
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show builds the home view; later shows, after minimizing for instance, keep
    // the current view.
    if (!FShown) {
        FShown = true;
        RunCommand([this] { FViews->Show(HomeView().Id); });
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool goOn = false;
    // goOn stays false unless the question itself returned true, and in that case the window
    // remains open.
    RunCommand([&] { goOn = FWorkflow->ConfirmSaveChanges(); });
    if (!goOn) {
        event->ignore();
        return;
    }
    // Settings are saved, and Ended removes the crash copy, only when closing goes ahead.
    FPropertySaver->Save();
    FWorkflow->Ended();
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && qobject_cast<QToolButton*>(watched) != nullptr) {
        // The tooltip of every tool button is dropped, not only the toolbar's, because this filter
        // also sees all application events.
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A cell editor or spin box of this window would take Ctrl+Z for its own undo of the typed text; the
        // document's undo stores what was typed and takes that back, so the keys go to the commands.
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Only widgets in this window are affected, so dialogs and other windows keep their own
        // undo keys. Swallowing the override leaves it unaccepted, so the shortcut system fires
        // the window's undo or redo action. Ctrl+Y is tested on its own because the platform's
        // Redo sequence may not include it.
        if (widget != nullptr && widget->window() == this &&
            (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
             key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::RefreshDisplay() {
    if (auto* welcome = ViewAs<TWelcomeView>()) {
        welcome->RefreshDateiInfo();
    }
    FStatusText->setText(TDocumentWorkflow::DocumentFileName());
}

void TMainForm::OpenFile(const QString& fileName) {
    FWorkflow->OpenFile(fileName);
}

QString TMainForm::KeptLastFile() {
    TStorageModule* storage = TStorageModule::Instance();
    // Without a storage module there is no kept file, and the name is empty.
    return storage != nullptr ? storage->ReadValue(kSection, kLastFile).toString() : QString();
}

bool TMainForm::ConfirmSaveChanges() {
    return FWorkflow->ConfirmSaveChanges();
}

bool TMainForm::CommitDataAtSessionEnd(const std::function<bool()>& mayAsk) {
    return FWorkflow->CommitDataAtSessionEnd(mayAsk);
}

bool TMainForm::SaveDocument() {
    return FWorkflow->SaveDocument();
}

bool TMainForm::SaveDocumentAs() {
    return FWorkflow->SaveDocumentAs();
}

TRecovery* TMainForm::Recovery() const {
    return FWorkflow->Recovery();
}

QString TMainForm::StatusText() const {
    return FStatusText->text();
}

void TMainForm::SetUpdateCheck(std::function<void()> check) {
    FUpdateCheck = std::move(check);
    // Passing an empty function disables the command again.
    cmdHilfeUpdate->setEnabled(static_cast<bool>(FUpdateCheck));
}

void TMainForm::cmdDateiOeffnenClick() {
    if (!FViews->CommitPendingInput()) {
        return; // the refused text first, before any dialog
    }
    if (FOpenDialogInitialDir.isEmpty()) {
        // Without a kept folder, the dialog starts in BinFolder().
        FOpenDialogInitialDir = BinFolder();
    }
    FWorkflow->OpenChosenFile(FOpenDialogInitialDir);
}

void TMainForm::cmdHelpThemesClick() {
    // Beside the program, or where a package keeps documentation; a missing manual gives no message of the
    // program's own.
    const QString folder = QCoreApplication::applicationDirPath();
    QString manual = folder + QStringLiteral("/Notaro.pdf");
    // The packaged copy is used only when none lies beside the program; canonicalFilePath resolves
    // the .. in its path.
    if (const QString packaged = folder + QStringLiteral("/../share/doc/notaro/Notaro.pdf");
        !QFileInfo::exists(manual) && QFileInfo::exists(packaged)) {
        manual = QFileInfo(packaged).canonicalFilePath();
    }
    // When neither file exists, the path beside the program is still opened, and the result of
    // openUrl is ignored.
    QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}
