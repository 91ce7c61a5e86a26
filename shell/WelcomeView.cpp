/*
 * Builds the welcome panel, a fixed-size white sheet centred in a scroll area, with the date and
 * version at the top, a summary of the open document in the middle and the document's remark at
 * the bottom. The constructor creates and lays out every widget, then FormCreate translates the
 * form, fills the date and version lines and calls RefreshDateiInfo. RefreshDateiInfo reads the
 * global NotaroDatei and shows or hides the document rows, and it can be called again later. The
 * missing-marks link raises two signals, and ShowSicherungsProblem shows or hides a red warning
 * line.
 */
#include "WelcomeView.h"

#include "FileName.h"
#include "Icons.h"

#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Clock.h"
#include "ui/DateText.h"
#include "ui/StorageModule.h"
#include "ui/Translation.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <sys/stat.h>

namespace {

// The panel's fixed size in pixels; when the view is smaller than this, the scroll area shows
// scroll bars instead of squeezing the panel.
constexpr int kPanelWidth = 499;
constexpr int kPanelHeight = 456;
// Placed between each caption and its value, as in "Mandant: 4711".
const QString kSeparator = QStringLiteral(": ");

// A label that shows a text too long for its place shortened in the middle, and the whole text as tool tip;
// text() stays the whole text. Paths are long where the panel is narrow.
class TPathLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Elides to the contents width on every paint, so a resize shortens or restores the text
    // without further calls. The tool tip is cleared whenever the whole text fits.
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
        setToolTip(shown == text() ? QString() : text());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), static_cast<int>(alignment()), shown);
    }
};

// The horizontal Ignored policy keeps a long path from widening the fixed-size panel, because the
// label takes the grid column's width instead of its text's width.
QLabel* MakeLabel(const QString& name, const QString& text, bool bold, QWidget* parent) {
    QLabel* label = new TPathLabel(text, parent);
    label->setObjectName(name);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The picture is always 24 by 24 pixels, the width that column 0 of the grid reserves.
QLabel* MakePicture(const QString& name, QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setFixedSize(24, 24);
    picture->setPixmap(NotaroIcon(name).pixmap(24, 24));
    return picture;
}

// A grey rule one pixel high, drawn by filling the Window colour, which needs autoFillBackground.
QFrame* MakeLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette grey = line->palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    line->setPalette(grey);
    return line;
}

// White behind everything, as on a sheet of paper.
void MakeWhite(QWidget* widget) {
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    widget->setPalette(white);
    widget->setAutoFillBackground(true);
}

// An empty result means no document is open, and RefreshDateiInfo then hides the document rows.
QString DocumentFileName() {
    return DecodeFileName(NotaroDatei->Dateiname);
}

QString FileDate(const std::string& fileName) {
    // A file that has gone since it was opened has no date to show. Asked by its bytes: Qt's file queries
    // would not find a file whose name is not UTF-8.
    struct stat info {};
    // When stat fails, the date is empty and the line shows only its caption and separator.
    if (::stat(fileName.c_str(), &info) != 0) {
        return {};
    }
    // Whole seconds plus whole milliseconds of the nanoseconds: tv_sec 2 with tv_nsec 999999999
    // gives 2999 ms.
    const qint64 ms = static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return DateTimeToText(QDateTime::fromMSecsSinceEpoch(ms), TTranslation::UiLocale());
}

