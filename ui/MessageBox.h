#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// A prepared message box: caption, icon, buttons, default button and a text in which each %s or %d is filled,
// in order, with the arguments given when it is shown.
struct TMessageBoxSpec {
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    QString Text;
    bool Beep = false;

    QString Format(const QStringList& arguments) const;
};

// Shows message boxes modally over the active window. Closing a box other than by a button counts as Cancel
// when it has one.
class TMessageBox {
public:
    static QMessageBox::StandardButton Show(const TMessageBoxSpec& prepared, const QStringList& arguments = {});
    // The same with captions of its own for some buttons, where "Ja" and "Nein" would not say what happens.
    static QMessageBox::StandardButton Show(const TMessageBoxSpec& prepared, const QStringList& arguments,
                                            const QList<QPair<QMessageBox::StandardButton, QString>>& buttonTexts);

    // The box for an error that escaped a command: the message, caption "Notaro", error icon, OK.
    static void ShowError(const QString& message);
    // A plain notice: information icon and OK.
    static void ShowInformation(const QString& caption, const QString& text);
};

// While alive, message boxes are recorded instead of shown and answered from a queue: for tests. A box with
// no queued answer gets its default button (OK when it has none).
class TMessageBoxRecorder {
public:
    struct TShown {
        QString Caption;
        QString Text;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
        QMessageBox::StandardButton DefaultButton;
    };

    TMessageBoxRecorder();
    ~TMessageBoxRecorder();
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

    void Answer(QMessageBox::StandardButton button) { FAnswers.push_back(button); }
    // Also shows each box for real, modally, for tests of what a real box does to the keyboard focus; the test
    // then closes it, and its button is the answer.
    void SetShowBoxes(bool show) { FShowBoxes = show; }
    bool ShowsBoxes() const { return FShowBoxes; }
    const std::vector<TShown>& Shown() const { return FShown; }
    void Clear() { FShown.clear(); }

    // Used by TMessageBox.
    static TMessageBoxRecorder* Active();
    QMessageBox::StandardButton Record(const TShown& shown);

private:
    std::deque<QMessageBox::StandardButton> FAnswers;
    std::vector<TShown> FShown;
    bool FShowBoxes = false;
};
