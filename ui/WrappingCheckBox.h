#pragma once

#include <QCheckBox>

// A check box whose text wraps onto further lines when its place is too narrow for one, so that a long text
// fits a narrow column. A click anywhere on the text toggles it, as on a plain check box.
class TWrappingCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QSize IndicatorSize() const;
    int TextLeft() const;
    QRect TextRect(int width) const;
};
