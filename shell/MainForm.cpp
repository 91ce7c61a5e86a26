#include "MainForm.h"

#include "Bearbeitungstext.h"
#include "model/Bearbeitung.h"

#include "DocumentPreload.h"
#include "FileName.h"
#include "Icons.h"
#include "InfoWindow.h"
#include "PasswordDlg.h"
#include "Recovery.h"
#include "Startup.h"
#include "WelcomeView.h"

#include "core/TolvaneSystemError.h"
#include "model/NotaroDatei.h"
#include "model/OffeneNoten.h"
#include "ui/AnsiText.h"
#include "ui/BusyCursor.h"
#include "ui/Command.h"
#include "ui/FileDialog.h"
#include "ui/PropertySaver.h"
#include "ui/StorageModule.h"
#include "ui/Translation.h"
#include "views/classes/KlassenView.h"
#include "views/missing/FehlendeNotenView.h"
#include "views/pupils/SchuelerView.h"
#include "views/subjects/FaecherView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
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
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kInitialWidth = 816;
constexpr int kInitialHeight = 627;
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
// The views an edit can be made in, as the edit path keeps them with each step.
constexpr int kAnsichtSchueler = 1;
constexpr int kAnsichtKlassen = 2;
constexpr int kAnsichtFaecher = 3;

const QString kSection = QStringLiteral("ApplikationsFenster");
const QString kLastFile = QStringLiteral("StatusBar.SimpleText");

QString DocumentFileName() {
    return DecodeFileName(NotaroDatei->Dateiname);
}

std::string EncodedFileName(const QString& fileName) {
    return EncodeFileName(fileName);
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
        TMessageBox::ShowInformation(Translate("Hinweis"), QString::fromStdString(JournalOutcomeText(
                                                               outcome, DocumentFileName().toStdString())));
    }
}

QStringList FileFilters() {
    return {Translate("Notaro-Dateien (*.ntz)"), Translate("Alle Dateien (*)")};
}

// Drawing of a window stays frozen while the freeze lives, also when the work in between throws.
class TDrawingFreeze {
public:
    explicit TDrawingFreeze(QWidget* window) : FWindow(window), FWasEnabled(window->updatesEnabled()) {
        FWindow->setUpdatesEnabled(false);
    }
    ~TDrawingFreeze() { FWindow->setUpdatesEnabled(FWasEnabled); }
    TDrawingFreeze(const TDrawingFreeze&) = delete;
    TDrawingFreeze& operator=(const TDrawingFreeze&) = delete;

private:
    QWidget* FWindow;
    bool FWasEnabled;
};

} // namespace

