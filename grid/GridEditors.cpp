#include "GridEditors.h"

#include "ui/AnsiText.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDate>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

TGridSpinBox::TGridSpinBox(QWidget* parent) : QSpinBox(parent) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setAccelerated(true);
    setFrame(false);
}

bool TGridSpinBox::IsEmpty() const {
    return lineEdit()->text().trimmed().isEmpty();
}

void TGridSpinBox::SetEmpty() {
    FEmpty = true;
    lineEdit()->clear();
}

void TGridSpinBox::SetNumber(int value) {
    FEmpty = false;
    setValue(value);
    lineEdit()->setText(textFromValue(value));
}

QValidator::State TGridSpinBox::validate(QString& input, int& pos) const {
    // Every change of the text passes here first; an empty text must survive the spin box refreshing its text.
    FEmpty = input.trimmed().isEmpty();
    if (FEmpty) {
        return QValidator::Acceptable;
    }
    return QSpinBox::validate(input, pos);
}

void TGridSpinBox::fixup(QString& input) const {
    if (!input.trimmed().isEmpty()) {
        QSpinBox::fixup(input);
    }
}

QString TGridSpinBox::textFromValue(int value) const {
    return FEmpty ? QString() : QString::number(value);
}

int TGridSpinBox::valueFromText(const QString& text) const {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : this->value();
}

QValidator::State TGridDateValidator::validate(QString& input, int& /*pos*/) const {
    if (input.isEmpty()) {
        return Acceptable;
    }
    static const QRegularExpression partial(QStringLiteral("^\\d{0,2}(\\.\\d{0,2}(\\.\\d{0,4})?)?$"));
    if (!partial.match(input).hasMatch()) {
        return Invalid;
    }
    return Parse(input).isValid() ? Acceptable : Intermediate;
}

QDate TGridDateValidator::Parse(const QString& text) {
    static const QRegularExpression full(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch match = full.match(text.trimmed());
    if (!match.hasMatch()) {
        return {};
    }
    return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

namespace {

bool IsNumber(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Whether completing `typed` by `rest` would make another number of it: "1" to "10", "14" or "1,5".
bool ChangesTheNumber(QStringView typed, QStringView rest) {
    if (typed.isEmpty() || !typed.back().isDigit() || rest.isEmpty()) {
        return false;
    }
    return rest.front().isDigit() ||
           ((rest.front() == u',' || rest.front() == u'.') && rest.size() > 1 && rest.at(1).isDigit());
}

// The pick list's line: after every key that types, a text that is an item by itself stays as typed rather than
// completed to a longer item, and a number is never completed to another number. The completer offers the first
// item in list order that begins with the text, which need not be the typed one, and Enter would store what it
// offers: "1" would become "10" where the points are "00" to "15".
class TPickLineEdit : public QLineEdit {
public:
    explicit TPickLineEdit(QComboBox* pick) : QLineEdit(pick), FPick(pick) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (!event->text().isEmpty()) {
            KeepTyped();
        }
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        QLineEdit::inputMethodEvent(event);
        KeepTyped();
    }

private:
    void KeepTyped() {
        // The completion is the selected rest after the cursor.
        if (!hasSelectedText() || selectionEnd() != text().size()) {
            return;
        }
        const QString typed = text().left(selectionStart());
        if (typed.isEmpty()) {
            return;
        }
        if (FPick->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0 ||
            ChangesTheNumber(typed, QStringView(text()).mid(selectionStart()))) {
            setText(typed);
        }
    }

    QComboBox* FPick;
};

} // namespace

TGridPickEdit::TGridPickEdit(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setLineEdit(new TPickLineEdit(this));
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    setMaxVisibleItems(16);
    // Completing inline keeps the list closed while the user types.
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseSensitive);
}

QString TGridPickEdit::EnteredText() const {
    const QString text = currentText();
    if (!IsNumber(text) || findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) {
        return text;
    }
    // A number that is no item stands for the item of the same value written with leading zeros: "1" for "01".
    const auto value = [](QStringView number) {
        while (number.size() > 1 && number.front() == u'0') {
            number = number.mid(1);
        }
        return number;
    };
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (IsNumber(item) && value(item) == value(text)) {
            return item;
        }
    }
    return text;
}

void TGridPickEdit::showPopup() {
    // The line edit may hold a text of its own; the item it had when the edit began is no guide then.
    const QString typed =
        lineEdit()->hasSelectedText() ? lineEdit()->text().left(lineEdit()->selectionStart()) : lineEdit()->text();
    int match = findText(lineEdit()->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (match < 0 && !typed.isEmpty()) {
        match = findText(typed, Qt::MatchStartsWith | Qt::MatchCaseSensitive);
    }
    QComboBox::showPopup();
    QAbstractItemView* list = view();
    if (match >= 0) {
        const QModelIndex item = model()->index(match, modelColumn(), rootModelIndex());
        list->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(item);
    } else {
        list->selectionModel()->clear();
    }
}

TGridMemoEdit::TGridMemoEdit(QWidget* parent) : TAnsiTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
}
