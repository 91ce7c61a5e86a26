#pragma once

#include <QDialog>

// A modal dialog that appears in the middle of the screen its parent window is on, whatever the size and place
// of that window.
class TCentredDialog : public QDialog {
    Q_OBJECT

public:
    explicit TCentredDialog(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};
