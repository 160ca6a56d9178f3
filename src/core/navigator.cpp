#include "core/navigator.h"

#include "app/app_pages.h"

#include <QDebug>
#include <QQuickItem>
#include <QtQml/qqmlengine.h>

#include <qcoro/qcorosignal.h>

void RouteHandle::close(const QVariant &result)
{
    if (_closed)
        return;
    _closed = true;
    _result = result;
    emit closed(result);
    deleteLater();
}

Navigator::Navigator(QObject *parent) : QObject(parent) {}

Navigator &Navigator::instance()
{
    static Navigator *navigator = new Navigator();
    return *navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    Navigator *navigator = &instance();
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

void Navigator::attach(QQuickItem *host)
{
    _host = host;
}

void Navigator::detach()
{
    _host = nullptr;
}

QString Navigator::currentRoute() const
{
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        if (!it->name.isEmpty())
            return it->name;
    }
    return {};
}

QVariant Navigator::arguments() const
{
    return _stack.empty() ? QVariant() : _stack.back().args;
}

QObject *Navigator::currentPage() const
{
    return _stack.empty() ? nullptr : _stack.back().page.data();
}

Registry::Scope Navigator::currentScope() const
{
    return _stack.empty() ? Registry::RunScope : _stack.back().scope;
}

void Navigator::emitChanges(const QString &previousRoute, int previousDepth)
{
    if (depth() != previousDepth)
        emit depthChanged();
    // Arguments change with every entry, so notify on any stack change.
    Q_UNUSED(previousRoute)
    emit currentRouteChanged();
}

void Navigator::closeEntry(Entry &entry, const QVariant &result)
{
    Registry::instance().releaseScope(entry.scope, entry.page.data());
    if (entry.handle)
        entry.handle->close(result);
}

RouteHandle *Navigator::openNamed(const QString &name, const QVariant &args, Op op)
{
    const AppRoute *route = AppPages::find(name);
    if (!route) {
        qWarning().noquote() << "Navigator: no route named" << name;
        return nullptr;
    }
    if (!AppPages::argumentsMatch(*route, args))
        qWarning().noquote() << "Navigator: unexpected argument for" << name << args;
    QVariantMap properties;
    if (!AppPages::isBuilt(*route))
        properties.insert(QStringLiteral("routeName"), name);
    return open(name, args, AppPages::pageUrl(*route), properties, op);
}

RouteHandle *Navigator::open(const QString &name, const QVariant &args, const QVariant &page,
                             const QVariantMap &properties, Op op)
{
    const QString previousRoute = currentRoute();
    const int previousDepth = depth();
    Registry &registry = Registry::instance();

    // Entries leaving the stack are taken out first, so that the new page's binding can
    // register types that the old pages held; their close hooks run before the new page builds.
    std::vector<Entry> leaving;
    if (op == Op::ReplaceAll) {
        leaving = std::move(_stack);
        _stack.clear();
    } else if (op == Op::Replace && !_stack.empty()) {
        leaving.push_back(std::move(_stack.back()));
        _stack.pop_back();
    }

    Entry entry;
    entry.name = name;
    entry.args = args;
    entry.scope = registry.newScope();
    entry.handle = new RouteHandle(this);
    RouteHandle *handle = entry.handle;
    _stack.push_back(std::move(entry));
    Entry &added = _stack.back();

    {
        Registry::ScopeGuard guard(registry, added.scope);
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
            registry.releaseScope(it->scope, it->page.data());
        if (const AppRoute *route = name.isEmpty() ? nullptr : AppPages::find(name); route && route->binding)
            route->binding();
        if (_host) {
            const char *method = op == Op::Push ? "navPush" : op == Op::Replace ? "navReplace" : "navReplaceAll";
            QVariant item;
            QMetaObject::invokeMethod(_host, method, Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, page),
                                      Q_ARG(QVariant, QVariant(properties)));
            _stack.back().page = item.value<QObject *>();
            if (!_stack.back().page)
                qWarning().noquote() << "Navigator: the page of" << (name.isEmpty() ? page.toString() : name)
                                     << "could not be created";
        }
    }
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        if (it->handle)
            it->handle->close(QVariant());
    }
    emitChanges(previousRoute, previousDepth);
    return handle;
}

QCoro::Task<QVariant> Navigator::awaitHandle(QPointer<RouteHandle> handle)
{
    if (!handle)
        co_return QVariant();
    if (handle->isClosed())
        co_return handle->result();
    const auto result = co_await qCoro(handle.data(), &RouteHandle::closed);
    co_return result;
}

QCoro::Task<QVariant> Navigator::toNamed(const QString &name, const QVariant &args)
{
    return awaitHandle(openNamed(name, args, Op::Push));
}

QCoro::Task<QVariant> Navigator::toPage(const QVariant &page, const QVariantMap &properties)
{
    return awaitHandle(open(QString(), properties, page, properties, Op::Push));
}

void Navigator::watchResult(RouteHandle *handle, const QJSValue &onResult)
{
    if (!handle || !onResult.isCallable())
        return;
    QJSValue callback = onResult;
    connect(handle, &RouteHandle::closed, this, [this, callback](const QVariant &result) mutable {
        QJSEngine *engine = qjsEngine(this);
        callback.call({engine ? engine->toScriptValue(result) : QJSValue()});
    });
}

void Navigator::pushNamed(const QString &name, const QVariant &args, const QJSValue &onResult)
{
    watchResult(openNamed(name, args, Op::Push), onResult);
}

void Navigator::pushPage(const QVariant &page, const QVariantMap &properties, const QJSValue &onResult)
{
    watchResult(open(QString(), properties, page, properties, Op::Push), onResult);
}

bool Navigator::offNamed(const QString &name, const QVariant &args)
{
    return openNamed(name, args, Op::Replace) != nullptr;
}

bool Navigator::offAllNamed(const QString &name, const QVariant &args)
{
    return openNamed(name, args, Op::ReplaceAll) != nullptr;
}

bool Navigator::back(const QVariant &result)
{
    if (_stack.size() <= 1) {
        qWarning().noquote() << "Navigator: nothing to go back to";
        return false;
    }
    const QString previousRoute = currentRoute();
    const int previousDepth = depth();
    Entry entry = std::move(_stack.back());
    _stack.pop_back();
    if (_host) {
        QVariant ignored;
        QMetaObject::invokeMethod(_host, "navPop", Q_RETURN_ARG(QVariant, ignored));
    }
    closeEntry(entry, result);
    emitChanges(previousRoute, previousDepth);
    return true;
}

void Navigator::reset()
{
    const QString previousRoute = currentRoute();
    const int previousDepth = depth();
    std::vector<Entry> leaving = std::move(_stack);
    _stack.clear();
    if (_host) {
        QVariant ignored;
        QMetaObject::invokeMethod(_host, "navClear", Q_RETURN_ARG(QVariant, ignored));
    }
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        closeEntry(*it, QVariant());
    emitChanges(previousRoute, previousDepth);
}

#include "moc_navigator.cpp"
