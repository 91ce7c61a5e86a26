/*
 * Builds and paints the fixed-size program information dialog. The constructor places three white
 * labels at fixed positions over the picture that paintEvent draws. showEvent centres the dialog
 * over its parent each time it appears, and any mouse press accepts the dialog and so closes it.
 * ShowModal is the usual way in, and the version text comes from the machine setting read at
 * construction.
 */
#include "InfoWindow.h"

#include "Icons.h"

#include "ui/StorageModule.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 320;

QLabel* WhiteLabel(const QString& name, const QString& text, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The labels are transparent so that the gradient and lines the dialog paints show through
    // them.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

TInfoWindow::TInfoWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("InfoWindow"));
    setWindowTitle(QStringLiteral("Programminfo"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);

    lblVersion = WhiteLabel(QStringLiteral("lblVersion"), QStringLiteral("Version %s"), true, this);
    // The setting replaces the placeholder as it stands; an empty setting leaves only the word
    // before it.
    lblVersion->setText(lblVersion->text().replace(
        QStringLiteral("%s"), ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion"))));
    lblVersion->setGeometry(40, 200, 360, 20);

    lblHinweis = WhiteLabel(
        QStringLiteral("lblHinweis"),
        QStringLiteral("© Brenntal Software. Alle Rechte vorbehalten.\nNotaro erfasst Noten, Zeugnisbemerkungen und "
                       "Zeugnisdaten."),
        false, this);
    lblHinweis->setGeometry(40, 226, 380, 40);
    lblHinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblRelease = WhiteLabel(QStringLiteral("lblRelease"), QStringLiteral("Format: %s"), true, this);
    lblRelease->setText(lblRelease->text().replace(QStringLiteral("%s"), QStringLiteral("1.0.0")));
    lblRelease->setGeometry(40, 276, 360, 20);
}

void TInfoWindow::ShowModal(QWidget* parent) {
    // The dialog lives on the stack, so it is destroyed as soon as exec returns.
    TInfoWindow window(parent);
    window.exec();
}

void TInfoWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, kWidth, kHeight);
    background.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
    background.setColorAt(1.0, QColor(0x0f, 0x2a, 0x45));
    painter.fillRect(rect(), background);

    // Faint lines of a marks sheet behind the title.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // One line every 22 pixels from 36 downwards: 36, 58, ... 300, thirteen lines within the
    // 320-pixel height.
    for (int y = 36; y < kHeight; y += 22) {
        painter.drawLine(0, y, kWidth, y);
    }

    NotaroIcon(QStringLiteral("notaro")).paint(&painter, QRect(40, 40, 96, 96));

    QFont title = font();
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(156, 48, 270, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Notaro 5"));
    QFont subtitle = font();
    subtitle.setPixelSize(15);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xd6, 0xe2, 0xee));
    painter.drawText(QRect(158, 104, 270, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Noten und Zeugnisse"));

    painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // The divider at 184 sits just above the version label at 200.
    painter.drawLine(40, 184, kWidth - 40, 184);
}

void TInfoWindow::mousePressEvent(QMouseEvent* event) {
    // Accepting the event keeps it from reaching the parent; accept() ends exec with Accepted.
    event->accept();
    accept();
}

void TInfoWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget() != nullptr) {
        const QRect owner = parentWidget()->frameGeometry();
        // This runs after the base handler on every show, so the dialog follows the parent's frame
        // wherever it is at that moment.
        move(owner.center() - rect().center());
    }
}
