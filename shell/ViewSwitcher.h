#pragma once

#include "ui/View.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QWidget;
struct TBearbeitungsZiel;

// The main window's workspace and the one view it shows. It builds a command for every registered view
// (RegisteredViews(): caption, key, picture), replaces the shown view on request (under the busy cursor, the
// window's drawing frozen), has the shown view store what is being typed, and turns to the view that can show an
// undone edit (TView::Reveal) or a mark chosen to be typed (TView::ShowMark). A view asks for another view or a
// mark through its signals; the switcher follows after the signal has returned.
class TViewSwitcher : public QObject {
    Q_OBJECT

public:
    using TViewFactory = std::function<std::unique_ptr<TView>(QWidget* workspace)>;

    // `window` is frozen while a view is replaced; the commands are its children.
    TViewSwitcher(QWidget* window, QFrame* workspace);
    ~TViewSwitcher() override;

    // The registered views' commands, in the order of the registry.
    const std::vector<QAction*>& Commands() const { return FCommands; }
    QAction* CommandOf(int id) const;

    // Shows the registered view `id` unless it is shown already; false when the shown view refused to close.
    bool Show(int id);
    // Replaces the shown view by a new one (`id`: its registry entry, 0 for none); false when the shown view
    // refused to close. An error while building propagates after cursor and drawing were restored.
    bool ShowView(const TViewFactory& create, int id = 0);
    // Closes and frees the shown view; with `ask`, false when it refuses (a typed text it cannot store).
    bool CloseView(bool ask);
    TView* CurrentView() const { return FCurrent; }
    // The registry id of the shown view, 0 when none or one shown by a factory of its own.
    int CurrentId() const { return FCurrent ? FCurrentId : 0; }

    // The shown view stores what is still being typed; false when it refused (the teacher was told).
    bool CommitPendingInput();
    // Shows the view `ziel.Ansicht` an edit was made in and there its target; where that view cannot, the view
    // that shows every edit.
    void Reveal(const TBearbeitungsZiel& ziel);
    // Goes to a mark, ready for typing, in the first view (in the registry's order for marks) that can show it.
    void ShowMark(const TBearbeitungsZiel& ziel);
    // Another document was opened: the views forget what they kept of the last one.
    void DocumentReplaced();

Q_SIGNALS:
    // A view was shown; `id` as CurrentId().
    void ViewShown(int id);

private:
    void Connect(TView& view);

    QWidget* FWindow;
    QFrame* FWorkspace;
    QPointer<TView> FCurrent;
    int FCurrentId = 0;
    std::vector<QAction*> FCommands;
    std::vector<int> FCommandIds;
};
