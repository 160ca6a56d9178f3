#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Texts ready for display that views ask for: left-to-right runs in Arabic, calendar names, times.
class DisplayFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DisplayFormat *create(QQmlEngine *, QJSEngine *);

    /// The whole text embedded left to right (a phone number, a plate, a code shown alone).
    Q_INVOKABLE static QString ltr(const QString &text);
    /// In text that holds Arabic, each run of Latin letters, digits and the signs between them
    /// ("+212 6 00 00 00 00", "R.C.", "2/4", "12345-A-6") embedded left to right, so that it keeps
    /// its order; text without Arabic comes back as it is.
    Q_INVOKABLE static QString ltrRuns(const QString &text);

    /// Month names, January first, in the interface language ("fr" or "ar").
    Q_INVOKABLE static QStringList monthNames(const QString &language);
    /// Short weekday names, Monday first.
    Q_INVOKABLE static QStringList weekdayNames(const QString &language);
    /// "HH:mm"; an hour or minute out of range gives an empty text.
    Q_INVOKABLE static QString timeText(int hour, int minute);
    /// Two digits with a leading zero (minutes, hours).
    Q_INVOKABLE static QString twoDigits(int value);

private:
    using QObject::QObject;
};
