#pragma once

#include "ui/MessageBox.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TBemerkungenDataSource;
class TGridLayoutSaver;
class TNotaroGrid;
class TSchueler;

// The report-card remarks of one pupil: a list with one row per remark, and buttons to add a remark after the
// focused one, to edit or delete it, and to delete all. Every change goes through the document's edit path
// (Bearbeitung) into the pupil's remark list; deleting asks first. Keys: Insert adds, Enter edits, Delete deletes. The
// list's layout is kept in the settings section "SchuelerBemerkungen".
class TSchuelerBemerkungenFrame : public QWidget {
    Q_OBJECT

public:
    explicit TSchuelerBemerkungenFrame(QWidget* parent);
    ~TSchuelerBemerkungenFrame() override;

    void Init();
    // Shows the remarks of `schueler` (none: no pupil, nothing can be added).
    void SetSchueler(TSchueler* schueler);
    void Done();

    TSchueler* Schueler() const { return FSchueler; }
    TNotaroGrid* Grid() const { return grdBemerkungenView; }

    void btnHinzufuegenClick();
    void btnEditierenClick();
    void btnLoeschenClick();
    void btnAllesLoeschenClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    void RefreshBemerkungen();

    QLabel* pnlHeader;
    TNotaroGrid* grdBemerkungenView;
    QPushButton* btnHinzufuegen;
    QPushButton* btnEditieren;
    QPushButton* btnLoeschen;
    QPushButton* btnAllesLoeschen;
    TMessageBoxSpec mbxCanDelete;
    TMessageBoxSpec mbxCanDeleteAll;

    TSchueler* FSchueler = nullptr;
    std::unique_ptr<TBemerkungenDataSource> FDataSource;
    int FHoerer = 0; // listens to the edit path
    std::unique_ptr<TGridLayoutSaver> FLayoutSaver;
};
