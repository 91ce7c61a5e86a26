#include "AnsiTextEdit.h"

#include "AnsiText.h"
#include "Translation.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>

TAnsiTextEdit::TAnsiTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

namespace {

// The characters that `text` adds: a key's control character (Backspace, Delete, Ctrl+V) adds none, a line
// break one.
qsizetype AddedCharacters(const QString& text) {
    return std::count_if(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || (c.category() != QChar::Other_Control);
    });
}

} // namespace

bool TAnsiTextEdit::Accepts(const QString& text) {
    QString offending;
    if (!QStringToAnsi(text, &offending)) {
        Q_EMIT refused(AnsiRefusalHint(offending));
        return false;
    }
    if (FMaxLength >= 0) {
        const qsizetype added = AddedCharacters(text);
        const qsizetype length = document()->characterCount() - 1 - textCursor().selectedText().size();
        if (added > 0 && length + added > FMaxLength) {
            Q_EMIT refused(
                Translate("Der Text kann höchstens %1 Zeichen lang sein.").arg(QLocale().toString(FMaxLength)));
            return false;
        }
    }
    return true;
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
