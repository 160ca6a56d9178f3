#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

/// Helpers of the shared controls: the confirmation dialog and the texts the controls show.
class AppWidgets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AppWidgets &instance();
    static AppWidgets *create(QQmlEngine *, QJSEngine *);

    /// Opens the confirmation dialog and returns at once; `onConfirm` runs after it closes on confirm.
    static void confirmDialog(const QString &title, const QString &message, const QString &confirmLabel,
                              std::function<void()> onConfirm);
    /// The same dialog awaited: true when confirmed, false when dismissed.
    static QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel);
    /// QML side of confirmDialog; `onConfirm` is a function or null.
    Q_INVOKABLE void confirmDialog(const QString &title, const QString &message, const QString &confirmLabel,
                                   const QJSValue &onConfirm);

    /// "Trouvé : N résultat", with "s" from 2 on.
    Q_INVOKABLE static QString resultCountText(int count);
    /// Index of the entry of `fields` whose "value" is `value`, -1 when none.
    Q_INVOKABLE static int fieldIndex(const QVariantList &fields, const QString &value);

    /// The window the dialog opens over (the active one, else the first shown).
    [[nodiscard]] static QQuickWindow *hostWindow();

private:
    explicit AppWidgets(QObject *parent = nullptr);
};
