/*
 * Holds the fixed table of the views in menu order and finds entries in it by id, by command name
 * or by the home flag. The table is a function-local static built on the first call, so every
 * lookup returns pointers into the same vector, which lives until the program ends. Each lookup is
 * a linear search in which the first match wins.
 */
#include "ViewRegistry.h"

#include "WelcomeView.h"

#include "ui/Translation.h"
#include "views/classes/KlassenView.h"
#include "views/missing/FehlendeNotenView.h"
#include "views/pupils/SchuelerView.h"
#include "views/subjects/FaecherView.h"

#include <algorithm>

namespace {

// Passes the workspace to T's constructor; each instantiation gives an entry a plain function to
// keep in Create.
template <typename T> std::unique_ptr<TView> Make(QWidget* workspace) {
    return std::make_unique<T>(workspace);
}

} // namespace

// Designated initialisers must follow the member order of TViewEntry. The entry order is the menu
// order, not the id order: Klassen (id 2) comes before Schüler (id 1), and with ShowsMarks 1
// against 2 it is also tried first for a chosen mark.
const std::vector<TViewEntry>& RegisteredViews() {
    // clang-format off
    static const std::vector<TViewEntry> views{
        {.Id = 2, .Command = QStringLiteral("cmdAnsichtKlassen"), .Caption = N_("&Klassen anzeigen"),
         .Hint = N_("Klassen anzeigen"), .Icon = QStringLiteral("klassen"), .Key = QKeySequence(Qt::Key_F8), .InToolbar = true,
         .ShowsMarks = 1, .Create = Make<TKlassenView>},
        {.Id = 1, .Command = QStringLiteral("cmdAnsichtSchueler"), .Caption = N_("&Schüler anzeigen"),
         .Hint = N_("Schüler anzeigen"), .Icon = QStringLiteral("schueler"), .Key = QKeySequence(Qt::Key_F9), .InToolbar = true,
         .RevealsEverything = true, .ShowsMarks = 2, .Create = Make<TSchuelerView>},
        {.Id = 3, .Command = QStringLiteral("cmdAnsichtFaecher"), .Caption = N_("&Fächer anzeigen"),
         .Hint = N_("Fächer anzeigen"), .Icon = QStringLiteral("faecher"), .Key = QKeySequence(Qt::Key_F10), .InToolbar = true,
         .Create = Make<TFaecherView>},
        {.Id = 4, .Command = QStringLiteral("cmdAnsichtWillkommen"), .Caption = N_("&Willkommen"),
         .Hint = N_("Willkommen"), .Key = QKeySequence(Qt::Key_F5), .Group = 1, .Home = true, .Create = Make<TWelcomeView>},
        {.Id = 5, .Command = QStringLiteral("cmdAnsichtFehlendeNoten"), .Caption = N_("Fehlende &Noten"),
         .Hint = N_("Fehlende Noten"), .Key = QKeySequence(Qt::Key_F6), .Group = 1, .Create = Make<TFehlendeNotenView>,
         .DocumentReplaced = [] { TFehlendeNotenView::VergissLetzteWahl(); }},
    };
    // clang-format on
    return views;
}

const TViewEntry* FindView(int id) {
    const auto& views = RegisteredViews();
    // For example, FindView(0) returns nullptr, because no entry has the id 0.
    const auto found = std::find_if(views.begin(), views.end(), [id](const TViewEntry& v) { return v.Id == id; });
    return found != views.end() ? &*found : nullptr;
}

const TViewEntry* FindViewByCommand(const QString& command) {
    const auto& views = RegisteredViews();
    const auto found =
        std::find_if(views.begin(), views.end(), [&](const TViewEntry& v) { return v.Command == command; });
    return found != views.end() ? &*found : nullptr;
}

const TViewEntry& HomeView() {
    const auto& views = RegisteredViews();
    // Returns the first entry with Home set, here the welcome view.
    return *std::find_if(views.begin(), views.end(), [](const TViewEntry& v) { return v.Home; });
}
