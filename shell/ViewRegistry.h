#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TView;

// One view the main window can show: everything the window needs to offer it (a command in "&Ansicht", a key,
// perhaps a toolbar button) and to build it. The main window builds its view commands, menu, toolbar, undo's way
// back to a view and the way to a chosen mark from these entries alone; a new view is a folder under views/ and
// one entry in RegisteredViews().
struct TViewEntry {
    // Kept with each undo step made in the view (TBearbeitungsZiel::Ansicht); never 0, never reused.
    int Id = 0;
    // The command's object name, by which it is found (tests, TView::ViewRequested) and its settings are kept.
    QString Command{};
    QString Caption{}; // "&Klassen anzeigen", marked for translation
    QString Hint{};    // the toolbar's text
    QString Icon{};    // a picture of shell/icons, or none
    QKeySequence Key{};
    bool InToolbar = false;
    // The menu puts a line before the first entry of a new group.
    int Group = 0;
    // The view shown at start, after every open and whenever the document is read (the welcome view).
    bool Home = false;
    // Shows every edit, so that undo turns to it where the view an edit was made in cannot show it.
    bool RevealsEverything = false;
    // Among the views that can show a chosen mark (TView::ShowMark), lower comes first; 0: shows none.
    int ShowsMarks = 0;
    std::function<std::unique_ptr<TView>(QWidget* workspace)> Create{};
    // Another document was opened: what the view keeps between its showings means nothing now.
    std::function<void()> DocumentReplaced{};
};

// The views in the order of the menu "&Ansicht".
const std::vector<TViewEntry>& RegisteredViews();
// The entry of a view id, or none.
const TViewEntry* FindView(int id);
const TViewEntry* FindViewByCommand(const QString& command);
// The home view's entry.
const TViewEntry& HomeView();
