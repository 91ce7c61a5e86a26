/*
 * Runs the update command from start to end: it reads the installed version, has the checker ask
 * `location` on a background task behind the progress dialog, then either reports that the version
 * is current or asks whether to update. On consent it starts the updater from the bin folder the
 * machine settings record and ends the program. ExitAction is one process-wide function, written
 * by SetUpdateExitAction and read only at the very end of CheckForUpdate.
 */
#include "CheckForUpdate.h"

#include "Notaro5Product.h"
#include "TolvaneMsgBox.h"
#include "TolvaneUpdateChecker.h"
#include "TolvaneUpdateLauncher.h"
#include "UpdateProgress.h"
#include "core/TolvaneFilePath.h"
#include "ui/StorageModule.h"

#include <QCoreApplication>

namespace {

// A function-local static exists from its first use, whatever the order in which other static
// objects are set up.
std::function<void()>& ExitAction() {
    static std::function<void()> action;
    return action;
}

// A string_view need not end in a terminator, so its length is passed explicitly.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// DefaultButton 1 makes the first button of the set the default: Ok, or Yes for YesNo.
TTolvaneMsgBox NotaroBox(TTolvaneMsgBox::TIcon icon, TTolvaneMsgBox::TButtons buttons, std::string_view text) {
    TTolvaneMsgBox box;
    box.Caption = QStringLiteral("Notaro");
    box.Icon = icon;
    box.Buttons = buttons;
    box.DefaultButton = 1;
    box.Text = FromUtf8(TolvaneText(text));
    return box;
}

} // namespace

void SetUpdateExitAction(std::function<void()> action) {
    ExitAction() = std::move(action);
}

void CheckForUpdate(std::string_view location) {
    const std::string installed = TNotaro5Product::InstalledVersion();
    TTolvaneUpdateChecker checker(TNotaro5Product::ProductCode, installed);
    // Off the interface thread: a slow server must not freeze the window, which would look hung.
    bool picked = false;
    // `picked` and `checker` are captured by reference, so they must outlive the background work;
    // `picked` is read only when Run returns true.
    if (!TUpdateProgressDlg::Run(
            [&](std::stop_token stop) { picked = checker.CheckInBackground(location, std::move(stop)); })) {
        return; // cancelled: the teacher knows
    }
    if (!picked) {
        NotaroBox(TTolvaneMsgBox::TIcon::Information, TTolvaneMsgBox::TButtons::Ok, Notaro5UpdateTexts::UpToDate)
            .Execute({FromUtf8(installed)});
        return;
    }
    // Dereferenced only after CheckInBackground reported a find.
    const TTolvaneUpdateInfo& found = *checker.FoundInfo();
    const TTolvaneMsgBox question =
        NotaroBox(TTolvaneMsgBox::TIcon::Question, TTolvaneMsgBox::TButtons::YesNo, Notaro5UpdateTexts::UpdateFound);
    // The arguments fill the two %s in order, installed version first; No, or closing the box,
    // which counts as Cancel, ends the command.
    if (question.Execute({FromUtf8(installed), FromUtf8(found.Version)}) != TTolvaneMsgBox::TResult::Yes) {
        return;
    }

    const std::string binFolder =
        ReadMachineSetting(QStringLiteral("Tolvane Update"), QStringLiteral("BinFolder")).toStdString();
    TTolvaneUpdateLauncher launcher(TTolvaneFilePath::Combine(binFolder, Notaro5UpdateTexts::UpdaterFileName));
    launcher.SetLink(found.Link.Text());
    launcher.SetSize(found.Size);
    launcher.SetProductName1(std::string(TNotaro5Product::Name));
    launcher.SetProductName2(std::string(TNotaro5Product::Name));
    // A launch that fails leaves the program running.
    if (!launcher.Execute()) {
        return;
    }
    // A set action replaces the default exit.
    if (const std::function<void()>& exit = ExitAction()) {
        exit();
    } else {
        QCoreApplication::exit(0);
    }
}
