#include "MarkComboBox.h"

#include "grid/GridSorter.h"
#include "ui/AnsiText.h"

#include <QKeyEvent>

#include <algorithm>

TMarkComboBox::TMarkComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(16);
    addItem(QString());
}

void TMarkComboBox::SetMarks(const std::vector<TGridPickItem>& marks) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(marks.size()));
    for (const TGridPickItem& mark : marks) {
        texts.push_back(AnsiToQString(mark.Text));
    }
    // Ordered as the grid's pick lists are, so that a mark sits at the same place in both.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return TGridSorter::ComparePickTexts(a, b) < 0; });
    clear();
    addItem(QString());
    addItems(texts);
    setCurrentIndex(0);
}

void TMarkComboBox::SelectText(std::string_view ansi) {
    const int index = ansi.empty() ? 0 : findText(AnsiToQString(ansi), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(std::max(index, 0));
}

std::string TMarkComboBox::SelectedText() const {
    // Every entry came from Windows-1252 text, so it always goes back.
    return QStringToAnsi(currentText()).value_or(std::string());
}

void TMarkComboBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        if (currentIndex() != 0) {
            SelectNone();
            Q_EMIT activated(0);
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
