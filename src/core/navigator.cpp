/*
 * Keeps the stack of open pages and mirrors its changes onto a host item through that item's nav
 * functions. An open runs through open and openNow: the route's binding registers its objects in a
 * new registry scope, then the entry is pushed and the page built. That scope number ties an entry
 * to its objects and its page. While a binding runs, navigation is queued in _deferred and played
 * back by runDeferred. A closing page's result travels through its RouteHandle to a waiting
 * coroutine or script callback.
 */
#include "core/navigator.h"

#include "core/utils/memory_trim.h"
#include "core/utils/qml_value.h"

#include <QDebug>
#include <QQuickItem>
#include <QtQml/qqmlengine.h>

#include <qcoro/qcorosignal.h>

#include <algorithm>

void RouteHandle::close(const QVariant &result)
{
    if (_closed)
        return;
    // State is set before the signal, so a slot that calls close() again returns at once and
    // result() already holds the final value.
    _closed = true;
    _result = result;
    emit closed(result);
    // Awaiting callers resume through a call queued on this handle; a deferred delete can be
    // served before it (a flush of deferred deletes, a pass that holds back new calls) and would
    // drop that call with the handle. Queued behind it, the delete comes only once they have run.
    QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
}

namespace {

/// A result as a script value when no engine owns the navigator: texts, numbers, flags, null.
QJSValue plainScriptValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJSValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return QJSValue(value.toDouble());
    case QMetaType::QString:
        return QJSValue(value.toString());
    default:
        // An invalid variant, which a removed page closes with, becomes null; a valid one of
        // another type, such as a list, becomes undefined.
        return value.isValid() ? QJSValue() : QJSValue(QJSValue::NullValue);
    }
}

} // namespace

Navigator::Navigator(QObject *parent) : QObject(parent) {}

