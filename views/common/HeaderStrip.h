#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// The strip above a frame that goes through a list one entry at a time: a bold caption naming what is shown,
// and at the right the export of the frame's marks list and four buttons to the first, previous, next and last
// entry. Each navigation button has a key of its own (Alt+Home, Alt+Left, Alt+Right, Alt+End) that works
// wherever the keyboard is inside the host; the button's hint names it.
//
// The strip only offers the buttons; the host connects their clicked signals to what they do.
class THeaderStrip : public QWidget {
    Q_OBJECT

public:
    // What the four navigation buttons say they go to.
    struct THints {
        QString First;
        QString Prior;
        QString Next;
        QString Last;
    };
    // "Erster Schüler", "Vorheriger Schüler", "Nächster Schüler", "Letzter Schüler".
    static THints SchuelerHints();
    // "Erstes Fach", "Vorheriges Fach", "Nächstes Fach", "Letztes Fach".
    static THints FachHints();

    // The navigation keys work while the keyboard is anywhere inside `shortcutScope` (the host frame).
    THeaderStrip(QWidget* parent, const THints& hints, QWidget* shortcutScope);

    void SetCaption(const QString& caption);
    QString Caption() const;

    QLabel* lblHeader = nullptr;
    QToolButton* btnExcelExport = nullptr;
    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;
};
