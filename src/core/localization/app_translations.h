#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The keyed French/Arabic text table, installed as a translator so that qsTr("key") and C++ lookups share it.
class AppTranslations : public QTranslator
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    static constexpr auto defaultTablePath = ":/zorlen/translations/app_translations.json";

    // No default argument: a default-constructible type would make QML build its own singleton
    // instead of calling create().
    explicit AppTranslations(QObject *parent);

    /// The one application-wide table, loaded from the resources on first use.
    static AppTranslations *instance();
    static AppTranslations *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Replaces the table with the file at `path`; on failure the table is left empty and lookups give the key.
    bool load(const QString &path = QString::fromLatin1(defaultTablePath));

    [[nodiscard]] QString language() const { return _language; }
    /// Accepts "fr", "ar" or a locale name such as "ar_MA"; any other language falls back to "fr".
    void setLanguage(const QString &code);

    /// Text of `key` in the current language, else in French, else the key itself.
    Q_INVOKABLE [[nodiscard]] QString text(const QString &key) const;
    Q_INVOKABLE [[nodiscard]] QString text(const QString &key, const QString &language) const;
    [[nodiscard]] bool contains(const QString &key) const;
    /// Locale name ("fr_MA", "ar_MA") -> (key -> text).
    [[nodiscard]] QVariantMap keys() const;

    [[nodiscard]] bool isEmpty() const override;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

    [[nodiscard]] static QString normalizeLanguage(const QString &code);

signals:
    void languageChanged();

private:
    [[nodiscard]] QString lookup(const QString &key, const QString &language) const;

    // language ("fr", "ar") -> key -> text; a key without a text in a language is simply absent there
    QHash<QString, QHash<QString, QString>> _tables;
    QString _language = QStringLiteral("fr");
};
