/*
 * Makes one QAction for each registered view and swaps the view shown in the workspace. A switch
 * closes the current view, which may refuse; it then builds the new view through its entry's
 * Create and announces it with ViewShown. FCurrent and FCurrentId describe the one view shown, and
 * FCurrentId is 0 when none is shown. Undo targets and chosen marks are routed by trying views in
 * turn, and requests from a view are deferred to the event loop.
 */
#include "ViewSwitcher.h"

#include "Icons.h"
#include "ViewRegistry.h"

#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "ui/BusyCursor.h"
#include "ui/Command.h"
#include "ui/Translation.h"
#include "ui/View.h"

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QTimer>

#include <algorithm>

namespace {

// Drawing of a window stays frozen while the freeze lives, also when the work in between throws.
class TDrawingFreeze {
public:
    // Keeps the previous state, so a freeze nested inside another one restores it instead of
    // turning drawing on too early.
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

TViewSwitcher::TViewSwitcher(QWidget* window, QFrame* workspace)
    : QObject(window), FWindow(window), FWorkspace(workspace) {
    for (const TViewEntry& entry : RegisteredViews()) {
        auto* action = new QAction(entry.Caption, window);
        action->setObjectName(entry.Command);
        action->setToolTip(entry.Hint);
        action->setShortcut(entry.Key);
        if (!entry.Icon.isEmpty()) {
            action->setIcon(NotaroIcon(entry.Icon));
        }
        const int id = entry.Id;
        connect(action, &QAction::triggered, this, ::Command([this, id] { Show(id); }));
        // FCommands and FCommandIds are parallel lists with one index per view; CommandOf depends
        // on this.
        FCommands.push_back(action);
        FCommandIds.push_back(id);
    }
}

TViewSwitcher::~TViewSwitcher() = default;

QAction* TViewSwitcher::CommandOf(int id) const {
    const auto found = std::find(FCommandIds.begin(), FCommandIds.end(), id);
    return found != FCommandIds.end() ? FCommands[static_cast<std::size_t>(found - FCommandIds.begin())] : nullptr;
}

bool TViewSwitcher::Show(int id) {
    // Showing the view already shown succeeds without building it again, so its state is kept.
    if (FCurrent && FCurrentId == id) {
        return true;
    }
    const TViewEntry* entry = FindView(id);
    return entry != nullptr && ShowView(entry->Create, id);
}

bool TViewSwitcher::ShowView(const TViewFactory& create, int id) {
    const TBusyCursorGuard busy;
    const TDrawingFreeze freeze(FWindow);
    // The old view may refuse to close through CanClose; it then stays shown and false is
    // returned. The freeze keeps the empty workspace between the two views from being drawn.
    if (!CloseView(true)) {
        return false;
    }
    std::unique_ptr<TView> view = create(FWorkspace);
    if (!view) {
        return false;
    }
    FWorkspace->layout()->addWidget(view.get());
    view->show();
    view->setFocus();
    Connect(*view);
    FCurrent = view.release(); // owned by the workspace from here on
    FCurrentId = id;
    Q_EMIT ViewShown(id);
    return true;
}

void TViewSwitcher::Connect(TView& view) {
    // Not while the view is telling: what it asks for replaces it.
    connect(&view, &TView::ViewRequested, this, [this](const QString& command) {
        QTimer::singleShot(0, this, ::Command([this, command] {
                               if (const TViewEntry* entry = FindViewByCommand(command)) {
                                   Show(entry->Id);
                               }
                           }));
    });
    connect(&view, &TView::MarkRequested, this, [this](const TBearbeitungsZiel& ziel) {
        QTimer::singleShot(0, this, ::Command([this, ziel] { ShowMark(ziel); }));
    });
}

bool TViewSwitcher::CloseView(bool ask) {
    if (!FCurrent) {
        return true;
    }
    // With ask false the view is closed without being asked. FCurrent is cleared before the
    // delete, so it never points to a view that is being destroyed.
    if (ask && !FCurrent->CanClose()) {
        return false;
    }
    const TView* view = FCurrent;
    FCurrent = nullptr;
    FCurrentId = 0;
    delete view;
    return true;
}

bool TViewSwitcher::CommitPendingInput() {
    return !FCurrent || FCurrent->WriteBackPending();
}

void TViewSwitcher::Reveal(const TBearbeitungsZiel& ziel) {
    // The view the edit was made in is tried first, when its id is still registered. If that view
    // cannot reveal the target, the first entry with RevealsEverything (Schüler) is shown and
    // asked instead.
    if (FindView(ziel.Ansicht) != nullptr) {
        Show(ziel.Ansicht);
    }
    if (FCurrent && FCurrent->Reveal(ziel)) {
        return;
    }
    for (const TViewEntry& entry : RegisteredViews()) {
        if (entry.RevealsEverything && Show(entry.Id) && FCurrent) {
            FCurrent->Reveal(ziel);
            return;
        }
    }
}

void TViewSwitcher::ShowMark(const TBearbeitungsZiel& ziel) {
    // A pupil or course that has gone since the mark was chosen is shown nowhere.
    if (ziel.Schueler == nullptr || NotaroDatei->Schueler.IndexOf(ziel.Schueler) < 0 ||
        ziel.Schueler->Kurse.IndexOf(ziel.Kurs) < 0) {
        return;
    }
    std::vector<const TViewEntry*> candidates;
    for (const TViewEntry& entry : RegisteredViews()) {
        if (entry.ShowsMarks > 0) {
            candidates.push_back(&entry);
        }
    }
    // stable_sort keeps the table order among equal ShowsMarks values. Each candidate is shown and
    // asked in turn; if none can show the mark, the last one tried stays shown.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TViewEntry* a, const TViewEntry* b) { return a->ShowsMarks < b->ShowsMarks; });
    for (const TViewEntry* entry : candidates) {
        if (Show(entry->Id) && FCurrent && FCurrent->ShowMark(ziel)) {
            return;
        }
    }
}

// Calls each entry's hook; of the entries, only Fehlende Noten has one, which forgets its last
// choice.
void TViewSwitcher::DocumentReplaced() {
    for (const TViewEntry& entry : RegisteredViews()) {
        if (entry.DocumentReplaced) {
            entry.DocumentReplaced();
        }
    }
}
