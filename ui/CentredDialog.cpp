/*
 * Makes the dialog modal and, each time it is shown, moves it to the centre of the available area
 * of its parent window's screen, or of the primary screen when it has no parent.
 */
#include "CentredDialog.h"

#include <QApplication>
#include <QScreen>

TCentredDialog::TCentredDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
}

void TCentredDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* screen = anchor != nullptr ? anchor->screen() : QApplication::primaryScreen();
    if (screen != nullptr) {
        move(screen->availableGeometry().center() - rect().center());
    }
}
