#pragma once

#include <QString>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>

// The one place where the data file's Windows-1252 texts meet the screen. The model keeps raw bytes; widgets
// show QString. A character that Windows-1252 cannot hold is never changed or dropped silently: converting it
// back fails, and editors refuse it as it is typed (TAnsiValidator).

QString AnsiToQString(std::string_view ansi);

// Windows-1252 bytes of `text`, or nothing when it holds a character the file cannot store; `offending`
// then receives that character.
std::optional<std::string> QStringToAnsi(const QString& text, QString* offending = nullptr);

// Texts of several lines (memos, remarks): the file keeps Windows line breaks (CR LF), editors show one
// line-break character. Either line break of the file shows as one; every line break entered is stored as CR LF.
QString AnsiLinesToQString(std::string_view ansi);
std::optional<std::string> QStringToAnsiLines(const QString& text, QString* offending = nullptr);

// A hint for the user about a character the file cannot store.
QString AnsiRefusalHint(const QString& offending);

// Refuses input that Windows-1252 cannot hold and tells why through `refused`.
class TAnsiValidator : public QValidator {
    Q_OBJECT

public:
    explicit TAnsiValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;

Q_SIGNALS:
    // Emitted with a short German hint when input was refused.
    void refused(const QString& hint) const;
};
