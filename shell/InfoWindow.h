#pragma once

#include <QDialog>

class QLabel;

// The program information: a borderless picture that stays on top, centred over the main window, with the
// installed version, the maker's notice and the data format's version. A click or Escape closes it. Its texts
// are not translated.
class TInfoWindow : public QDialog {
    Q_OBJECT

public:
    explicit TInfoWindow(QWidget* parent = nullptr);

    // Creates the window, shows it modally and frees it.
    static void ShowModal(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblVersion;
    QLabel* lblHinweis;
    QLabel* lblRelease;
};
