#pragma once

#include "ui/AnsiTextEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QValidator>

// The cell editors of the grid. Each one can be cleared, which commits an empty cell, and each refuses what the
// data file cannot hold as it is typed, with a short hint, so that nothing is changed silently on the way.

// Integer editor that may also be empty. Unbounded unless the column bounds it.
class TGridSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit TGridSpinBox(QWidget* parent = nullptr);
    bool IsEmpty() const;
    void SetEmpty();
    void SetNumber(int value);
    QLineEdit* Edit() const { return lineEdit(); }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

private:
    mutable bool FEmpty = false;
};

// Accepts German short dates (d.m.yyyy) while they are typed; empty means no date.
class TGridDateValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    // The day of a complete date text, or an invalid date.
    static QDate Parse(const QString& text);
};

// Pick list: any text may be typed; the items are offered sorted and the list opens only when asked for
// (F4, Alt+Down or its button), not by itself while typing. While typing, a text that is no item is completed
// inline to the first item that begins with it, unless that makes another number of it ("1" to "10"); a text
// that is an item stays as typed. A number that is no item enters the item of the same value written with leading
// zeros ("1" enters "01"). The opened list highlights the item that matches what was typed: the one with exactly
// that text, else the first that begins with it.
class TGridPickEdit : public QComboBox {
    Q_OBJECT

public:
    explicit TGridPickEdit(QWidget* parent = nullptr);
    // What leaving the cell enters: the text shown, or for a number that is no item the item of its value.
    QString EnteredText() const;
    void showPopup() override;
};

// Several lines of text; what the file cannot hold is refused as it is typed, with a hint.
class TGridMemoEdit : public TAnsiTextEdit {
    Q_OBJECT

public:
    explicit TGridMemoEdit(QWidget* parent = nullptr);
};
