/*
 * Shows one pupil's report remarks in a grid, with buttons to add, edit, delete one or delete all.
 * Insert, Enter and Delete reach the first three through an event filter on the grid's view.
 * SetSchueler binds a new data source over the pupil's Bemerkungen, and every change is made
 * through Bearbeitung. A listener registered in the constructor refreshes the grid on each such
 * change, including those made elsewhere or by undo. Button enabling follows the focused row and
 * the pupil's remark count; the grid layout is loaded at construction and saved at destruction.
 */
#include "SchuelerBemerkungenFrame.h"

#include "BemerkungDlg.h"
#include "BemerkungenDataSource.h"
#include "grid/GridLayoutSaver.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/Command.h"
#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The strip over the list: its caption on a gradient from the selection colour to the window's.
QLabel* MakeHeaderStrip(const QString& caption, QWidget* parent) {
    auto* strip = new QLabel(caption, parent);
    strip->setObjectName(QStringLiteral("pnlHeader"));
    strip->setContentsMargins(6, 3, 6, 3);
    QFont bold = strip->font();
    bold.setBold(true);
    strip->setFont(bold);
    QPalette palette = strip->palette();
    // In ObjectMode the gradient's 0..1 coordinates span the label's own width, so it runs from
    // the highlight at the left edge to the window colour at the right, whatever size the label
    // has.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, palette.color(QPalette::Highlight));
    gradient.setColorAt(1, palette.color(QPalette::Window));
    palette.setBrush(QPalette::Window, gradient);
    // The text takes the highlighted-text colour so that it reads against the highlight at the
    // left, where the caption starts.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    strip->setPalette(palette);
    // A QLabel paints its Window brush only with autoFillBackground set; without it the gradient
    // would not show.
    strip->setAutoFillBackground(true);
    return strip;
}

QPushButton* MakeButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // These buttons never become the default button that Return would press; Return in the grid is
    // sent to Edit by eventFilter instead.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSchuelerBemerkungenFrame::TSchuelerBemerkungenFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerBemerkungen"));

    pnlHeader = MakeHeaderStrip(N_("Zeugnisbemerkungen"), this);

    grdBemerkungenView = new TNotaroGrid(this);
    grdBemerkungenView->setObjectName(QStringLiteral("grdBemerkungenView"));
    TBemerkungenDataSource::DeclareColumns(*grdBemerkungenView, TBemerkungenDataSource::TSpalten::Schueler);
    // The filter sees key presses on the grid's view before the view does, which is how Insert,
    // Enter and Delete reach the buttons.
    grdBemerkungenView->View()->installEventFilter(this);

    btnHinzufuegen = MakeButton(QStringLiteral("btnHinzufuegen"), N_("Hinzufügen"),
                                N_("Fügt eine Bemerkung nach der markierten ein (Einfg)"), this);
    btnEditieren = MakeButton(QStringLiteral("btnEditieren"), N_("Editieren"),
                              N_("Ändert die markierte Bemerkung (Eingabetaste)"), this);
    btnLoeschen =
        MakeButton(QStringLiteral("btnLoeschen"), N_("Löschen"), N_("Löscht die markierte Bemerkung (Entf)"), this);
    btnAllesLoeschen =
        MakeButton(QStringLiteral("btnAllesLoeschen"), N_("Alles löschen"), N_("Löscht alle Bemerkungen"), this);
    connect(btnHinzufuegen, &QPushButton::clicked, this, Command([this] { btnHinzufuegenClick(); }));
    connect(btnEditieren, &QPushButton::clicked, this, Command([this] { btnEditierenClick(); }));
    connect(btnLoeschen, &QPushButton::clicked, this, Command([this] { btnLoeschenClick(); }));
    connect(btnAllesLoeschen, &QPushButton::clicked, this, Command([this] { btnAllesLoeschenClick(); }));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnHinzufuegen);
    buttons->addWidget(btnEditieren);
    buttons->addWidget(btnLoeschen);
    buttons->addWidget(btnAllesLoeschen);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(pnlHeader);
    layout->addWidget(grdBemerkungenView, 1);
    layout->addLayout(buttons);
    // Focus given to the frame goes on to the grid.
    setFocusProxy(grdBemerkungenView);

    // No is the default button, so pressing Enter on the question keeps the remark.
    mbxCanDelete = {Translate("Bestätigen"),
                    QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No,
                    Translate("Möchten Sie die aktuelle Bemerkung wirklich löschen?"),
                    false};
    mbxCanDeleteAll = {Translate("Bestätigen"),
                       QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No,
                       Translate("Möchten Sie wirklich alle Bemerkungen löschen?"),
                       false};

    connect(grdBemerkungenView, &TNotaroGrid::FocusedRecordChanged, this, &TSchuelerBemerkungenFrame::UpdateButtons);
    connect(grdBemerkungenView, &TNotaroGrid::DoubleClicked, this, Command([this] {
                // A double click with no focused row does nothing, rather than opening the edit
                // dialog on no remark.
                if (grdBemerkungenView->FocusedRecordIndex() != -1) {
                    btnEditierenClick();
                }
            }));

    FLayoutSaver = std::make_unique<TGridLayoutSaver>(*grdBemerkungenView, QStringLiteral("SchuelerBemerkungen"));
    FLayoutSaver->Load();
    UpdateButtons();
    // Remarks of the shown pupil changed here, in another view's frame, or by undo: the list shows them as they are.
    FHoerer = Bearbeitung().HoereAenderungen([this](const TBearbeitungsZiel& ziel) {
        // The pupil is compared by pointer, so changes to other pupils' remarks and to other
        // fields are ignored.
        if (ziel.Schueler == FSchueler && ziel.Feld == TFeld::Bemerkung) {
            RefreshBemerkungen();
        }
    });
}

