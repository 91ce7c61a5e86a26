#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class TGridLayoutSaver;
class TNotaroGrid;

// The page " Auswahl " of the classes view: the document's classes, by name and ID, to pick the class to work
// through. The view binds the list and reacts to its focus; the frame only says when the teacher has chosen the
// focused class (double click or Enter). The list's layout is kept in the settings section
// "KlassenAuswahlfenster".
class TKlassenAuswahlFrame : public QWidget {
    Q_OBJECT

public:
    explicit TKlassenAuswahlFrame(QWidget* parent);
    ~TKlassenAuswahlFrame() override;

    TNotaroGrid* Grid() const { return grdKlassenView; }

Q_SIGNALS:
    void Chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblHeader;
    QWidget* pnlButtons;
    TNotaroGrid* grdKlassenView;
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;
};
