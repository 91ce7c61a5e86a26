/*
 * Converts between the Windows-1252 bytes of the data file and QString, one byte to one UTF-16
 * unit in each direction, with variants that turn the file's CR LF into a single line feed and
 * back. Conversion to bytes stops at the first character the table cannot map and hands that
 * character to the caller. TAnsiValidator turns such a failure into a refusal hint.
 */
#include "AnsiText.h"

#include "Translation.h"

#include "persistence/Windows1252.h"

QString AnsiToQString(std::string_view ansi) {
    // Each byte yields exactly one UTF-16 unit, so the string is sized once and filled in place,
    // and nothing needs clearing first.
    QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : ansi) {
        // Every character of the code page lies in the Basic Multilingual Plane.
        *out++ = QChar(static_cast<char16_t>(AnsiCharToUnicode(static_cast<unsigned char>(c))));
    }
    return text;
}

std::optional<std::string> QStringToAnsi(const QString& text, QString* offending) {
    std::string ansi;
    ansi.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate half never maps, so it keeps -1 and fails without asking the table.
        int byte = -1;
        if (!c.isSurrogate()) {
            byte = UnicodeToAnsiChar(c.unicode());
        }
        if (byte < 0) {
            if (offending != nullptr) {
                // A character outside the Basic Multilingual Plane is reported whole: a high
                // surrogate followed by a low one gives both units, so the hint never shows half a
                // character.
                const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
                *offending = text.mid(i, pair ? 2 : 1);
            }
            return std::nullopt;
        }
        ansi.push_back(static_cast<char>(byte));
    }
    return ansi;
}

QString AnsiLinesToQString(std::string_view ansi) {
    QString text = AnsiToQString(ansi);
    // CR LF must become LF before lone CRs are replaced, or each "\r\n" would turn into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

std::optional<std::string> QStringToAnsiLines(const QString& text, QString* offending) {
    std::optional<std::string> ansi = QStringToAnsi(text, offending);
    if (!ansi) {
        return std::nullopt;
    }
    std::string withBreaks;
    // Reserves one extra byte per 16 for the inserted CRs; a text with more line breaks only costs
    // a reallocation.
    withBreaks.reserve(ansi->size() + ansi->size() / 16);
    for (const char c : *ansi) {
        if (c == '\n') {
            withBreaks += '\r';
        }
        withBreaks += c;
    }
    return withBreaks;
}

QString AnsiRefusalHint(const QString& offending) {
    return Translate("Das Zeichen „%1“ kann in der Notaro-Datei nicht gespeichert werden.").arg(offending);
}

// The whole input is Invalid rather than Intermediate, so the editor keeps its previous text; the
// cursor position is not used.
QValidator::State TAnsiValidator::validate(QString& input, int& /*pos*/) const {
    QString offending;
    if (QStringToAnsi(input, &offending)) {
        return Acceptable;
    }
    Q_EMIT refused(AnsiRefusalHint(offending));
    return Invalid;
}
