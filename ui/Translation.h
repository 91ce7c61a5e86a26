#pragma once

#include <QLocale>
#include <QString>

class QObject;

// Marks a German form text for the catalogue template (xgettext -kN_ -kTranslate) and makes it a QString.
// The text is translated later, together with its window, by TranslateForm.
#define N_(text) QStringLiteral(text)

// Translation of the German user interface through GNU gettext catalogues (glibc's libintl) in the folder
// "locale" beside the program, laid out as locale/<language>/LC_MESSAGES/<domain>.mo. Whether translation is on
// is decided once at start: exactly when that folder exists. Without it every window keeps its German texts.
class TTranslation {
public:
    // Decides whether translation is on and prepares it. `programFile` is the running program's path: it gives
    // the locale folder and the default text domain (the file's name without its extension).
    static void Setup(const QString& programFile);

    static bool On();
    static QString LocaleFolder();
    static QString DefaultDomain();
    // The language the catalogues are looked up for, as the environment names it ("de_DE"); empty before Setup
    // and when translation is off.
    static QString LanguageCode();
    // Whether a catalogue of the default domain is in use, i.e. whether texts can come out translated.
    static bool CatalogueInUse();
    // The locale of the user interface: German, unless a catalogue translates it into the language in use.
    static QLocale UiLocale();

    // `text` looked up in the catalogue of `domain` (empty: the default domain); `text` itself when translation
    // is off or the catalogue has no translation for it.
    static QString Text(const QString& text, const QString& domain = {});
};

// The startup step: TTranslation::Setup.
void SetupTranslation(const QString& programFile);

// Translates the texts of `root` and of every object it owns: every writable text property (window titles,
// label and button texts, actions, group-box titles, tool tips ...) except those that must never be translated
// (object names, the content of edits and memos, date formats, everything of a property saver), the captions
// of tab pages and the horizontal header captions of item views (through the model's setHeaderData). Empty
// `domain` means the default domain. Does nothing when translation is off.
void TranslateForm(QObject* root, const QString& domain = {});

// A program text that is not part of a window (a resource string), looked up in the default domain.
QString Translate(const char* text);
