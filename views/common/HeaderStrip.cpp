/*
 * Builds the header strip's widgets: a bold caption label that takes all spare width, the export
 * button, and four navigation buttons whose icons are painted at run time in the palette's text
 * colour. Each navigation button gets a QShortcut on the given scope widget that clicks the button
 * directly, so the host only has to connect the buttons' clicked signals. The two hint factories
 * supply the tooltip wording, and the key sequence is appended to each tooltip in the platform's
 * native notation.
 */
#include "HeaderStrip.h"

#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

namespace {

enum class TNavigation { First, Prior, Next, Last };

constexpr int kNavigationButtonSize = 23;

// The pictures of the navigation buttons: a bar at the far end for first and last, a triangle pointing the way.
QIcon NavigationIcon(TNavigation kind, const QColor& colour) {
    // Painted on a 32-pixel canvas and shown at 16 pixels (setIconSize below), so all coordinates
    // here are on the 32 grid and the picture is scaled down by half.
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const bool forward = kind == TNavigation::Next || kind == TNavigation::Last;
    const bool bar = kind == TNavigation::First || kind == TNavigation::Last;
    // For Next the base is at x 10 and the tip at x 24, so the triangle spans 10..24 pointing
    // right; Last adds its bar at x 24..28 just beyond the tip. For First the tip is at x 8 and
    // the bar at x 4..8, just left of it.
    const qreal tip = forward ? 24 : 8;
    const qreal base = forward ? 10 : 22;
    QPainterPath triangle;
    triangle.moveTo(base, 6);
    triangle.lineTo(tip, 16);
    triangle.lineTo(base, 26);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    if (bar) {
        painter.drawRect(QRectF(forward ? 24 : 4, 6, 4, 20));
    }
    painter.end();
    return QIcon(pixmap);
}

QToolButton* MakeNavigationButton(const QString& name, TNavigation kind, const QString& hint, const QKeySequence& keys,
                                  QWidget* parent, QWidget* shortcutScope) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(kNavigationButtonSize, kNavigationButtonSize);
    // The colour is read from the parent's palette once, here; a later palette change does not
    // repaint the icon.
    button->setIcon(NavigationIcon(kind, parent->palette().color(QPalette::WindowText)));
    button->setIconSize(QSize(16, 16));
    // For example the Next hint becomes "Nächstes Fach (Alt+Right)", with the key part written
    // however the platform names it.
    button->setToolTip(hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
    // A shortcut of its own rather than the button's, which would click only after showing the button pressed:
    // going through a class pupil by pupil must not wait for that.
    auto* shortcut = new QShortcut(keys, shortcutScope);
    // The key fires only while focus is inside shortcutScope or its children, so strips in several
    // hosts can share the same keys without competing while only one host holds the focus.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Going through click() makes the key emit the button's clicked signal, which is what the host
    // listens to; a disabled button ignores click(), so its key does nothing either.
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    return button;
}

} // namespace

THeaderStrip::THints THeaderStrip::SchuelerHints() {
    return {Translate("Erster Schüler"), Translate("Vorheriger Schüler"), Translate("Nächster Schüler"),
            Translate("Letzter Schüler")};
}

THeaderStrip::THints THeaderStrip::FachHints() {
    return {Translate("Erstes Fach"), Translate("Vorheriges Fach"), Translate("Nächstes Fach"),
            Translate("Letztes Fach")};
}

THeaderStrip::THeaderStrip(QWidget* parent, const THints& hints, QWidget* shortcutScope) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlHeaderStrip"));
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    // The caption is 15% larger than the label's default font, e.g. 9 pt becomes 10.35 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblHeader->setFont(bold);

    btnExcelExport = new QToolButton(this);
    btnExcelExport->setObjectName(QStringLiteral("btnExcelExport"));
    btnExcelExport->setText(N_("Export nach Excel..."));
    btnExcelExport->setAutoRaise(true);
    btnExcelExport->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Reached by Tab but never focused by a mouse click, so clicking export leaves the keyboard
    // where it was in the host.
    btnExcelExport->setFocusPolicy(Qt::TabFocus);
    btnFirst = MakeNavigationButton(QStringLiteral("btnFirst"), TNavigation::First, hints.First,
                                    QKeySequence(Qt::ALT | Qt::Key_Home), this, shortcutScope);
    btnPrior = MakeNavigationButton(QStringLiteral("btnPrior"), TNavigation::Prior, hints.Prior,
                                    QKeySequence(Qt::ALT | Qt::Key_Left), this, shortcutScope);
    btnNext = MakeNavigationButton(QStringLiteral("btnNext"), TNavigation::Next, hints.Next,
                                   QKeySequence(Qt::ALT | Qt::Key_Right), this, shortcutScope);
    btnLast = MakeNavigationButton(QStringLiteral("btnLast"), TNavigation::Last, hints.Last,
                                   QKeySequence(Qt::ALT | Qt::Key_End), this, shortcutScope);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Stretch factor 1 gives the caption all spare width, pushing the export and navigation
    // buttons to the right edge.
    layout->addWidget(lblHeader, 1);
    layout->addWidget(btnExcelExport);
    layout->addSpacing(8);
    layout->addWidget(btnFirst);
    layout->addWidget(btnPrior);
    layout->addWidget(btnNext);
    layout->addWidget(btnLast);
}

void THeaderStrip::SetCaption(const QString& caption) {
    lblHeader->setText(caption);
}

QString THeaderStrip::Caption() const {
    return lblHeader->text();
}
