/*
 * Reads a JSON file of keyed texts into one hash per language and answers lookups from those
 * hashes for QML, C++ and Qt's own translation calls. text() and translate() both go through
 * lookup(), which tries the wanted language and then French; they differ only in what they make of
 * a miss. load() holds both languages at once, so setLanguage() only changes which hash is
 * searched first and never reads the file again.
 */
#include "core/localization/app_translations.h"

#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "zorlen.translations")

const QString french = QStringLiteral("fr");
const QString arabic = QStringLiteral("ar");

} // namespace

AppTranslations::AppTranslations(QObject *parent) : QTranslator(parent) {}

AppTranslations *AppTranslations::instance()
{
    // The static is initialised once, on the first call. A failed load still gives an object,
    // whose text() then returns the keys.
    static AppTranslations *const shared = [] {
        auto *table = new AppTranslations(nullptr);
        table->load();
        return table;
    }();
    return shared;
}

// Hands QML the same object that C++ uses, so QML reads the language set from C++.
AppTranslations *AppTranslations::create(QQmlEngine *, QJSEngine *)
{
    AppTranslations *table = instance();
    // The engine must never delete the shared instance when it goes away.
    QJSEngine::setObjectOwnership(table, QJSEngine::CppOwnership);
    return table;
}

bool AppTranslations::load(const QString &path)
{
    // Cleared before the file is opened, so neither early return below leaves texts of an earlier
    // file behind.
    _tables.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcTranslations) << "cannot open the translation table" << path << file.errorString();
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCCritical(lcTranslations) << "cannot read the translation table" << path
                                   << (error.error != QJsonParseError::NoError ? error.errorString()
                                                                               : QStringLiteral("not a JSON object"));
        return false;
    }

    const QJsonObject root = document.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        // A value that is not an object reads as an empty one, and a text that is not a string as
        // an empty text, so such entries are skipped without failing the load. {"save": {"fr":
        // "Enregistrer", "ar": ""}} adds "save" to the French table only.
        const QJsonObject texts = it.value().toObject();
        for (const QString &language : {french, arabic}) {
            const QString text = texts.value(language).toString();
            // An empty text counts as missing so that the French fallback applies.
            if (!text.isEmpty())
                _tables[language].insert(it.key(), text);
        }
    }
    return true;
}

void AppTranslations::setLanguage(const QString &code)
{
    // Normalised before comparing, so "ar_MA" while "ar" is current emits nothing, and _language
    // stays a valid key of _tables.
    const QString language = normalizeLanguage(code);
    if (language == _language)
        return;
    // Set before the signal, so that directly connected slots already read the new language.
    _language = language;
    emit languageChanged();
}

QString AppTranslations::normalizeLanguage(const QString &code)
{
    // "ar_MA", "ar-MA" and "ar" all mean the Arabic table; only two languages exist.
    const QString language = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    // The comparison is case-sensitive: "AR", "en_US" and an empty code all give French.
    return language == arabic ? arabic : french;
}

QString AppTranslations::text(const QString &key) const
{
    return text(key, _language);
}

QString AppTranslations::text(const QString &key, const QString &language) const
{
    const QString found = lookup(key, normalizeLanguage(language));
    // Null means a miss, since load() stores no empty text.
    return found.isNull() ? key : found;
}

bool AppTranslations::contains(const QString &key) const
{
    // One language is enough: a key with only an Arabic text counts, although text() in French
    // returns the key itself.
    for (const auto &table : _tables) {
        if (table.contains(key))
            return true;
    }
    return false;
}

QVariantMap AppTranslations::keys() const
{
    QVariantMap locales;
    for (const QString &language : {french, arabic}) {
        QVariantMap texts;
        // The stored texts without the French fallback; a language with no table still gets its
        // locale entry, with an empty map.
        const auto table = _tables.value(language);
        for (auto it = table.constBegin(); it != table.constEnd(); ++it)
            texts.insert(it.key(), it.value());
        locales.insert(language + QStringLiteral("_MA"), texts);
    }
    return locales;
}

bool AppTranslations::isEmpty() const
{
    // A language's table is created with its first text, so this is true exactly when no text is
    // loaded.
    return _tables.isEmpty();
}

// Context, disambiguation and count are ignored: a key has one text wherever it is used, with no
// plural forms.
QString AppTranslations::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    // A null result lets Qt keep the source text, for its own strings and for unknown keys.
    return lookup(QString::fromUtf8(sourceText), _language);
}

QString AppTranslations::lookup(const QString &key, const QString &language) const
{
    const auto table = _tables.constFind(language);
    if (table != _tables.constEnd()) {
        const auto found = table->constFind(key);
        if (found != table->constEnd())
            return *found;
    }
    // French was already searched above, so only another language needs this second pass.
    if (language != french) {
        const auto fallback = _tables.constFind(french);
        if (fallback != _tables.constEnd()) {
            const auto found = fallback->constFind(key);
            if (found != fallback->constEnd())
                return *found;
        }
    }
    return {};
}

#include "moc_app_translations.cpp"
