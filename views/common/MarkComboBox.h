#pragma once

#include "grid/GridColumn.h"

#include <QComboBox>

#include <string>
#include <string_view>
#include <vector>

// A drop-down list of marks that holds one of its entries or nothing, never a text of its own. The entries
// are shown sorted below an empty one. Typing the start of a mark selects it at once (typing the same first
// character again steps through the marks that begin with it); the list opens only when asked for (F4,
// Alt+Down or a click), never by itself; Delete or Backspace empty the box.
class TMarkComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TMarkComboBox(QWidget* parent = nullptr);

    // Replaces the entries by the texts of these marks; the box is empty afterwards.
    void SetMarks(const std::vector<TGridPickItem>& marks);
    // Selects the entry with this Windows-1252 text; an empty text or one that is no entry empties the box.
    void SelectText(std::string_view ansi);
    // The Windows-1252 text of the selected entry; empty when the box is empty.
    std::string SelectedText() const;
    void SelectNone() { setCurrentIndex(0); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
