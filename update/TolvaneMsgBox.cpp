/*
 * Translates the box's own enums into QMessageBox buttons, icon and result, and shows it through
 * TMessageBox. Execute first builds an ordered list of buttons, since DefaultButton counts into
 * that order. It then folds the list into a flag set and maps the pressed button back into
 * TResult. The text's line breaks are unified before it is shown.
 */
#include "TolvaneMsgBox.h"

#include "ui/MessageBox.h"

#include <vector>

namespace {

// The order here is the order DefaultButton counts in; the value after the switch covers numbers
// outside the enum.
std::vector<QMessageBox::StandardButton> ButtonsOf(TTolvaneMsgBox::TButtons buttons) {
    using B = TTolvaneMsgBox::TButtons;
    switch (buttons) {
    case B::Ok:
        return {QMessageBox::Ok};
    case B::OkCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case B::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case B::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case B::RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    case B::AbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

// None, and any value outside the enum, give NoIcon; Error maps to Critical.
QMessageBox::Icon IconOf(TTolvaneMsgBox::TIcon icon) {
    using I = TTolvaneMsgBox::TIcon;
    switch (icon) {
    case I::Question:
        return QMessageBox::Question;
    case I::Warning:
        return QMessageBox::Warning;
    case I::Information:
        return QMessageBox::Information;
    case I::Error:
        return QMessageBox::Critical;
    case I::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Any button not listed, Cancel and Help among them, becomes Cancel.
TTolvaneMsgBox::TResult ResultOf(QMessageBox::StandardButton button) {
    using R = TTolvaneMsgBox::TResult;
    switch (button) {
    case QMessageBox::Ok:
        return R::Ok;
    case QMessageBox::Yes:
        return R::Yes;
    case QMessageBox::No:
        return R::No;
    case QMessageBox::Retry:
        return R::Retry;
    case QMessageBox::Abort:
        return R::Abort;
    case QMessageBox::Ignore:
        return R::Ignore;
    default:
        return R::Cancel;
    }
}

} // namespace

TTolvaneMsgBox::TResult TTolvaneMsgBox::Execute(const QStringList& arguments) const {
    std::vector<QMessageBox::StandardButton> buttons = ButtonsOf(Buttons);
    // Help goes last, so for YesNo with help a DefaultButton of 3 selects Help.
    if (HelpButton) {
        buttons.push_back(QMessageBox::Help);
    }
    QMessageBox::StandardButtons set;
    for (const QMessageBox::StandardButton button : buttons) {
        set |= button;
    }
    // Example: YesNoCancel with DefaultButton 3 gives index 2, Cancel; DefaultButton 0 or 5 gives
    // index 0, Yes.
    const std::size_t defaultIndex =
        DefaultButton >= 1 && static_cast<std::size_t>(DefaultButton) <= buttons.size() ? DefaultButton - 1 : 0;

    TMessageBoxSpec box;
    box.Caption = Caption;
    box.Icon = IconOf(Icon);
    box.Buttons = set;
    box.DefaultButton = buttons[defaultIndex];
    box.Text = UnifyLineBreaks(Text);
    const QMessageBox::StandardButton pressed = TMessageBox::Show(box, arguments);
    // Anything but one of the box's own result buttons closed it: Escape, the window's close button, help.
    if (pressed == QMessageBox::Help || !set.testFlag(pressed)) {
        return TResult::Cancel;
    }
    return ResultOf(pressed);
}

// Example: "a\r\n\r\nb" becomes "a\n\nb", and LF CR CR becomes two LFs, since LF CR is one break
// and the second CR is another.
QString TTolvaneMsgBox::UnifyLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            result += c;
            continue;
        }
        result += u'\n';
        // CR LF and LF CR are one break each.
        if (i + 1 < text.size() && (text.at(i + 1) == u'\r' || text.at(i + 1) == u'\n') && text.at(i + 1) != c) {
            ++i;
        }
    }
    return result;
}
