#include "AnsiTextEdit.h"

#include "AnsiText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

TAnsiTextEdit::TAnsiTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

bool TAnsiTextEdit::Accepts(const QString& text) {
    QString offending;
    if (QStringToAnsi(text, &offending)) {
        return true;
    }
    Q_EMIT refused(AnsiRefusalHint(offending));
    return false;
}

void TAnsiTextEdit::keyPressEvent(QKeyEvent* event) {
    // Only keys that insert text can bring in a character; the text of Enter or Backspace is a control
    // character the code page holds.
    if (!event->text().isEmpty() && !Accepts(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TAnsiTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
        // The composition is dropped along with the refused text.
        QInputMethodEvent cancel;
        QPlainTextEdit::inputMethodEvent(&cancel);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TAnsiTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void TAnsiTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || !Accepts(source->text())) {
        return;
    }
    insertPlainText(source->text());
}
