/*
 * Builds the password prompt: a hint group with a lock icon and text, a masked edit, then OK and
 * Abbrechen. Each text change re-enables or disables OK, and AskPassword runs the dialog modally
 * and hands back the text only after OK. Each time it is shown, the dialog is re-centred on a
 * screen.
 */
#include "PasswordDlg.h"

#include "Icons.h"

#include "ui/Translation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(N_("Kennwort - Eingabe"));

    auto* grpHinweis = new QGroupBox(this);
    grpHinweis->setObjectName(QStringLiteral("grpHinweis"));
    auto* imgSchloss = new QLabel(grpHinweis);
    imgSchloss->setObjectName(QStringLiteral("imgSchloss"));
    imgSchloss->setPixmap(NotaroIcon(QStringLiteral("kennwort")).pixmap(32, 32));
    imgSchloss->setAlignment(Qt::AlignTop);
    auto* lblHinweis =
        new QLabel(N_("Die Datei ist kennwortgeschützt. Bitte geben Sie das korrekte Kennwort ein."), grpHinweis);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    lblHinweis->setMinimumWidth(260);
    auto* hinweisLayout = new QHBoxLayout(grpHinweis);
    hinweisLayout->addWidget(imgSchloss);
    hinweisLayout->addWidget(lblHinweis, 1);

    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*".
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    connect(edtPassword, &QLineEdit::textChanged, this, &TPasswordDlg::edtPasswordChange);

    btnOK = new QPushButton(N_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // The edit starts empty and textChanged fires only when the text changes, so OK has to start
    // disabled here.
    btnOK->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    btnCancel = new QPushButton(N_("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpHinweis);
    layout->addWidget(edtPassword);
    layout->addLayout(buttons);

    TranslateForm(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable
    edtPassword->setFocus();
}

QString TPasswordDlg::Password() const {
    return edtPassword->text();
}

QString TPasswordDlg::AskPassword(QWidget* parent) {
    TPasswordDlg dialog(parent);
    // Since OK needs at least one character, an empty result means the dialog was cancelled by
    // Abbrechen, Escape or the close box.
    return dialog.exec() == QDialog::Accepted ? dialog.Password() : QString();
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not over the main window, which may not be shown yet at start.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen != nullptr) {
        // Subtracting the dialog's own centre puts its middle on the screen's middle. For example,
        // available 1920x1040 at 0,0 has centre (959,519), and a 300x150 dialog has centre
        // (149,74), so it moves to (810,445).
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TPasswordDlg::edtPasswordChange() {
    // Only an empty text disables OK; a single space still counts as a password.
    btnOK->setEnabled(!edtPassword->text().isEmpty());
}