// The document's remark with its line breaks (CR LF in the file) as the memo expects them.
QString RemarkText() {
    QString text = AnsiToQString(NotaroDatei->Bemerkung.view());
    // CR LF must be replaced before lone CR, or "a\r\nb" would become "a\n\nb" and show an empty
    // line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

TWelcomeView::TWelcomeView(QWidget* workspace) : TView(workspace) {
    setObjectName(QStringLiteral("WelcomeView"));
    setWindowTitle(N_("Willkommen"));

    // With widgetResizable the area fills the viewport whenever the viewport is larger than the
    // panel, so the centring below has room to work.
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setWidgetResizable(true);
    MakeWhite(FScrollBox);
    auto* viewLayout = new QVBoxLayout(this);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(FScrollBox);

    // The panel keeps its size and stays in the middle however the view is resized.
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("ScrollBoxArea"));
    MakeWhite(area);
    // A single grid cell holding the panel with AlignCenter keeps the panel in the middle of the
    // area.
    auto* areaLayout = new QGridLayout(area);
    pnlWillkommen = new QWidget(area);
    pnlWillkommen->setObjectName(QStringLiteral("pnlWillkommen"));
    pnlWillkommen->setFixedSize(kPanelWidth, kPanelHeight);
    areaLayout->addWidget(pnlWillkommen, 0, 0, Qt::AlignCenter);
    FScrollBox->setWidget(area);

    QWidget* panel = pnlWillkommen;
    lblTag = MakeLabel(QStringLiteral("lblTag"), N_("\"Heute ist \"dddd\", der \"d\". \"mmmm yyyy"), true, panel);
    lblAusgabe = MakeLabel(QStringLiteral("lblAusgabe"), N_("Sie arbeiten mit Notaro in der Version %s"), false, panel);
    // Word wrap lets a long error text take several lines in the fixed width. The line stays
    // hidden until ShowSicherungsProblem gets a non-empty text.
    lblSicherung = new QLabel(panel);
    lblSicherung->setObjectName(QStringLiteral("lblSicherung"));
    lblSicherung->setWordWrap(true);
    QPalette warning = lblSicherung->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    lblSicherung->setPalette(warning);
    lblSicherung->hide();
    lblDatei = MakeLabel(QStringLiteral("lblDatei"), N_("Aktuelle Datei"), true, panel);
    lblFehlendeNoten = new QLabel(panel);
    lblFehlendeNoten->setObjectName(QStringLiteral("lblFehlendeNoten"));
    lblFehlendeNoten->setTextFormat(Qt::RichText);
    // The keyboard flag together with StrongFocus lets Tab reach the link and Enter activate it.
    lblFehlendeNoten->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblFehlendeNoten->setFocusPolicy(Qt::StrongFocus);
    lblFehlendeNoten->hide();
    // The link target is ignored, so any link in this label raises both signals.
    connect(lblFehlendeNoten, &QLabel::linkActivated, this, [this] {
        Q_EMIT FehlendeNotenAnzeigen();
        Q_EMIT ViewRequested(QStringLiteral("cmdAnsichtFehlendeNoten"));
    });
    lblDateiname = MakeLabel(QStringLiteral("lblDateiname"), N_("Dateiname: %s"), false, panel);
    lblOrt = MakeLabel(QStringLiteral("lblOrt"), N_("Ort: %s"), false, panel);
    lblErstellt = MakeLabel(QStringLiteral("lblErstellt"), N_("Erstellt am: %s"), false, panel);
    lblGeaendert = MakeLabel(QStringLiteral("lblGeaendert"), N_("Zuletzt geändert am: %s"), false, panel);
    lblSignatur = MakeLabel(QStringLiteral("lblSignatur"), N_("Signatur: %s"), false, panel);
    lblZeitraum = MakeLabel(QStringLiteral("lblZeitraum"), N_("Zeitraum: %s"), false, panel);
    lblMandant = MakeLabel(QStringLiteral("lblMandant"), N_("Mandant: %d"), false, panel);
    lblSchueler = MakeLabel(QStringLiteral("lblSchueler"), N_("Anzahl der Schüler: %s"), false, panel);
    lblBemerkung = MakeLabel(QStringLiteral("lblBemerkung"), N_("Bemerkung"), true, panel);
    mmoBemerkung = new QPlainTextEdit(panel);
    mmoBemerkung->setObjectName(QStringLiteral("mmoBemerkung"));
    mmoBemerkung->setReadOnly(true);
    mmoBemerkung->setFrameShape(QFrame::NoFrame);
    MakeWhite(mmoBemerkung);
    mmoBemerkung->document()->setDocumentMargin(0);

    // Pictures at 24 pixels from the left edge, texts at 60.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 24, 24, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 24);
    int row = 0;
    // The picture spans two rows with AlignTop. The row is not advanced here because the first
    // text goes in the same row. Rows run: date 0, version 1, warning 2, spacer 3, rule 4, spacer
    // 5, file picture and labels 6 to 15, spacer 16, rule 17, spacer 18, remark heading 19, memo
    // 20.
    grid->addWidget(MakePicture(QStringLiteral("kalender"), panel), row, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblTag, row++, 1);
    grid->addWidget(lblAusgabe, row++, 1);
    grid->addWidget(lblSicherung, row++, 1);
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(MakeLine(panel), row++, 0, 1, 2);
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(MakePicture(QStringLiteral("datei"), panel), row, 0, 2, 1, Qt::AlignTop);
    for (QLabel* label : {lblDatei, lblFehlendeNoten, lblDateiname, lblOrt, lblErstellt, lblGeaendert, lblSignatur,
                          lblZeitraum, lblMandant, lblSchueler}) {
        grid->addWidget(label, row++, 1);
    }
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(MakeLine(panel), row++, 0, 1, 2);
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(MakePicture(QStringLiteral("bemerkung"), panel), row, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblBemerkung, row++, 1);
    grid->addWidget(mmoBemerkung, row, 1);
    // Only the memo's row stretches, so the memo takes the panel's leftover height.
    grid->setRowStretch(row, 1);

    FormCreate();
}

