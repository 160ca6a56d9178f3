/*
 * Opens a confirmation dialog written in QML over a window of the program and brings the answer
 * back to C++ or JavaScript. openDialog picks the window, creates the dialog and ties it to a
 * ConfirmRelay, which runs the action, announces the result and then deletes itself. The callback
 * variants ignore the relay, while confirm awaits its signal. One singleton serves C++ and QML and
 * is the parent of the relays; two small helpers for list controls complete it.
 */
#include "services/app_widgets.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace {
const QUrl dialogUrl(QStringLiteral("qrc:/Zorlen/ui/widgets/app_widgets/ConfirmDialog.qml"));

// Runs the caller's action once the dialog has closed on confirm, lets the dialog go, then reports.
class ConfirmRelay : public QObject
{
    Q_OBJECT

public:
    // The relay belongs to the singleton, not to the window or dialog, so it is still there to
    // report when either of them is destroyed.
    ConfirmRelay(std::function<void()> action, QObject *dialog)
        : QObject(&AppWidgets::instance()), _action(std::move(action)), _dialog(dialog)
    {
    }

signals:
    void finished(bool confirmed);

public slots:
    void onAnswered(bool confirmed)
    {
        // An answered dialog is deleted later and its destroyed signal calls this slot again with
        // false; the flag keeps that second call from reporting a dismissal.
        if (_done)
            return;
        _done = true;
        // Null when the dialog is being destroyed unanswered, because Qt clears QPointers before
        // it emits destroyed.
        if (_dialog)
            _dialog->deleteLater();
        // Taken out of the member so that the action and what it captured are released when this
        // call ends.
        auto action = std::move(_action);
        if (confirmed && action)
            action();
        // Emitted after the action, so code awaiting the answer resumes once the action has
        // returned.
        emit finished(confirmed);
        deleteLater();
    }

private:
    std::function<void()> _action;
    QPointer<QObject> _dialog;
    bool _done = false;
};
} // namespace

AppWidgets::AppWidgets(QObject *parent) : QObject(parent) {}

AppWidgets &AppWidgets::instance()
{
    static auto *widgets = new AppWidgets();
    return *widgets;
}

AppWidgets *AppWidgets::create(QQmlEngine *, QJSEngine *)
{
    AppWidgets *widgets = &instance();
    // Without this the QML engine would take ownership of the object and delete it, leaving
    // instance() with a dangling pointer.
    QJSEngine::setObjectOwnership(widgets, QJSEngine::CppOwnership);
    return widgets;
}

QQuickWindow *AppWidgets::hostWindow()
{
    QQuickWindow *first = nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        // A window without a QML engine cannot host the dialog, since openDialog creates its
        // component in that engine.
        if (!quick || !quick->isVisible() || !qmlEngine(quick->contentItem()))
            continue;
        if (quick->isActive())
            return quick;
        if (!first)
            first = quick;
    }
    return first;
}

// Returns null, after a warning, when there is no usable window or the QML fails to load; the
// action is then dropped without running.
static ConfirmRelay *openDialog(const QString &title, const QString &message, const QString &confirmLabel,
                                std::function<void()> onConfirm)
{
    QQuickWindow *window = AppWidgets::hostWindow();
    QQmlEngine *engine = window ? qmlEngine(window->contentItem()) : nullptr;
    if (!engine) {
        qWarning("AppWidgets: no window to open the confirmation dialog over");
        return nullptr;
    }
    QQmlComponent component(engine, dialogUrl);
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())},
         {QStringLiteral("title"), title},
         {QStringLiteral("message"), message},
         {QStringLiteral("confirmLabel"), confirmLabel}});
    if (!dialog) {
        qWarning("AppWidgets: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    dialog->setParent(window); // found with the window, gone with it
    auto *relay = new ConfirmRelay(std::move(onConfirm), dialog);
    // The answered signal is declared in QML and has no C++ member to point to, hence the
    // connection by name.
    QObject::connect(dialog, SIGNAL(answered(bool)), relay, SLOT(onAnswered(bool)));
    // A dialog that goes with its window unanswered counts as dismissed.
    QObject::connect(dialog, &QObject::destroyed, relay, [relay] { relay->onAnswered(false); });
    // Opened last, once both connections are in place, so no answer can be missed.
    QMetaObject::invokeMethod(dialog, "open");
    return relay;
}

void AppWidgets::confirmDialog(const QString &title, const QString &message, const QString &confirmLabel,
                               std::function<void()> onConfirm)
{
    openDialog(title, message, confirmLabel, std::move(onConfirm));
}

QCoro::Task<bool> AppWidgets::confirm(QString title, QString message, QString confirmLabel)
{
    ConfirmRelay *relay = openDialog(title, message, confirmLabel, {});
    // A dialog that could not be shown counts as not confirmed.
    if (!relay)
        co_return false;
    // The relay keeps no answer, it just signals it, so nothing may suspend between opening the
    // dialog and this await.
    co_return co_await qCoro(relay, &ConfirmRelay::finished);
}

void AppWidgets::confirmDialog(const QString &title, const QString &message, const QString &confirmLabel,
                               const QJSValue &onConfirm)
{
    // The lambda holds the JavaScript function until the dialog is answered; with null, confirming
    // simply closes the dialog.
    confirmDialog(title, message, confirmLabel, [onConfirm]() mutable {
        if (onConfirm.isCallable())
            onConfirm.call();
    });
}

QString AppWidgets::resultCountText(int count)
{
    return QStringLiteral("Trouvé : ") + QString::number(count) + QStringLiteral(" résultat")
           + (count > 1 ? QStringLiteral("s") : QString());
}

// Values are compared as text, so a number 3 matches "3"; with duplicates the first entry wins,
// and an entry without "value" matches an empty text.
int AppWidgets::fieldIndex(const QVariantList &fields, const QString &value)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).toMap().value(QStringLiteral("value")).toString() == value)
            return static_cast<int>(i);
    }
    return -1;
}

#include "app_widgets.moc"

#include "moc_app_widgets.cpp"
