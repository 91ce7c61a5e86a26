#include "Translation.h"

#include "core/TolvaneText.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSet>
#include <QTabWidget>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

namespace {

struct TState {
    bool On = false;
    QString LocaleFolder;
    QString DefaultDomain;
    QString LanguageCode;
    bool CatalogueInUse = false;
    QSet<QString> BoundDomains;
};

TState& State() {
    static TState state;
    return state;
}

// Properties that are never translated: `property` of objects inheriting `className`; "*" means every property
// of that class. Names of components, and texts that are data or technical strings rather than captions.
struct TNeverTranslate {
    const char* ClassName;
    const char* Property;
};

const TNeverTranslate kNeverTranslate[] = {
    {"QObject", "objectName"},           // every component's name, pages and panels included
    {"QWidget", "styleSheet"},           // technical text
    {"QWidget", "windowFilePath"},       // a path, not a caption
    {"QLineEdit", "text"},               // edits hold input; so do the edits inside spin boxes and date edits
    {"QLineEdit", "inputMask"},          //
    {"QComboBox", "currentText"},        // drop-down lists hold data
    {"QTextEdit", "plainText"},          // memos show the document's texts
    {"QTextEdit", "html"},               //
    {"QTextEdit", "markdown"},           //
    {"QTextEdit", "documentTitle"},      //
    {"QPlainTextEdit", "plainText"},     //
    {"QPlainTextEdit", "documentTitle"}, //
    {"QDateTimeEdit", "displayFormat"},  // date editors' formats
    {"QFileDialog", "defaultSuffix"},    //
    {"TPropertySaver", "*"},             // section names and property paths
};

bool NeverTranslated(const QObject* object, const char* property) {
    for (const TNeverTranslate& rule : kNeverTranslate) {
        if (object->inherits(rule.ClassName) &&
            (std::strcmp(rule.Property, "*") == 0 || std::strcmp(rule.Property, property) == 0)) {
            return true;
        }
    }
    return false;
}

bool NeverTranslatedAtAll(const QObject* object) {
    for (const TNeverTranslate& rule : kNeverTranslate) {
        if (std::strcmp(rule.Property, "*") == 0 && object->inherits(rule.ClassName)) {
            return true;
        }
    }
    return false;
}

void BindDomain(const QString& domain) {
    TState& state = State();
    if (state.BoundDomains.contains(domain)) {
        return;
    }
    const QByteArray name = domain.toUtf8();
    bindtextdomain(name.constData(), QFile::encodeName(state.LocaleFolder).constData());
    bind_textdomain_codeset(name.constData(), "UTF-8");
    state.BoundDomains.insert(domain);
}

// The language as gettext will pick it: LANGUAGE (first entry) unless the messages locale is "C", else the
// first of LC_ALL, LC_MESSAGES and LANG; without its code set and modifier.
QString DetectLanguage() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    QString code;
    const QString language = QString::fromLocal8Bit(qgetenv("LANGUAGE"));
    if (messages != nullptr && std::strcmp(messages, "C") != 0 && !language.isEmpty()) {
        code = language.section(u':', 0, 0);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!code.isEmpty()) {
            break;
        }
        code = QString::fromLocal8Bit(qgetenv(variable));
    }
    if (code.isEmpty() && messages != nullptr) {
        code = QString::fromLocal8Bit(messages);
    }
    return code.section(u'.', 0, 0).section(u'@', 0, 0);
}

QString Lookup(const QString& domain, const QString& text) {
    const QByteArray name = domain.toUtf8();
    const QByteArray id = text.toUtf8();
    const char* translated = dgettext(name.constData(), id.constData());
    if (translated == id.constData() || std::strcmp(translated, id.constData()) == 0) {
        return text;
    }
    return QString::fromUtf8(translated);
}

void TranslateProperties(QObject* object, const QString& domain) {
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable() || property.metaType().id() != QMetaType::QString ||
            NeverTranslated(object, property.name())) {
            continue;
        }
        const QString text = property.read(object).toString();
        if (text.isEmpty()) {
            continue; // the empty message id would give the catalogue's header
        }
        const QString translated = TTranslation::Text(text, domain);
        if (translated != text) {
            property.write(object, translated);
        }
    }
}

