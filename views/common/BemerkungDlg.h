#pragma once

#include "ui/CentredDialog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class AnsiString;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TAnsiTextEdit;

// The dialog in which the teacher writes or changes one report-card remark: its Position, Merkmal and Text,
// typed or taken over from the document's remark catalogue. It changes nothing by itself; EditBemerkung hands
// the values back when the dialog was closed with OK. Characters the data file cannot hold are refused as they
// are typed, with a short hint below the fields, and so is text beyond what a report card holds of one remark
// (TBemerkung::MaxTextZeichen).
class TBemerkungDlg : public TCentredDialog {
    Q_OBJECT

public:
    explicit TBemerkungDlg(QWidget* parent);
    ~TBemerkungDlg() override;

    // Shows the remark's values.
    void SetValues(std::int32_t position, const AnsiString& merkmal, const AnsiString& text);
    // The values as edited. A text the file could not hold cannot get here: the editors refuse it.
    std::int32_t Position() const;
    AnsiString Merkmal() const;
    AnsiString Text() const;

    // "Aus Verzeichnis wählen...": the catalogue dialog, and the chosen entry's values into the fields.
    void btnAuswahlClick();

    QString Hint() const;

    // Runs the dialog modally over `parent` with the given values; on OK they are replaced by the edited ones
    // and the result is true, on Abbrechen they stay as they were.
    static bool EditBemerkung(QWidget* parent, std::int32_t& position, AnsiString& merkmal, AnsiString& text);

    // For tests: while set, EditBemerkung calls this instead of showing the dialog.
    using THook = std::function<bool(std::int32_t& position, AnsiString& merkmal, AnsiString& text)>;
    static void SetHook(THook hook);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHint(const QString& hint);
    void SetText(const AnsiString& text);

    QSpinBox* edtPosition;
    QLineEdit* edtMerkmal;
    TAnsiTextEdit* edtText;
    QPushButton* btnAuswahl;
    QLabel* lblHinweis;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The text as it was put into the editor, and its bytes: unchanged, it goes back byte for byte, whatever
    // line breaks the file used.
    QString FShownText;
    std::unique_ptr<AnsiString> FShownBytes;
};