Navigator &Navigator::instance()
{
    static Navigator *navigator = new Navigator();
    return *navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    Navigator *navigator = &instance();
    // Otherwise the QML engine would own what create() returns and delete it at shutdown, while
    // C++ still reaches it through instance().
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

// Only stores the host: entries already on the stack get no page from it. Without a host, routes
// still bind and stack up.
void Navigator::attach(QQuickItem *host)
{
    _host = host;
}

void Navigator::detach()
{
    _host = nullptr;
}

// Skips unnamed entries from the top down: with home, chat and an unnamed page open, it gives
// chat.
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
    // The entry is pushed only after its binding succeeds, so the top of the stack can't supply
    // these arguments yet.
    if (_binding > 0)
        return _bindingArgs;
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

// Searches from the bottom: with chat open in scopes 2 and 5, it returns 2.
std::optional<Registry::Scope> Navigator::routeScope(const QString &name) const
{
    for (const Entry &entry : _stack) {
        if (entry.name == name)
            return entry.scope;
    }
    return std::nullopt;
}

void Navigator::emitChanges(const QString &previousRoute, int previousDepth)
{
    if (depth() != previousDepth)
        emit depthChanged();
    // Arguments change with every entry, so notify on any stack change.
    Q_UNUSED(previousRoute)
    emit currentRouteChanged();
}

// Close hooks run before the result is reported. QObjects registered by the entry are freed only
// once its page is destroyed.
void Navigator::closeEntry(Entry &entry, const QVariant &result)
{
    Registry::instance().releaseScope(entry.scope, entry.page.data());
    MemoryTrim::requestAfter(entry.page.data());
    if (entry.handle)
        entry.handle->close(result);
}

RouteHandle *Navigator::openNamed(const QString &name, const QVariant &args, Op op)
{
    if (!_routes || !_routes->contains(name)) {
        qWarning().noquote() << "Navigator: no route named" << name;
        return nullptr;
    }
    if (!_routes->argumentsMatch(name, args))
        qWarning().noquote() << "Navigator: unexpected argument for" << name << args;
    return open(name, args, _routes->pageUrl(name), {}, op);
}

RouteHandle *Navigator::open(const QString &name, const QVariant &args, const QVariant &page,
                             const QVariantMap &properties, Op op)
{
    auto *handle = new RouteHandle(this);
    if (_binding > 0) {
        // A binding that navigates: its own page is attached first, then this runs on top of it.
        QPointer<RouteHandle> pending(handle);
        // The caller gets the handle before its page exists. Arguments are captured as copies
        // because the references end with this call.
        _deferred.push_back([this, name, args, page, properties, op, pending] {
            if (pending)
                openNow(name, args, page, properties, op, pending);
        });
        return handle;
    }
    return openNow(name, args, page, properties, op, handle);
}

// The order matters: leaving entries come off, the binding runs, the new entry goes on, the old
// objects are closed, the page is built, then handles and signals report it.
RouteHandle *Navigator::openNow(const QString &name, const QVariant &args, const QVariant &page,
                                const QVariantMap &properties, Op op, RouteHandle *handle)
{
    const QString previousRoute = currentRoute();
    const int previousDepth = depth();
    Registry &registry = Registry::instance();

    std::vector<Entry> leaving;
    if (op == Op::ReplaceAll) {
        leaving = std::move(_stack);
        _stack.clear();
    } else if (op == Op::Replace && !_stack.empty()) {
        leaving.push_back(std::move(_stack.back()));
        _stack.pop_back();
    }
    // What the leaving pages registered is set aside while the new binding runs: the binding
    // registers its types anew, and a binding that fails gives the old pages back untouched.
    std::vector<Registry::Detached> detached;
    // Goes from the top down, so the order is opposite to leaving: with three pages leaving,
    // detached[0] belongs to leaving[2].
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        detached.push_back(registry.detachScope(it->scope));

    const Registry::Scope scope = registry.newScope();
    QVariantMap initial = properties;
    if (!name.isEmpty()) {
        // The guard gives the new scope whatever the binding registers. The counter makes
        // navigation from inside the binding wait, so bindings don't nest.
        Registry::ScopeGuard guard(registry, scope);
        ++_binding;
        _bindingArgs = args;
        try {
            const QVariantMap bound = _routes->bind(name);
            for (auto it = bound.cbegin(); it != bound.cend(); ++it)
                initial.insert(it.key(), it.value());
            --_binding;
        } catch (const std::exception &e) {
            --_binding;
            qWarning().noquote() << "Navigator: route" << name << "not opened:" << e.what();
            // The failed binding's objects must go first: reattach keeps an instance that is
            // already registered and would close the old page's one. Detached sets then return
            // lowest page first, in their former relative order.
            registry.releaseScope(scope);
            for (auto it = detached.rbegin(); it != detached.rend(); ++it)
                registry.reattach(std::move(*it));
            for (Entry &entry : leaving)
                _stack.push_back(std::move(entry));
            // A queued open has already handed out this handle, so closing it tells the holder; a
            // direct caller gets nullptr.
            handle->close(QVariant());
            runDeferred();
            return nullptr;
        }
    }

    Entry entry;
    entry.name = name;
    entry.args = args;
    entry.scope = scope;
    entry.handle = handle;
    // Pushed before the page is built, so code running during the build already sees the new
    // route, arguments and scope.
    _stack.push_back(std::move(entry));

    // Close hooks of the leaving pages run before the new page builds; their objects live as long
    // as the page that shows them (it may still be fading out).
    for (size_t i = 0; i < detached.size(); ++i)
        registry.releaseDetached(std::move(detached[i]), leaving[leaving.size() - 1 - i].page.data());
    for (const Entry &left : leaving)
        MemoryTrim::requestAfter(left.page.data());

    if (_host) {
        const char *method = op == Op::Push ? "navPush" : op == Op::Replace ? "navReplace" : "navReplaceAll";
        QVariant item;
        Registry::ScopeGuard guard(registry, scope);
        QMetaObject::invokeMethod(_host, method, Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, page),
                                  Q_ARG(QVariant, QVariant(initial)));
        QObject *created = item.value<QObject *>();
        // Found by its scope: the page belongs to its own entry whatever happened meanwhile.
        for (Entry &e : _stack) {
            if (e.scope == scope)
                e.page = created;
        }
        if (!created)
            qWarning().noquote() << "Navigator: the page of" << (name.isEmpty() ? page.toString() : name)
                                 << "could not be created";
    }
    // Handles close last, with the new entry in place. After a replace-all, watchResult drops a
    // callback whose asker also left, as its scope is no longer on the stack.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        if (it->handle)
            it->handle->close(QVariant());
    }
    emitChanges(previousRoute, previousDepth);
    runDeferred();
    return handle;
}