void TranslateTabs(QTabWidget* tabs, const QString& domain) {
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->tabText(i).isEmpty()) {
            tabs->setTabText(i, TTranslation::Text(tabs->tabText(i), domain));
        }
        if (!tabs->tabToolTip(i).isEmpty()) {
            tabs->setTabToolTip(i, TTranslation::Text(tabs->tabToolTip(i), domain));
        }
    }
}

void TranslateHeader(QAbstractItemModel* model, const QString& domain) {
    for (int section = 0; section < model->columnCount(); ++section) {
        const QVariant caption = model->headerData(section, Qt::Horizontal, Qt::DisplayRole);
        if (caption.metaType().id() != QMetaType::QString || caption.toString().isEmpty()) {
            continue;
        }
        const QString translated = TTranslation::Text(caption.toString(), domain);
        if (translated != caption.toString()) {
            model->setHeaderData(section, Qt::Horizontal, translated, Qt::DisplayRole);
        }
    }
}

} // namespace

void TTranslation::Setup(const QString& programFile) {
    TState& state = State();
    const QFileInfo program(programFile);
    state.LocaleFolder = QDir::cleanPath(program.absolutePath() + QStringLiteral("/locale"));
    state.DefaultDomain = program.completeBaseName();
    state.On = QFileInfo(state.LocaleFolder).isDir();
    state.LanguageCode.clear();
    state.CatalogueInUse = false;
    state.BoundDomains.clear();
    SetTolvaneTranslator({});
    if (!state.On) {
        return;
    }
    std::setlocale(LC_ALL, "");
    state.LanguageCode = DetectLanguage();
    BindDomain(state.DefaultDomain);
    // A catalogue in use always answers the empty message id with its header.
    const QByteArray domain = state.DefaultDomain.toUtf8();
    state.CatalogueInUse = dgettext(domain.constData(), "")[0] != '\0';
    // The libraries' messages come from the default domain too. The domain is bound by now, so that the lookup
    // may also run on the thread that reads a file ahead.
    SetTolvaneTranslator([domain](std::string_view text) {
        const std::string id(text);
        return std::string(dgettext(domain.constData(), id.c_str()));
    });
}

bool TTranslation::On() {
    return State().On;
}

QString TTranslation::LocaleFolder() {
    return State().LocaleFolder;
}

QString TTranslation::DefaultDomain() {
    return State().DefaultDomain;
}

QString TTranslation::LanguageCode() {
    return State().LanguageCode;
}

bool TTranslation::CatalogueInUse() {
    return State().CatalogueInUse;
}

QLocale TTranslation::UiLocale() {
    if (CatalogueInUse()) {
        const QLocale locale(LanguageCode());
        if (locale.language() != QLocale::C) {
            return locale;
        }
    }
    return QLocale(QLocale::German, QLocale::Germany);
}

QString TTranslation::Text(const QString& text, const QString& domain) {
    if (!On() || text.isEmpty()) {
        return text;
    }
    const QString name = domain.isEmpty() ? DefaultDomain() : domain;
    BindDomain(name);
    return Lookup(name, text);
}

void SetupTranslation(const QString& programFile) {
    TTranslation::Setup(programFile);
}

void TranslateForm(QObject* root, const QString& domain) {
    if (!TTranslation::On() || root == nullptr) {
        return;
    }
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    QSet<QAbstractItemModel*> models;
    for (QObject* object : objects) {
        if (NeverTranslatedAtAll(object)) {
            continue;
        }
        TranslateProperties(object, domain);
        if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
            TranslateTabs(tabs, domain);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(object); view != nullptr && view->model() != nullptr) {
            if (!models.contains(view->model())) {
                models.insert(view->model());
                TranslateHeader(view->model(), domain);
            }
        }
    }
}

QString Translate(const char* text) {
    return TTranslation::Text(QString::fromUtf8(text));
}
