/*
 * Edits one report-card remark, made of a position, a feature line and a multi-line text, in a
 * fixed-size modal dialog. The editors refuse characters that the file's ANSI encoding cannot hold
 * and explain why in a red hint, which the next edit clears. SetText keeps both the stored bytes
 * and their decoded text, so Text() returns the original bytes when the teacher leaves the text
 * alone. The catalogue button fills all three fields from a chosen template. EditBemerkung runs
 * the dialog, or the test hook, and writes values back only on OK.
 */
#include "BemerkungDlg.h"

#include "AssignZeugnisbemerkungenDlg.h"

#include "model/Bemerkung.h"
#include "model/NotaroDatei.h"
#include "persistence/AnsiString.h"
#include "ui/AnsiText.h"
#include "ui/AnsiTextEdit.h"
#include "ui/Translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {

TBemerkungDlg::THook& Hook() {
    static TBemerkungDlg::THook hook;
    return hook;
}

} // namespace

TBemerkungDlg::TBemerkungDlg(QWidget* parent) : TCentredDialog(parent), FShownBytes(std::make_unique<AnsiString>()) {
    setObjectName(QStringLiteral("BemerkungDlg"));
    setWindowTitle(N_("Zeugnisbemerkung"));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox"));

    auto* lblPosition = new QLabel(N_("Position"), group);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    edtPosition = new QSpinBox(group);
    edtPosition->setObjectName(QStringLiteral("edtPosition"));
    // QSpinBox defaults to 0..99; the full int range shows any stored int32 position, such as 250
    // or -3, without clipping it.
    edtPosition->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edtPosition->setMinimumWidth(90);
    lblPosition->setBuddy(edtPosition);

    auto* lblMerkmal = new QLabel(N_("Merkmal"), group);
    lblMerkmal->setObjectName(QStringLiteral("lblMerkmal"));
    edtMerkmal = new QLineEdit(group);
    edtMerkmal->setObjectName(QStringLiteral("edtMerkmal"));
    auto* validator = new TAnsiValidator(edtMerkmal);
    edtMerkmal->setValidator(validator);
    // The validator reports a refused character through ShowHint, which beeps and shows the
    // reason.
    connect(validator, &TAnsiValidator::refused, this, &TBemerkungDlg::ShowHint);
    lblMerkmal->setBuddy(edtMerkmal);

    auto* lblText = new QLabel(N_("Text"), group);
    lblText->setObjectName(QStringLiteral("lblText"));
    edtText = new TAnsiTextEdit(group);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setToolTip(N_("Strg+Eingabe übernimmt die Bemerkung."));
    edtText->SetMaxLength(TBemerkung::MaxTextZeichen);
    connect(edtText, &TAnsiTextEdit::refused, this, &TBemerkungDlg::ShowHint);
    lblText->setBuddy(edtText);

    btnAuswahl = new QPushButton(N_("Aus Verzeichnis wählen..."), group);
    btnAuswahl->setObjectName(QStringLiteral("btnAuswahl"));
    // Not auto-default, so Enter still means OK while this button has the focus.
    btnAuswahl->setAutoDefault(false);
    connect(btnAuswahl, &QPushButton::clicked, this, &TBemerkungDlg::btnAuswahlClick);

    lblHinweis = new QLabel(group);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    QPalette red = lblHinweis->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    lblHinweis->setPalette(red);
    // Room for two lines is kept, so a hint appearing or vanishing does not move the fields above
    // it.
    lblHinweis->setMinimumHeight(lblHinweis->fontMetrics().height() * 2);
    lblHinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* fields = new QGridLayout(group);
    fields->addWidget(lblPosition, 0, 0);
    fields->addWidget(edtPosition, 0, 1, Qt::AlignLeft);
    fields->addWidget(lblMerkmal, 1, 0);
    fields->addWidget(edtMerkmal, 1, 1);
    fields->addWidget(lblText, 2, 0, Qt::AlignTop);
    fields->addWidget(edtText, 2, 1);
    fields->addWidget(btnAuswahl, 3, 1, Qt::AlignLeft);
    fields->addWidget(lblHinweis, 4, 0, 1, 2);
    fields->setRowStretch(2, 1);

    btnOK = new QPushButton(N_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TBemerkungDlg::accept);
    btnCancel = new QPushButton(N_("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TBemerkungDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    // Enter in the text starts a new line; Ctrl+Enter there closes the dialog with OK, as Enter does elsewhere.
    edtText->installEventFilter(this);
    // textEdited fires only for the teacher's typing and not for the setText in SetValues, which
    // clears the hint itself.
    connect(edtMerkmal, &QLineEdit::textEdited, this, [this] { ShowHint({}); });
    connect(edtText, &QPlainTextEdit::textChanged, this, [this] { ShowHint({}); });

    setTabOrder(edtPosition, edtMerkmal);
    setTabOrder(edtMerkmal, edtText);
    setTabOrder(edtText, btnAuswahl);
    setTabOrder(btnAuswahl, btnOK);
    setTabOrder(btnOK, btnCancel);
    setFixedSize(QSize(480, 340));
    TranslateForm(this);
    edtPosition->setFocus();
}

TBemerkungDlg::~TBemerkungDlg() = default;

// The hint is cleared last, after SetText, so a template taken from the catalogue does not show an
// earlier refusal.
void TBemerkungDlg::SetValues(std::int32_t position, const AnsiString& merkmal, const AnsiString& text) {
    edtPosition->setValue(position);
    edtMerkmal->setText(AnsiToQString(merkmal.view()));
    SetText(text);
    ShowHint({});
}

void TBemerkungDlg::SetText(const AnsiString& text) {
    *FShownBytes = text;
    FShownText = AnsiLinesToQString(text.view());
    edtText->setPlainText(FShownText);
}

std::int32_t TBemerkungDlg::Position() const {
    return edtPosition->value();
}

AnsiString TBemerkungDlg::Merkmal() const {
    // A feature that cannot be encoded gives an empty string; accept keeps the dialog open in that
    // case, so this cannot happen after OK.
    return AnsiString(QStringToAnsi(edtMerkmal->text()).value_or(std::string()));
}

AnsiString TBemerkungDlg::Text() const {
    const QString text = edtText->toPlainText();
    // While the editor matches the shown text, even after edits undone by hand, the stored bytes
    // are returned, so the text is not re-encoded.
    if (text == FShownText) {
        return *FShownBytes;
    }
    return AnsiString(QStringToAnsiLines(text).value_or(std::string()));
}

QString TBemerkungDlg::Hint() const {
    return lblHinweis->text();
}

void TBemerkungDlg::ShowHint(const QString& hint) {
    // Only a real hint beeps; clearing with an empty string is silent.
    if (!hint.isEmpty()) {
        QApplication::beep();
    }
    lblHinweis->setText(hint);
}

void TBemerkungDlg::btnAuswahlClick() {
    const int index = TAssignZeugnisbemerkungenDlg::SelectZeugnisbemerkung(this);
    // The index is range-checked because a hook may return any number; -1 means the choice was
    // cancelled.
    if (index < 0 || index >= NotaroDatei->Zeugnisbemerkungen.Count()) {
        return;
    }
    const TBemerkung& vorlage = *NotaroDatei->Zeugnisbemerkungen.Items(index);
    // All three fields, the position included, are replaced by the template, and the teacher goes
    // on in the text.
    SetValues(vorlage.Position, vorlage.Merkmal, vorlage.Text);
    edtText->setFocus();
}

void TBemerkungDlg::accept() {
    // The editors refuse what the file cannot hold; should anything have slipped past them, the dialog stays
    // open instead of storing a changed text.
    QString offending;
    // The feature is checked first; `offending` names what failed to convert, and the hint built
    // from it is shown instead of closing.
    if (!QStringToAnsi(edtMerkmal->text(), &offending) || !QStringToAnsiLines(edtText->toPlainText(), &offending)) {
        ShowHint(AnsiRefusalHint(offending));
        return;
    }
    QDialog::accept();
}

bool TBemerkungDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier) != 0) {
            accept();
            return true;
        }
    }
    return TCentredDialog::eventFilter(watched, event);
}

// `position`, `merkmal` and `text` are in-out: they fill the dialog and are overwritten only when
// it ends with OK; a hook that is set gets the same references and alone decides what they become.
bool TBemerkungDlg::EditBemerkung(QWidget* parent, std::int32_t& position, AnsiString& merkmal, AnsiString& text) {
    if (Hook()) {
        return Hook()(position, merkmal, text);
    }
    TBemerkungDlg dialog(parent);
    dialog.SetValues(position, merkmal, text);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    position = dialog.Position();
    merkmal = dialog.Merkmal();
    text = dialog.Text();
    return true;
}

void TBemerkungDlg::SetHook(THook hook) {
    Hook() = std::move(hook);
}
