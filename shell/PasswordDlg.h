#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the password of a protected data file. OK is enabled only while the edit holds at least one
// character, so OK never returns an empty password; Abbrechen and Escape cancel.
class TPasswordDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    QString Password() const;

    // Shows the dialog modally: the typed password after OK, the empty string after Abbrechen.
    static QString AskPassword(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edtPasswordChange();

    QLineEdit* edtPassword;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