TWelcomeView::~TWelcomeView() = default;

void TWelcomeView::FormCreate() {
    // Translating comes first: the texts read back below must already be in the user's language.
    TranslateForm(this);
    // The date line's text is its (translatable) pattern.
    lblTag->setText(FormatDateTimePattern(lblTag->text(), TClock::Now(), TTranslation::UiLocale()));
    const QString version = ReadMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion"));
    QString ausgabe = lblAusgabe->text();
    // Only the first "%s" is replaced. If a translation lacks the placeholder, the line is shown
    // unchanged.
    const qsizetype placeholder = ausgabe.indexOf(QStringLiteral("%s"));
    if (placeholder >= 0) {
        ausgabe.replace(placeholder, 2, version);
    }
    lblAusgabe->setText(ausgabe);
    RefreshDateiInfo();
}

void TWelcomeView::ShowSicherungsProblem(const QString& problem) {
    // An empty problem clears and hides the line; any other text is shown after the translated
    // prefix.
    lblSicherung->setText(problem.isEmpty() ? QString() : Translate("Sicherungskopie nicht möglich: ") + problem);
    lblSicherung->setVisible(!problem.isEmpty());
}

void TWelcomeView::RefreshDateiInfo() {
    const QString fileName = DocumentFileName();
    const bool hasFile = !fileName.isEmpty();
    // The remark heading is not in this list, so it stays visible when no file is open.
    for (QWidget* widget : std::initializer_list<QWidget*>{lblDateiname, lblOrt, lblErstellt, lblGeaendert, lblSignatur,
                                                           lblZeitraum, lblMandant, lblSchueler, mmoBemerkung}) {
        widget->setVisible(hasFile);
    }
    // Hidden before the early return, so the link never stays visible from an earlier document.
    lblFehlendeNoten->hide();
    if (!hasFile) {
        lblDatei->setText(Translate("Aktuelle Datei"));
        return;
    }
    const TNotaroDatei& datei = *NotaroDatei;
    const QFileInfo file(fileName);
    const QString id = QStringLiteral(" , ID = ");
    lblDateiname->setText(Translate("Dateiname") + kSeparator + file.fileName());
    lblOrt->setText(Translate("Verzeichnis") + kSeparator + file.path());
    lblErstellt->setText(Translate("Erstellt") + kSeparator + FileDate(datei.Dateiname));
    lblGeaendert->setText(Translate("Geändert") + kSeparator + FileDate(datei.Dateiname));
    lblSignatur->setText(Translate("Signatur") + kSeparator + AnsiToQString(datei.Signatur.view()) + id +
                         QString::number(datei.SignaturID));
    lblZeitraum->setText(Translate("Zeitraum") + kSeparator + AnsiToQString(datei.Zeitraum.view()) + id +
                         QString::number(datei.ZeitraumID));
    lblMandant->setText(Translate("Mandant") + kSeparator + QString::number(datei.Mandant));
    lblSchueler->setText(Translate("Anzahl der Schüler") + kSeparator + QString::number(datei.Schueler.Count()));
    mmoBemerkung->setPlainText(RemarkText());
    // Three open marks, for example, give "Aktuelle Datei: 3 Noten noch einzugeben" in
    // translation, and the link below is shown because 3 > 0.
    const int offen = datei.CountOffeneNoten();
    lblDatei->setText(Translate("Aktuelle Datei") + kSeparator +
                      (offen == 0 ? Translate("Alle Noten eingegeben")
                                  : QString::number(offen) + u' ' + Translate("Noten noch einzugeben")));
    // The caption is HTML-escaped because the label renders rich text.
    lblFehlendeNoten->setText(QStringLiteral("<a href=\"fehlende-noten\">") +
                              Translate("Fehlende Noten anzeigen (F6)").toHtmlEscaped() + QStringLiteral("</a>"));
    lblFehlendeNoten->setVisible(offen > 0);
}
