#pragma once

#include <QPlainTextEdit>

// A multi-line text edit for text the data file stores as Windows-1252. Input holding a character the code
// page cannot hold (typed, pasted, dropped or composed) is refused before it reaches the text, and `refused`
// says why; the text and its undo history stay as they were. Tab moves the focus on, as in a form.
class TAnsiTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TAnsiTextEdit(QWidget* parent = nullptr);

    // The most characters the text may have; input that would make it longer is refused with a hint. Text put
    // in by the program is taken as it is, and may be shortened. -1: no bound.
    void SetMaxLength(int characters) { FMaxLength = characters; }
    int MaxLength() const { return FMaxLength; }

Q_SIGNALS:
    // Emitted with a short German hint when input was refused.
    void refused(const QString& hint);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether `text` may be inserted; emits `refused` when not.
    bool Accepts(const QString& text);

    int FMaxLength = -1;
};