void Navigator::runDeferred()
{
    while (_binding == 0 && !_deferred.empty()) {
        // Taken off the queue before it runs: openNow drains the queue itself, so an item left in
        // front would run again.
        auto next = std::move(_deferred.front());
        _deferred.erase(_deferred.begin());
        next();
    }
}

bool Navigator::hasScope(Registry::Scope scope) const
{
    return std::any_of(_stack.cbegin(), _stack.cend(), [scope](const Entry &e) { return e.scope == scope; });
}

// Takes the handle by value because the coroutine outlives the call. A closed handle is answered
// from its stored result, since its signal won't come again.
QCoro::Task<QVariant> Navigator::awaitHandle(QPointer<RouteHandle> handle)
{
    if (!handle)
        co_return QVariant();
    if (handle->isClosed())
        co_return handle->result();
    const auto result = co_await qCoro(handle.data(), &RouteHandle::closed);
    co_return result;
}

// Not a coroutine itself: the navigation is started or queued during this call, before the task is
// awaited.
QCoro::Task<QVariant> Navigator::toNamed(const QString &name, const QVariant &args)
{
    return awaitHandle(openNamed(name, args, Op::Push));
}

QCoro::Task<QVariant> Navigator::toPage(const QVariant &page, const QVariantMap &properties)
{
    return awaitHandle(open(QString(), properties, page, properties, Op::Push));
}

Navigator::Caller Navigator::caller() const
{
    if (_stack.empty())
        return {};
    return {true, _stack.back().scope, _stack.back().page};
}

void Navigator::watchResult(const Caller &asker, RouteHandle *handle, const QJSValue &onResult)
{
    if (!handle || !onResult.isCallable())
        return;
    QJSValue callback = onResult;
    // An asker may have no page item, for example without a host; then its scope alone decides
    // whether the callback runs.
    const bool hadPage = !asker.page.isNull();
    connect(handle, &RouteHandle::closed, this, [this, callback, asker, hadPage](const QVariant &result) mutable {
        // The page that asked may have left meanwhile: its callback would act on a dead page.
        if (asker.onStack && (!hasScope(asker.scope) || (hadPage && !asker.page)))
            return;
        // Without an engine, a list or map result reaches the callback as undefined.
        QJSEngine *engine = qjsEngine(this);
        callback.call({engine ? engine->toScriptValue(result) : plainScriptValue(result)});
    });
}

void Navigator::pushNamed(const QString &name, const QVariant &args, const QJSValue &onResult)
{
    // Read before opening, because afterwards the top entry may be the new page.
    const Caller asker = caller();
    watchResult(asker, openNamed(name, QmlValue::plain(args), Op::Push), onResult);
}

void Navigator::pushPage(const QVariant &page, const QVariantMap &properties, const QJSValue &onResult)
{
    const Caller asker = caller();
    watchResult(asker, open(QString(), properties, page, properties, Op::Push), onResult);
}

// During a binding, true only means that the replacement was queued; it can still fail later.
bool Navigator::offNamed(const QString &name, const QVariant &args)
{
    return openNamed(name, QmlValue::plain(args), Op::Replace) != nullptr;
}

bool Navigator::offAllNamed(const QString &name, const QVariant &args)
{
    return openNamed(name, QmlValue::plain(args), Op::ReplaceAll) != nullptr;
}

bool Navigator::back(const QVariant &returned)
{
    const QVariant result = QmlValue::plain(returned);
    // The queued call closes whatever page is on top by then, and true is returned before it is
    // known whether one can close.
    if (_binding > 0) {
        _deferred.push_back([this, result] { back(result); });
        return true;
    }
    if (_stack.size() <= 1) {
        qWarning().noquote() << "Navigator: nothing to go back to";
        return false;
    }
    const QString previousRoute = currentRoute();
    const int previousDepth = depth();
    // Leaves the stack before the host and the close hooks run, so they find the page below as
    // current.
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
    // Queued navigation is dropped, so it can't open pages on the emptied stack.
    _deferred.clear();
    const QString previousRoute = currentRoute();
    const int previousDepth = depth();
    std::vector<Entry> leaving = std::move(_stack);
    _stack.clear();
    if (_host) {
        QVariant ignored;
        QMetaObject::invokeMethod(_host, "navClear", Q_RETURN_ARG(QVariant, ignored));
    }
    // The top page closes first, and askers get an invalid result.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        closeEntry(*it, QVariant());
    emitChanges(previousRoute, previousDepth);
}

#include "moc_navigator.cpp"