TSchuelerBemerkungenFrame::~TSchuelerBemerkungenFrame() {
    // The listener is removed first, so no change made during teardown can call RefreshBemerkungen
    // on a frame that is being destroyed.
    Bearbeitung().Entferne(FHoerer);
    FLayoutSaver->Save();
    // The grid is a child and is destroyed after this destructor; disconnecting keeps any signal
    // it sends meanwhile from reaching UpdateButtons on a half-destroyed frame.
    grdBemerkungenView->disconnect(this);
}

void TSchuelerBemerkungenFrame::Init() {}

void TSchuelerBemerkungenFrame::SetSchueler(TSchueler* schueler) {
    FSchueler = schueler;
    // With a null pupil no new source is bound, and UpdateButtons then disables Add and Delete
    // all.
    FDataSource.reset();
    if (FSchueler != nullptr) {
        FDataSource = std::make_unique<TBemerkungenDataSource>(FSchueler->Bemerkungen,
                                                               TBemerkungenDataSource::TSpalten::Schueler);
        grdBemerkungenView->SetDataSource(FDataSource.get());
    }
    UpdateButtons();
}

void TSchuelerBemerkungenFrame::Done() {
    FDataSource.reset();
}

void TSchuelerBemerkungenFrame::UpdateButtons() {
    const bool focused = grdBemerkungenView->FocusedRecordIndex() != -1;
    // Without a pupil there is no list to add to.
    btnHinzufuegen->setEnabled(FSchueler != nullptr);
    btnEditieren->setEnabled(focused);
    btnLoeschen->setEnabled(focused);
    // Delete all needs at least one remark; a pupil whose Count() is 0 leaves it disabled.
    btnAllesLoeschen->setEnabled(FSchueler != nullptr && FSchueler->Bemerkungen.Count() > 0);
}

void TSchuelerBemerkungenFrame::RefreshBemerkungen() {
    if (FDataSource) {
        // Tells the grid through the source that its rows changed. The buttons are then
        // re-evaluated, since the count may have gone to or from zero.
        FDataSource->DataChanged();
    }
    UpdateButtons();
}

void TSchuelerBemerkungenFrame::btnHinzufuegenClick() {
    if (FSchueler == nullptr) {
        return;
    }
    // Read before the dialog opens, so the remark is inserted after the row that was focused when
    // Add was pressed. With no focused row (-1) the index becomes 0 and the remark goes first.
    const int focused = grdBemerkungenView->FocusedRecordIndex();
    auto bemerkung = std::make_unique<TBemerkung>();
    // The dialog fills a fresh remark; on cancel the remark is dropped and nothing is inserted.
    if (!TBemerkungDlg::EditBemerkung(window(), bemerkung->Position, bemerkung->Merkmal, bemerkung->Text)) {
        return;
    }
    // Right after the focused remark in the pupil's list, whatever order the rows are sorted into on screen.
    const int index = focused + 1;
    Bearbeitung().BemerkungEinfuegen(*FSchueler, index, std::move(bemerkung));
    // Moves the grid's focus to the record at the index just inserted, the new remark.
    grdBemerkungenView->SetFocusedRecordIndex(index);
}

void TSchuelerBemerkungenFrame::btnEditierenClick() {
    const int index = grdBemerkungenView->FocusedRecordIndex();
    // Returns when there is no pupil or the focused record lies outside the pupil's list, e.g. -1
    // when no row is focused.
    if (FSchueler == nullptr || index < 0 || index >= FSchueler->Bemerkungen.Count()) {
        return;
    }
    TBemerkung& bemerkung = *FSchueler->Bemerkungen.Items(index);
    // The dialog edits copies, so a cancelled dialog leaves the remark untouched, and the change
    // is stored only through BemerkungAendern.
    std::int32_t position = bemerkung.Position;
    AnsiString merkmal = bemerkung.Merkmal;
    AnsiString text = bemerkung.Text;
    if (!TBemerkungDlg::EditBemerkung(window(), position, merkmal, text)) {
        return;
    }
    Bearbeitung().BemerkungAendern(*FSchueler, index, position, std::move(merkmal), std::move(text));
}

void TSchuelerBemerkungenFrame::btnLoeschenClick() {
    const int index = grdBemerkungenView->FocusedRecordIndex();
    if (FSchueler == nullptr || index < 0 || index >= FSchueler->Bemerkungen.Count()) {
        return;
    }
    // Asks first; any answer but Yes keeps the remark.
    if (TMessageBox::Show(mbxCanDelete) != QMessageBox::Yes) {
        return;
    }
    Bearbeitung().BemerkungLoeschen(*FSchueler, index);
}

void TSchuelerBemerkungenFrame::btnAllesLoeschenClick() {
    if (FSchueler == nullptr || FSchueler->Bemerkungen.Count() == 0) {
        return;
    }
    if (TMessageBox::Show(mbxCanDeleteAll) != QMessageBox::Yes) {
        return;
    }
    Bearbeitung().AlleBemerkungenLoeschen(*FSchueler); // one step to undo
}

bool TSchuelerBemerkungenFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdBemerkungenView->View() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified or keypad keys are mapped, since keypad Enter carries KeypadModifier.
        // Shift+Delete or Ctrl+Insert keep the view's own meaning.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            QPushButton* button = nullptr;
            switch (key->key()) {
            case Qt::Key_Insert:
                button = btnHinzufuegen;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                button = btnEditieren;
                break;
            case Qt::Key_Delete:
                button = btnLoeschen;
                break;
            default:
                break;
            }
            if (button != nullptr) {
                if (button->isEnabled()) {
                    button->click();
                }
                // The key is consumed even when its button is disabled, so e.g. Delete with no
                // focused row never reaches the grid's own handling.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