TMainForm::TMainForm(const QString& startFile, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(N_("Notaro 5"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    PlaceFirstTime();

    BuildCommands();
    BuildMenusAndToolBar();
    BuildBearbeitenMenu();

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusText = new QLabel(statusBar);
    FStatusText->setObjectName(QStringLiteral("StatusBarText"));
    statusBar->addWidget(FStatusText, 1);
    FSicherungText = new QLabel(statusBar);
    FSicherungText->setObjectName(QStringLiteral("StatusBarSicherung"));
    QPalette warning = FSicherungText->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    FSicherungText->setPalette(warning);
    FSicherungText->hide();
    statusBar->addPermanentWidget(FSicherungText);
    setStatusBar(statusBar);

    Workspace = new QFrame(this);
    Workspace->setObjectName(QStringLiteral("Workspace"));
    Workspace->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* workspaceLayout = new QVBoxLayout(Workspace);
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(Workspace);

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

    // At the end of the desktop session the question comes before the session manager ends the program.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { SessionCommitDataRequest(manager); }, Qt::DirectConnection);

    FRecovery = new TRecovery(
        [this] {
            return NotaroDatei != nullptr && NotaroDatei->Dateiname == FDiskStampFile ? FDiskStamp
                                                                                      : TTolvaneFileStamp{};
        },
        this);
    // Copies that cannot be made are no reason to stop, but the teacher must know that she is unprotected.
    connect(FRecovery, &TRecovery::ProblemChanged, this, [this](const QString& problem) {
        FSicherungText->setText(problem.isEmpty() ? QString() : Translate("Sicherungskopie nicht möglich: ") + problem);
        FSicherungText->setToolTip(FSicherungText->text());
        FSicherungText->setVisible(!problem.isEmpty());
        if (FWelcomeView) {
            FWelcomeView->ShowSicherungsProblem(problem);
        }
    });

    BuildKeptSettings();
    // The kept values come first, so that creation already sees the last file.
    FPropertySaver->Load();
    FormCreate(startFile);
}

TMainForm::~TMainForm() {
    Bearbeitung().Entferne(FBearbeitungHoerer);
    TDocumentPreload::Finish();
    // A view may still write pending input into the document: it goes before the document does.
    CloseView(false);
    FreeNotaroDatei();
}

QAction* TMainForm::AddCommand(const QString& name, const QString& caption, const QString& hint, const QString& icon,
                               void (TMainForm::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    if (!icon.isEmpty()) {
        action->setIcon(NotaroIcon(icon));
    }
    connect(action, &QAction::triggered, this, Command([this, handler] { (this->*handler)(); }));
    return action;
}

void TMainForm::BuildCommands() {
    cmdDateiOeffnen = AddCommand(QStringLiteral("cmdDateiOeffnen"), N_("Öff&nen..."), N_("Öffnen"),
                                 QStringLiteral("oeffnen"), &TMainForm::cmdDateiOeffnenClick);
    cmdDateiSpeichern = AddCommand(QStringLiteral("cmdDateiSpeichern"), N_("Sp&eichern"), N_("Speichern"),
                                   QStringLiteral("speichern"), &TMainForm::cmdDateiSpeichernClick);
    cmdDateiSpeichern->setShortcut(Qt::Key_F2);
    cmdDateiSpeichernUnter = AddCommand(QStringLiteral("cmdDateiSpeichernUnter"), N_("Speichern &unter..."),
                                        N_("Speichern unter"), {}, &TMainForm::cmdDateiSpeichernUnterClick);
    cmdUmgebungBeenden = AddCommand(QStringLiteral("cmdUmgebungBeenden"), N_("&Beenden"), N_("Beenden"), {},
                                    &TMainForm::cmdUmgebungBeendenClick);
    cmdAnsichtKlassen = AddCommand(QStringLiteral("cmdAnsichtKlassen"), N_("&Klassen anzeigen"), N_("Klassen anzeigen"),
                                   QStringLiteral("klassen"), &TMainForm::cmdAnsichtKlassenClick);
    cmdAnsichtKlassen->setShortcut(Qt::Key_F8);
    cmdAnsichtSchueler =
        AddCommand(QStringLiteral("cmdAnsichtSchueler"), N_("&Schüler anzeigen"), N_("Schüler anzeigen"),
                   QStringLiteral("schueler"), &TMainForm::cmdAnsichtSchuelerClick);
    cmdAnsichtSchueler->setShortcut(Qt::Key_F9);
    cmdAnsichtFaecher = AddCommand(QStringLiteral("cmdAnsichtFaecher"), N_("&Fächer anzeigen"), N_("Fächer anzeigen"),
                                   QStringLiteral("faecher"), &TMainForm::cmdAnsichtFaecherClick);
    cmdAnsichtFaecher->setShortcut(Qt::Key_F10);
    cmdAnsichtWillkommen = AddCommand(QStringLiteral("cmdAnsichtWillkommen"), N_("&Willkommen"), N_("Willkommen"), {},
                                      &TMainForm::cmdAnsichtWillkommenfensterClick);
    cmdAnsichtWillkommen->setShortcut(Qt::Key_F5);
    cmdAnsichtFehlendeNoten = AddCommand(QStringLiteral("cmdAnsichtFehlendeNoten"), N_("Fehlende &Noten"),
                                         N_("Fehlende Noten"), {}, &TMainForm::cmdAnsichtFehlendeNotenClick);
    cmdAnsichtFehlendeNoten->setShortcut(Qt::Key_F6);
    cmdHelpThemes = AddCommand(QStringLiteral("cmdHelpThemes"), N_("&Handbuch"), N_("Handbuch"),
                               QStringLiteral("handbuch"), &TMainForm::cmdHelpThemesClick);
    cmdHilfeUpdate = AddCommand(QStringLiteral("cmdHilfeUpdate"), N_("Auf Update prüfen..."), N_("Auf Update prüfen"),
                                {}, &TMainForm::cmdHilfeUpdateClick);
    cmdHilfeUpdate->setEnabled(false);
    cmdHelpAbout =
        AddCommand(QStringLiteral("cmdHelpAbout"), N_("&Info..."), N_("Info"), {}, &TMainForm::cmdHelpAboutClick);
}

void TMainForm::BuildMenusAndToolBar() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* datei = bar->addMenu(N_("&Datei"));
    datei->setObjectName(QStringLiteral("mnuDatei"));
    datei->addActions({cmdDateiOeffnen, cmdDateiSpeichern, cmdDateiSpeichernUnter});
    datei->addSeparator();
    datei->addAction(cmdUmgebungBeenden);
    QMenu* ansicht = bar->addMenu(N_("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("mnuAnsicht"));
    ansicht->addActions({cmdAnsichtKlassen, cmdAnsichtSchueler, cmdAnsichtFaecher});
    ansicht->addSeparator();
    ansicht->addActions({cmdAnsichtWillkommen, cmdAnsichtFehlendeNoten});
    QMenu* hilfe = bar->addMenu(N_("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("mnuHilfe"));
    hilfe->addAction(cmdHelpThemes);
    hilfe->addSeparator();
    hilfe->addActions({cmdHilfeUpdate, cmdHelpAbout});

    FToolBar = new QToolBar(N_("Symbolleiste"), this);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setMovable(false);
    FToolBar->setFloatable(false);
    FToolBar->setIconSize(QSize(32, 32));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolBar->addActions({cmdDateiOeffnen, cmdDateiSpeichern});
    FToolBar->addSeparator();
    FToolBar->addActions({cmdAnsichtKlassen, cmdAnsichtSchueler, cmdAnsichtFaecher});
    FToolBar->addSeparator();
    FToolBar->addAction(cmdHelpThemes);
    addToolBar(Qt::TopToolBarArea, FToolBar);
    // The toolbar shows no hints.
    for (QToolButton* button : FToolBar->findChildren<QToolButton*>()) {
        button->installEventFilter(this);
    }
}

void TMainForm::BuildBearbeitenMenu() {
    cmdBearbeitenRueckgaengig = AddCommand(QStringLiteral("cmdBearbeitenRueckgaengig"), N_("&Rückgängig"),
                                           N_("Rückgängig"), {}, &TMainForm::cmdBearbeitenRueckgaengigClick);
    cmdBearbeitenRueckgaengig->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    cmdBearbeitenWiederherstellen =
        AddCommand(QStringLiteral("cmdBearbeitenWiederherstellen"), N_("&Wiederherstellen"), N_("Wiederherstellen"), {},
                   &TMainForm::cmdBearbeitenWiederherstellenClick);
    cmdBearbeitenWiederherstellen->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The keys work wherever the keyboard is in the window, also while a cell is being edited (eventFilter).
    addAction(cmdBearbeitenRueckgaengig);
    addAction(cmdBearbeitenWiederherstellen);
    qApp->installEventFilter(this);

    auto* bearbeiten = new QMenu(N_("&Bearbeiten"), this);
    bearbeiten->setObjectName(QStringLiteral("mnuBearbeiten"));
    bearbeiten->addActions({cmdBearbeitenRueckgaengig, cmdBearbeitenWiederherstellen});
    QMenu* ansicht = menuBar()->findChild<QMenu*>(QStringLiteral("mnuAnsicht"));
    menuBar()->insertMenu(ansicht != nullptr ? ansicht->menuAction() : nullptr, bearbeiten);

    FBearbeitungHoerer = Bearbeitung().HoereVerlauf([this] { UpdateBearbeitenCommands(); });
    UpdateBearbeitenCommands();
}

void TMainForm::UpdateBearbeitenCommands() {
    // A name may hold an ampersand, which a menu would take for a mnemonic.
    const auto benannt = [](const QString& caption, const TSchritt* schritt) {
        if (schritt == nullptr) {
            return caption;
        }
        QString name = Bearbeitungstext(*schritt);
        return caption + QStringLiteral(": ") + name.replace(u'&', QStringLiteral("&&"));
    };
    const TBearbeitung& bearbeitung = Bearbeitung();
    cmdBearbeitenRueckgaengig->setText(benannt(Translate("&Rückgängig"), bearbeitung.NaechstesRueckgaengig()));
    cmdBearbeitenRueckgaengig->setEnabled(bearbeitung.KannRueckgaengig());
    cmdBearbeitenWiederherstellen->setText(
        benannt(Translate("&Wiederherstellen"), bearbeitung.NaechstesWiederherstellen()));
    cmdBearbeitenWiederherstellen->setEnabled(bearbeitung.KannWiederherstellen());
}

void TMainForm::NoteAnsicht() {
    int ansicht = 0;
    if (FCurrentView != nullptr && FCurrentView == FSchuelerView) {
        ansicht = kAnsichtSchueler;
    } else if (FCurrentView != nullptr && FCurrentView == FKlassenView) {
        ansicht = kAnsichtKlassen;
    } else if (FCurrentView != nullptr && FCurrentView == FFaecherView) {
        ansicht = kAnsichtFaecher;
    }
    Bearbeitung().Ansicht = ansicht;
}

void TMainForm::cmdBearbeitenRueckgaengigClick() {
    // What is still open in a cell or in the details is the latest edit: stored first, it is what goes back.
    if (!CommitPendingInput()) {
        return;
    }
    if (const TSchritt* schritt = Bearbeitung().Rueckgaengig()) {
        RevealEdit(schritt->Ziel);
    }
}

void TMainForm::cmdBearbeitenWiederherstellenClick() {
    if (!CommitPendingInput()) {
        return;
    }
    if (const TSchritt* schritt = Bearbeitung().Wiederherstellen()) {
        RevealEdit(schritt->Ziel);
    }
}

void TMainForm::RevealEdit(const TBearbeitungsZiel& ziel) {
    if (ziel.Ansicht == kAnsichtKlassen) {
        ShowKlassenView();
    } else if (ziel.Ansicht == kAnsichtSchueler) {
        ShowSchuelerView();
    } else if (ziel.Ansicht == kAnsichtFaecher) {
        ShowFaecherView();
    }
    if (FCurrentView != nullptr && FCurrentView->Reveal(ziel)) {
        return;
    }
    // The pupils view can show every edit.
    if (ShowSchuelerView() && FCurrentView != nullptr) {
        FCurrentView->Reveal(ziel);
    }
}

void TMainForm::BuildKeptSettings() {
    FPropertySaver = new TPropertySaver(kSection, this);
    const auto normal = [this] { return isMaximized() ? normalGeometry() : QRect(pos(), size()); };
    FPropertySaver->Add(
        QStringLiteral("Placement.Maximized"), [this] { return isMaximized(); },
        [this](const QVariant& value) {
            if (value.toBool()) {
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
    FPropertySaver->Add(
        kLastFile, [this] { return FStatusText->text(); },
        [this](const QVariant& value) { FStatusText->setText(value.toString()); });
}

void TMainForm::PlaceFirstTime() {
    resize(kInitialWidth, kInitialHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TMainForm::FormCreate(const QString& startFile) {
    TranslateForm(this);
    // A window kept on a screen that is gone comes back centred.
    if (QGuiApplication::screenAt(geometry().center()) == nullptr) {
        PlaceFirstTime();
    }
    FCurrentView = nullptr;
    // The start may already have created the document and be reading the file into it.
    if (!TDocumentPreload::Pending()) {
        CreateNotaroDatei();
    }
    const QString fileToOpen = startFile.isEmpty() ? FStatusText->text() : startFile;
    if (!fileToOpen.isEmpty()) {
        RunCommand([&] { OpenFile(fileToOpen); });
    }
    // A new document's unsaved changes, left by a crash, are offered when nothing else waits to be saved.
    if (FRecovery->OfferWithoutFile(this)) {
        FollowLock();
    }
    FStatusText->setText(DocumentFileName());
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        RunCommand([this] { ShowWelcomeView(); });
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool goOn = false;
    RunCommand([&] { goOn = ConfirmSaveChanges(); });
    if (!goOn) {
        event->ignore();
        return;
    }
    FPropertySaver->Save();
    FRecovery->Discard();
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && qobject_cast<QToolButton*>(watched) != nullptr) {
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A cell editor or spin box of this window would take Ctrl+Z for its own undo of the typed text; the
        // document's undo stores what was typed and takes that back, so the keys go to the commands.
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this &&
            (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
             key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::ShowView(const TViewFactory& create) {
    const TBusyCursorGuard busy;
    const TDrawingFreeze freeze(this);
    if (!CloseView(true)) {
        return false;
    }
    std::unique_ptr<TView> view = create(Workspace);
    if (!view) {
        return false;
    }
    Workspace->layout()->addWidget(view.get());
    view->show();
    view->setFocus();
    FCurrentView = view.release(); // owned by the workspace from here on
    return true;
}

bool TMainForm::CloseView(bool ask) {
    if (!FCurrentView) {
        return true;
    }
    if (ask && !FCurrentView->CanClose()) {
        return false;
    }
    const TView* view = FCurrentView;
    FCurrentView = nullptr;
    delete view;
    return true;
}

bool TMainForm::ShowWelcomeView() {
    const bool built = !FWelcomeView;
    const bool shown = ShowViewOnce(FWelcomeView);
    if (built && FWelcomeView) {
        FWelcomeView->ShowSicherungsProblem(FRecovery->Problem());
        // Not while the link is being followed: showing the list replaces the welcome view.
        connect(FWelcomeView, &TWelcomeView::FehlendeNotenAnzeigen, this,
                [this] { QTimer::singleShot(0, this, Command([this] { ShowFehlendeNotenView(); })); });
    }
    return shown;
}

bool TMainForm::ShowSchuelerView() {
    return ShowViewOnce(FSchuelerView);
}

bool TMainForm::ShowKlassenView() {
    return ShowViewOnce(FKlassenView);
}

bool TMainForm::ShowFaecherView() {
    return ShowViewOnce(FFaecherView);
}

bool TMainForm::ShowFehlendeNotenView() {
    const bool built = !FFehlendeNotenView;
    const bool shown = ShowViewOnce(FFehlendeNotenView);
    if (built && FFehlendeNotenView) {
        // Not while the list is telling of the choice: going to the mark replaces the list's view.
        connect(FFehlendeNotenView, &TFehlendeNotenView::NoteGewaehlt, this, [this](const TOffeneNote& note) {
            QTimer::singleShot(0, this, Command([this, note] { ShowNote(note); }));
        });
    }
    return shown;
}

void TMainForm::ShowNote(const TOffeneNote& note) {
    const bool vorhanden =
        NotaroDatei->Schueler.IndexOf(note.Schueler) >= 0 && note.Schueler->Kurse.IndexOf(note.Kurs) >= 0;
    if (!vorhanden) {
        return;
    }
    if (TKlasse* klasse = NotaroDatei->Klassen.FindByID(note.Schueler->KlasseID)) {
        if (ShowKlassenView() && FKlassenView->ShowFach(klasse, note.Schueler, note.Kurs, note.Spalte)) {
            return;
        }
    }
    if (ShowSchuelerView()) {
        FSchuelerView->ShowNote(note.Schueler, note.Kurs, note.Spalte);
    }
}

void TMainForm::RefreshDisplay() {
    if (FWelcomeView) {
        FWelcomeView->RefreshDateiInfo();
    }
    FStatusText->setText(DocumentFileName());
}

TWelcomeView* TMainForm::WelcomeView() const {
    return FWelcomeView;
}

TSchuelerView* TMainForm::SchuelerView() const {
    return FSchuelerView;
}

TKlassenView* TMainForm::KlassenView() const {
    return FKlassenView;
}

TFaecherView* TMainForm::FaecherView() const {
    return FFaecherView;
}

TFehlendeNotenView* TMainForm::FehlendeNotenView() const {
    return FFehlendeNotenView;
}

QString TMainForm::KeptLastFile() {
    TStorageModule* storage = TStorageModule::Instance();
    return storage != nullptr ? storage->ReadValue(kSection, kLastFile).toString() : QString();
}

QString TMainForm::StatusText() const {
    return FStatusText->text();
}

void TMainForm::SetUpdateCheck(std::function<void()> check) {
    FUpdateCheck = std::move(check);
    cmdHilfeUpdate->setEnabled(static_cast<bool>(FUpdateCheck));
}

void TMainForm::OpenFile(const QString& fileName) {
    TFehlendeNotenView::VergissLetzteWahl(); // its place in the list of another file means nothing
    // A read begun at start is complete before anything looks at the document.
    const std::optional<TDocumentPreload::TResult> preload = TDocumentPreload::Finish();
    const bool preloaded = preload && preload->FileName == EncodedFileName(fileName);
    if (preload && !preload->Error && !preloaded) {
        ReplaceByEmptyDocument(); // it read another file than the one to open
    }
    // No view may hold on to the document's objects while it is read.
    const bool viewBuiltNow = !FWelcomeView;
    ShowWelcomeView();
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
            if (NotaroDatei->Dateiname == EncodedFileName(fileName) && FRecovery->OfferForOpenFile(this)) {
                FWelcomeViewCurrent = false;
            }
        }
    }
    FollowLock();
    if (FWelcomeViewCurrent) {
        FStatusText->setText(DocumentFileName());
    } else {
        RefreshDisplay();
    }
}

bool TMainForm::LoadDocument(const QString& fileName) {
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

bool TMainForm::AcceptPreload(const std::exception_ptr& error) {
    if (error) {
        ShowEscapedError(error);
        return false;
    }
    Bearbeitung().Clear(); // read in the background: as after any other read, nothing is left to undo
    ReportInterruptedSave();
    return true;
}

void TMainForm::CheckEditionAndPassword(const QString& fileName) {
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

bool TMainForm::CheckEdition(const QString& fileName) {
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

bool TMainForm::CheckPassword() {
    if (!NotaroDatei->KennwortAbfragen()) {
        return true;
    }
    // The digest is taken over the password's Windows-1252 bytes; a character the code page cannot hold can
    // never have been part of the file's password.
    const std::optional<std::string> password = QStringToAnsi(TPasswordDlg::AskPassword(this));
    if (!password || !SameKennwortHash(HashKennwort(*password), NotaroDatei->KennwortHash)) {
        TMessageBox::Show(mbxPasswordFehler);
        ReplaceByEmptyDocument();
        return false;
    }
    return true;
}

void TMainForm::ReplaceByEmptyDocument() {
    FRecovery->Discard(); // nothing of the document that goes is left to protect
    FreeNotaroDatei();
    CreateNotaroDatei();
    FDiskStampFile.clear();
    FWelcomeViewCurrent = false;
}

bool TMainForm::MayOpenDespiteLock(const QString& fileName) {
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

void TMainForm::FollowLock() {
    // The lock follows the document's file: none for a new document, the new file's after an open or a save
    // under another name. A lock that cannot be made is no reason to stop.
    if (NotaroDatei->Dateiname.empty()) {
        FLock.Release();
    } else {
        FLock.Acquire(NotaroDatei->Dateiname);
    }
}

bool TMainForm::MayOverwrite() {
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

bool TMainForm::CommitPendingInput() {
    return !FCurrentView || FCurrentView->WriteBackPending();
}

bool TMainForm::CommitDataAtSessionEnd(const std::function<bool()>& mayAsk) {
    if (!CommitPendingInput() && mayAsk()) {
        return false; // the teacher sees the refused text and may mend it before the session ends
    }
    if (!NotaroDatei->Geaendert) {
        return true;
    }
    // Without leave to ask, the session ends as the desktop decided.
    return !mayAsk() || ConfirmSaveChanges();
}

void TMainForm::SessionCommitDataRequest(QSessionManager& manager) {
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

bool TMainForm::ConfirmSaveChanges() {
    // What is still being typed is part of the changes: stored first, so that the question is asked and Yes
    // saves it. A text that cannot be stored keeps the window open, with the keyboard where it was typed.
    if (!CommitPendingInput()) {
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

bool TMainForm::SaveDocument() {
    if (!CommitPendingInput()) {
        return false;
    }
    if (NotaroDatei->Dateiname.empty()) {
        return SaveUnderChosenName();
    }
    return WriteDocument();
}

bool TMainForm::SaveDocumentAs() {
    if (!CommitPendingInput()) {
        return false;
    }
    return SaveUnderChosenName();
}

bool TMainForm::SaveUnderChosenName() {
    const QString chosen = TFileDialog::GetSaveFileName(this, Translate("Datei speichern unter"), DocumentFileName(),
                                                        FileFilters(), QStringLiteral("ntz"));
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

bool TMainForm::WriteDocument() {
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
    RefreshDisplay();
    return true;
}

void TMainForm::cmdDateiOeffnenClick() {
    if (!CommitPendingInput()) {
        return; // the refused text first, before any dialog
    }
    if (FOpenDialogInitialDir.isEmpty()) {
        FOpenDialogInitialDir = BinFolder();
    }
    // Where a file is open, its folder is the likeliest place of the next one.
    const QString folder =
        NotaroDatei->Dateiname.empty() ? FOpenDialogInitialDir : QFileInfo(DocumentFileName()).path();
    const QString chosen = TFileDialog::GetOpenFileName(this, Translate("Datei öffnen"), folder, FileFilters());
    if (chosen.isEmpty() || !ConfirmSaveChanges()) {
        return;
    }
    OpenFile(QFileInfo(chosen).absoluteFilePath());
}

void TMainForm::cmdDateiSpeichernClick() {
    SaveDocument();
}

void TMainForm::cmdDateiSpeichernUnterClick() {
    SaveDocumentAs();
}

void TMainForm::cmdUmgebungBeendenClick() {
    close();
}

void TMainForm::cmdAnsichtKlassenClick() {
    ShowKlassenView();
}

void TMainForm::cmdAnsichtSchuelerClick() {
    ShowSchuelerView();
}

void TMainForm::cmdAnsichtFaecherClick() {
    ShowFaecherView();
}

void TMainForm::cmdAnsichtWillkommenfensterClick() {
    ShowWelcomeView();
}

void TMainForm::cmdAnsichtFehlendeNotenClick() {
    ShowFehlendeNotenView();
}

void TMainForm::cmdHelpThemesClick() {
    // Beside the program, or where a package keeps documentation; a missing manual gives no message of the
    // program's own.
    const QString folder = QCoreApplication::applicationDirPath();
    QString manual = folder + QStringLiteral("/Notaro.pdf");
    if (const QString packaged = folder + QStringLiteral("/../share/doc/notaro/Notaro.pdf");
        !QFileInfo::exists(manual) && QFileInfo::exists(packaged)) {
        manual = QFileInfo(packaged).canonicalFilePath();
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void TMainForm::cmdHilfeUpdateClick() {
    if (FUpdateCheck) {
        FUpdateCheck();
    }
}

void TMainForm::cmdHelpAboutClick() {
    TInfoWindow::ShowModal(this);
}
