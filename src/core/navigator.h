#pragma once

#include "core/registry.h"
#include "core/route_table.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include <functional>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

/// Emits the result a page closes with; one per stack entry.
class RouteHandle : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    [[nodiscard]] bool isClosed() const { return _closed; }
    [[nodiscard]] QVariant result() const { return _result; }
    void close(const QVariant &result);

signals:
    void closed(const QVariant &result);

private:
    bool _closed = false;
    QVariant _result;
};

/// The named-route stack that drives the frame's StackView; what a route registers dies with it.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
    Q_PROPERTY(QVariant arguments READ arguments NOTIFY currentRouteChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(int transitionMs READ transitionMs WRITE setTransitionMs NOTIFY transitionMsChanged)

public:
    /// Fade used for every route change.
    static constexpr int TransitionMs = 300;
    /// The fade the frame's stack uses; tests change it.
    [[nodiscard]] int transitionMs() const { return _transitionMs; }
    void setTransitionMs(int ms)
    {
        if (ms != _transitionMs) {
            _transitionMs = ms;
            emit transitionMsChanged();
        }
    }

    static Navigator &instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    /// The StackView (or an item with the same nav* functions) that shows the pages.
    Q_INVOKABLE void attach(QQuickItem *host);
    void detach();

    /// The routes that named navigation opens; the application sets it at start-up.
    void setRouteTable(const RouteTable *table) { _routes = table; }
    [[nodiscard]] const RouteTable *routeTable() const { return _routes; }

    /// Pushes a named route; completes with what the page closes with (null when removed).
    QCoro::Task<QVariant> toNamed(const QString &name, const QVariant &args = {});
    /// Pushes a page without a route name (image viewer, crop page, details).
    QCoro::Task<QVariant> toPage(const QVariant &page, const QVariantMap &properties = {});

    /// QML side of toNamed / toPage; `onResult` is called with the result when the page closes,
    /// unless the page that asked has left the stack by then.
    Q_INVOKABLE void pushNamed(const QString &name, const QVariant &args = {}, const QJSValue &onResult = {});
    Q_INVOKABLE void pushPage(const QVariant &page, const QVariantMap &properties = {},
                              const QJSValue &onResult = {});
    /// Replaces the top page with a named route.
    Q_INVOKABLE bool offNamed(const QString &name, const QVariant &args = {});
    /// Replaces the whole stack with a named route.
    Q_INVOKABLE bool offAllNamed(const QString &name, const QVariant &args = {});
    /// Closes the top page with a result; the last page is never closed.
    Q_INVOKABLE bool back(const QVariant &result = {});

    /// Name of the topmost named route; unnamed pages and dialogs leave it unchanged.
    [[nodiscard]] QString currentRoute() const;
    /// Arguments of the top page (named or not); while a route's binding runs, that route's.
    [[nodiscard]] QVariant arguments() const;
    [[nodiscard]] int depth() const { return static_cast<int>(_stack.size()); }
    /// The page item of the top entry, when a host shows it.
    [[nodiscard]] QObject *currentPage() const;
    /// Registry scope of the top entry.
    [[nodiscard]] Registry::Scope currentScope() const;
    /// Registry scope of the lowest stack entry of the named route; none when it is not on the stack.
    [[nodiscard]] std::optional<Registry::Scope> routeScope(const QString &name) const;

    /// Closes every page and releases what they registered (tests, shutdown).
    void reset();

signals:
    void currentRouteChanged();
    void depthChanged();
    void transitionMsChanged();

private:
    struct Entry
    {
        QString name;
        QVariant args;
        Registry::Scope scope = Registry::RunScope;
        QPointer<QObject> page;
        QPointer<RouteHandle> handle;
    };
    enum class Op { Push, Replace, ReplaceAll };

    explicit Navigator(QObject *parent = nullptr);
    RouteHandle *open(const QString &name, const QVariant &args, const QVariant &page,
                      const QVariantMap &properties, Op op);
    RouteHandle *openNow(const QString &name, const QVariant &args, const QVariant &page,
                         const QVariantMap &properties, Op op, RouteHandle *handle);
    RouteHandle *openNamed(const QString &name, const QVariant &args, Op op);
    void closeEntry(Entry &entry, const QVariant &result);
    void runDeferred();
    [[nodiscard]] bool hasScope(Registry::Scope scope) const;
    static QCoro::Task<QVariant> awaitHandle(QPointer<RouteHandle> handle);
    /// The entry on top when a page asks for a result.
    struct Caller
    {
        bool onStack = false;
        Registry::Scope scope = Registry::RunScope;
        QPointer<QObject> page;
    };
    [[nodiscard]] Caller caller() const;
    void watchResult(const Caller &asker, RouteHandle *handle, const QJSValue &onResult);
    void emitChanges(const QString &previousRoute, int previousDepth);

    std::vector<Entry> _stack;
    QPointer<QQuickItem> _host;
    const RouteTable *_routes = nullptr;
    /// Set while a route's binding runs: what it opens waits until its own page is attached.
    int _binding = 0;
    /// The arguments of the route whose binding runs: its controllers read them in their init hook.
    QVariant _bindingArgs;
    std::vector<std::function<void()>> _deferred;
    int _transitionMs = TransitionMs;
};
