#pragma once

#include "ui/CentredDialog.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TBemerkungenDataSource;
class TNotaroGrid;

// Lets the teacher pick one entry of the document's remark catalogue as the template of a remark. OK can be
// chosen only while an entry is focused; a double click or Enter on an entry chooses it.
class TAssignZeugnisbemerkungenDlg : public TCentredDialog {
    Q_OBJECT

public:
    explicit TAssignZeugnisbemerkungenDlg(QWidget* parent);
    ~TAssignZeugnisbemerkungenDlg() override;

    TNotaroGrid* Grid() const { return grdBemerkungenView; }
    // The catalogue index chosen when the dialog was closed with OK; -1 before.
    int Chosen() const { return FChosen; }

    // Runs the dialog modally over `parent`: the chosen catalogue index, or -1 when it was cancelled.
    static int SelectZeugnisbemerkung(QWidget* parent);

    // For tests: while set, SelectZeugnisbemerkung calls this instead of showing the dialog.
    using THook = std::function<int()>;
    static void SetHook(THook hook);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOK();

    QLabel* lblHinweis;
    TNotaroGrid* grdBemerkungenView;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    std::unique_ptr<TBemerkungenDataSource> FDataSource;
    int FChosen = -1;
};
