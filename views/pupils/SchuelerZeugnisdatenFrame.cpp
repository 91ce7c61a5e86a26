#include "SchuelerZeugnisdatenFrame.h"

#include "SchuelerBemerkungenFrame.h"
#include "SchuelerLeistungenFrame.h"
#include "SchuelerZeugnisdetailsFrame.h"

#include "grid/Export2Modul.h"
#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Command.h"
#include "ui/PageKeys.h"
#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr int kDetailsWidth = 201;

enum class TNavigation { First, Prior, Next, Last };

// The pictures of the navigation buttons: a bar at the far end for first and last, a triangle pointing the way.
QIcon NavigationIcon(TNavigation kind, const QColor& colour) {
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const bool forward = kind == TNavigation::Next || kind == TNavigation::Last;
    const bool bar = kind == TNavigation::First || kind == TNavigation::Last;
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
                                  QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(NavigationIcon(kind, parent->palette().color(QPalette::WindowText)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
    // A shortcut of its own rather than the button's, which would click only after showing the button pressed:
    // going through a class pupil by pupil must not wait for that.
    auto* shortcut = new QShortcut(keys, parent);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    return button;
}

int IndexOfKurs(const TSchueler& schueler, std::string_view name) {
    for (int i = 0; i < schueler.Kurse.Count(); ++i) {
        if (schueler.Kurse.Items(i)->Name == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

TSchuelerZeugnisdatenFrame::TSchuelerZeugnisdatenFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerZeugnisdaten"));

    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblHeader->setFont(bold);

    btnExcelExport = new QToolButton(this);
    btnExcelExport->setObjectName(QStringLiteral("btnExcelExport"));
    btnExcelExport->setText(N_("Export nach Excel..."));
    btnExcelExport->setAutoRaise(true);
    btnExcelExport->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnExcelExport->setFocusPolicy(Qt::TabFocus);
    btnFirst = MakeNavigationButton(QStringLiteral("btnFirst"), TNavigation::First, Translate("Erster Schüler"),
                                    QKeySequence(Qt::ALT | Qt::Key_Home), this);
    btnPrior = MakeNavigationButton(QStringLiteral("btnPrior"), TNavigation::Prior, Translate("Vorheriger Schüler"),
                                    QKeySequence(Qt::ALT | Qt::Key_Left), this);
    btnNext = MakeNavigationButton(QStringLiteral("btnNext"), TNavigation::Next, Translate("Nächster Schüler"),
                                   QKeySequence(Qt::ALT | Qt::Key_Right), this);
    btnLast = MakeNavigationButton(QStringLiteral("btnLast"), TNavigation::Last, Translate("Letzter Schüler"),
                                   QKeySequence(Qt::ALT | Qt::Key_End), this);
    connect(btnExcelExport, &QToolButton::clicked, this, Command([this] { btnExcelExportClick(); }));
    connect(btnFirst, &QToolButton::clicked, this, Command([this] { btnFirstClick(); }));
    connect(btnPrior, &QToolButton::clicked, this, Command([this] { btnPriorClick(); }));
    connect(btnNext, &QToolButton::clicked, this, Command([this] { btnNextClick(); }));
    connect(btnLast, &QToolButton::clicked, this, Command([this] { btnLastClick(); }));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(2);
    header->addWidget(lblHeader, 1);
    header->addWidget(btnExcelExport);
    header->addSpacing(8);
    header->addWidget(btnFirst);
    header->addWidget(btnPrior);
    header->addWidget(btnNext);
    header->addWidget(btnLast);

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    tshLeistungen = new QWidget(FPageControl);
    tshLeistungen->setObjectName(QStringLiteral("tshLeistungen"));
    frmSchuelerLeistungen = new TSchuelerLeistungenFrame(tshLeistungen);
    frmSchuelerLeistungen->setObjectName(QStringLiteral("frmSchuelerLeistungen"));
    auto* leistungen = new QVBoxLayout(tshLeistungen);
    leistungen->setContentsMargins(4, 4, 4, 4);
    leistungen->addWidget(frmSchuelerLeistungen);

    tshBemerkungen = new QWidget(FPageControl);
    tshBemerkungen->setObjectName(QStringLiteral("tshBemerkungen"));
    frmSchuelerZeugnisdetails = new TSchuelerZeugnisdetailsFrame(tshBemerkungen);
    frmSchuelerZeugnisdetails->setObjectName(QStringLiteral("frmSchuelerZeugnisdetails"));
    frmSchuelerZeugnisdetails->setFixedWidth(kDetailsWidth);
    frmSchuelerBemerkungen = new TSchuelerBemerkungenFrame(tshBemerkungen);
    auto* bemerkungen = new QHBoxLayout(tshBemerkungen);
    bemerkungen->setContentsMargins(4, 4, 4, 4);
    bemerkungen->setSpacing(6);
    bemerkungen->addWidget(frmSchuelerZeugnisdetails);
    bemerkungen->addWidget(frmSchuelerBemerkungen, 1);

    FPageControl->addTab(tshLeistungen, N_(" Leistungen "));
    FPageControl->addTab(tshBemerkungen, N_(" Weitere Daten"));
    const QString pageKeys = Translate("Strg+Bild auf/ab wechselt die Seite");
    FPageControl->setTabToolTip(0, pageKeys);
    FPageControl->setTabToolTip(1, pageKeys);
    // The view's page keys turn these pages too (TPageKeys).
    connect(FPageControl, &QTabWidget::currentChanged, this, &TSchuelerZeugnisdatenFrame::PageControlChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addWidget(FPageControl, 1);
}

void TSchuelerZeugnisdatenFrame::Init() {
    FPageControl->setCurrentWidget(tshLeistungen);
    frmSchuelerLeistungen->Init();
    frmSchuelerBemerkungen->Init();
    frmSchuelerZeugnisdetails->Init();
    if (!NotaroDatei->WeitereDaten) {
        SetWeitereDatenShown(false);
    }
    PageControlChange();
}

void TSchuelerZeugnisdatenFrame::SetSchueler(TSchueler* schueler) {
    if (schueler == nullptr) {
        return;
    }
    // The teacher going through a class subject by subject stays on the course of the same name, when the
    // next pupil has one; the marks frame keeps the column.
    TNotaroGrid* marks = frmSchuelerLeistungen->Grid();
    const int row = marks->FocusedRecordIndex();
    std::string kurs;
    if (FSchueler != nullptr && row >= 0 && row < FSchueler->Kurse.Count()) {
        kurs = FSchueler->Kurse.Items(row)->Name.str();
    }

    FSchueler = schueler;
    frmSchuelerLeistungen->SetSchueler(schueler);
    frmSchuelerBemerkungen->SetSchueler(schueler);
    frmSchuelerZeugnisdetails->SetSchueler(schueler);
    const QString name = AnsiToQString(schueler->Vorname.view()) + u' ' + AnsiToQString(schueler->Nachname.view());
    lblHeader->setText(name);
    // The list export takes the grid's title as the title of the page it writes.
    marks->setWindowTitle(Translate("Leistungen") + QStringLiteral(" – ") + name);

    if (NotaroDatei->WeitereDaten) {
        SetWeitereDatenShown(!(schueler->Gruppe == 1 && !NotaroDatei->WeitereDatenGruppe1));
    }

    if (const int same = kurs.empty() ? -1 : IndexOfKurs(*schueler, kurs); same > 0) {
        marks->SetFocusedRecordIndex(same);
    }
}

void TSchuelerZeugnisdatenFrame::WriteBack() {
    frmSchuelerLeistungen->CommitEdit();
    frmSchuelerZeugnisdetails->WriteBack();
}

void TSchuelerZeugnisdatenFrame::CommitEdit() {
    frmSchuelerLeistungen->CommitEdit();
}

void TSchuelerZeugnisdatenFrame::Done() {
    frmSchuelerLeistungen->Done();
    frmSchuelerBemerkungen->Done();
    frmSchuelerZeugnisdetails->Done();
}

bool TSchuelerZeugnisdatenFrame::WeitereDatenShown() const {
    return FPageControl->isTabVisible(FPageControl->indexOf(tshBemerkungen));
}

void TSchuelerZeugnisdatenFrame::SetWeitereDatenShown(bool shown) {
    if (shown == WeitereDatenShown()) {
        return;
    }
    // When the page the teacher is on goes, the marks take its place.
    if (!shown && FPageControl->currentWidget() == tshBemerkungen) {
        FPageControl->setCurrentWidget(tshLeistungen);
    }
    FPageControl->setTabVisible(FPageControl->indexOf(tshBemerkungen), shown);
}

void TSchuelerZeugnisdatenFrame::PageControlChange() {
    frmSchuelerLeistungen->CommitEdit();
    btnExcelExport->setVisible(FPageControl->currentWidget() != tshBemerkungen);
}

void TSchuelerZeugnisdatenFrame::FocusActivePage() {
    if (FPageControl->currentWidget() == tshLeistungen) {
        frmSchuelerLeistungen->Grid()->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* first = TPageKeys::FirstFocusable(FPageControl->currentWidget())) {
        first->setFocus(Qt::TabFocusReason);
    }
}

void TSchuelerZeugnisdatenFrame::ShowIndex(int index) {
    SetSchueler(NotaroDatei->Schueler.Items(index));
}

void TSchuelerZeugnisdatenFrame::btnFirstClick() {
    if (NotaroDatei->Schueler.Count() > 0) {
        ShowIndex(0);
    }
}

void TSchuelerZeugnisdatenFrame::btnPriorClick() {
    const int index = NotaroDatei->Schueler.IndexOf(FSchueler);
    if (index > 0) {
        ShowIndex(index - 1);
    }
}

void TSchuelerZeugnisdatenFrame::btnNextClick() {
    // With no pupil shown the index is -1, and the next pupil is the first.
    const int index = FSchueler != nullptr ? NotaroDatei->Schueler.IndexOf(FSchueler) : -1;
    if (index < NotaroDatei->Schueler.Count() - 1) {
        ShowIndex(index + 1);
    }
}

void TSchuelerZeugnisdatenFrame::btnLastClick() {
    const int count = NotaroDatei->Schueler.Count();
    if (count > 0) {
        ShowIndex(count - 1);
    }
}

void TSchuelerZeugnisdatenFrame::btnExcelExportClick() {
    frmSchuelerLeistungen->CommitEdit();
    ExportGrid(*frmSchuelerLeistungen->Grid(), false);
}
