#pragma once

#include "TableSource.h"

#include "grid/DataSourceModel.h"
#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"

#include "ui/AnsiText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The shown texts of one column, data rows only, in on-screen order with every group expanded.
inline std::vector<std::string> ColumnTexts(const TNotaroGrid& grid, int column) {
    std::vector<std::string> texts;
    const auto columns = grid.VisibleColumns();
    std::size_t position = 0;
    while (position < columns.size() && columns[position].ID != column) {
        ++position;
    }
    grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        if (!row.IsGroup) {
            texts.push_back(grid.DisplayText(column, row.Values.at(position)).toStdString());
        }
    });
    return texts;
}

inline std::vector<int> RecordOrder(const TNotaroGrid& grid) {
    std::vector<int> records;
    grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        if (!row.IsGroup) {
            records.push_back(row.Record);
        }
    });
    return records;
}

// Shows the grid in an active window so that keys reach the focused widget.
inline void ShowActive(TNotaroGrid& grid) {
    grid.resize(700, 400);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.View()->setFocus();
    QApplication::processEvents();
}

// Sends keys to whatever has the keyboard focus now: the grid, or the editor it opened.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

// Types text as key presses, also characters that have no key of their own (ü, €, Ł).
inline void Type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        QApplication::processEvents();
    }
}
