/*
 * Draws a check box whose text wraps: the indicator sits at the left, level with the first line,
 * and the text fills the width to its right. The size hints, heightForWidth and paintEvent all
 * measure through IndicatorSize, TextLeft and TextRect, so the space asked for matches what is
 * drawn.
 */
#include "WrappingCheckBox.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace {
// sizeHint gives the text at most this width, so longer texts wrap.
constexpr int kPreferredTextWidth = 170;
constexpr int kWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
} // namespace

QSize TWrappingCheckBox::IndicatorSize() const {
    QStyleOptionButton option;
    option.initFrom(this);
    return {style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
            style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this)};
}

int TWrappingCheckBox::TextLeft() const {
    QStyleOptionButton option;
    option.initFrom(this);
    return IndicatorSize().width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QRect TWrappingCheckBox::TextRect(int width) const {
    const int left = TextLeft();
    // The tall rectangle lets boundingRect return the full wrapped height; max keeps the width at
    // least 1 when the widget is narrower than the indicator.
    const QRect bounds = fontMetrics().boundingRect(QRect(left, 0, std::max(width - left, 1), 1 << 20), kWrap, text());
    return {left, 0, std::max(width - left, 1), bounds.height()};
}

int TWrappingCheckBox::heightForWidth(int width) const {
    // Indicator 16 px, text two lines of 15 px: 30 + 2 = 32.
    return std::max(IndicatorSize().height(), TextRect(width).height()) + 2;
}

QSize TWrappingCheckBox::sizeHint() const {
    const int oneLine = fontMetrics().horizontalAdvance(text());
    const int width = TextLeft() + std::min(oneLine, kPreferredTextWidth) + 2;
    return {width, heightForWidth(width)};
}

QSize TWrappingCheckBox::minimumSizeHint() const {
    int longestWord = 0;
    // The widest word gives the narrowest width at which no word must break.
    for (const QString& word : text().split(u' ', Qt::SkipEmptyParts)) {
        longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    }
    const int width = TextLeft() + longestWord + 2;
    return {width, heightForWidth(width)};
}

void TWrappingCheckBox::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without text the style draws only the indicator; the wrapped text is drawn below.
    option.text.clear();
    // The box stands beside the first line of the text.
    const QSize indicator = IndicatorSize();
    const int firstLine = fontMetrics().height();
    option.rect = QRect(0, std::max((firstLine - indicator.height()) / 2, 0), indicator.width(), indicator.height());
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);

    const QRect textRect = TextRect(width());
    painter.drawItemText(textRect, kWrap, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect.adjusted(-1, 0, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool TWrappingCheckBox::hitButton(const QPoint& position) const {
    // Clicks anywhere, wrapped lines included, toggle the box.
    return rect().contains(position);
}
