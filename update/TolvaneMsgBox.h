#pragma once

#include <QString>
#include <QStringList>

// The library's prepared message box: caption, icon, a set of buttons, which of them is the default, an optional
// help button, and a text in which each %s or %d is filled in order with the arguments of Execute. It shows
// through TMessageBox, so tests record it with TMessageBoxRecorder.
class TTolvaneMsgBox {
public:
    enum class TIcon { None, Question, Warning, Information, Error };
    enum class TButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    enum class TResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    QString Caption;
    TIcon Icon = TIcon::None;
    TButtons Buttons = TButtons::Ok;
    // 1 to 4, counting the buttons of the set in order and the help button last; out of range: the first.
    int DefaultButton = 1;
    bool HelpButton = false;
    QString Text;

    // Shows the box modally and tells which button closed it; closing it any other way counts as Cancel.
    TResult Execute(const QStringList& arguments = {}) const;

    // The text with every line break written as CR LF, LF CR, CR or LF turned into one LF, the only one a Qt
    // box breaks on.
    static QString UnifyLineBreaks(const QString& text);
};
