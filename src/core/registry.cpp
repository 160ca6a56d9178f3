/*
 * Holds one entry per type: a built object, or a factory run at the first look-up. started() calls
 * onInit and queues onReady; destroyEntry() calls onClose and frees the object. _entries serves
 * look-ups, while _order keeps the registration order for closing newest first. Scopes group
 * entries so that a route's objects can be released or set aside together.
 */
#include "core/registry.h"

#include <QDebug>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlengine.h>

#include <algorithm>

Registry::Registry(QObject *parent) : QObject(parent) {}

Registry &Registry::instance()
{
    static Registry *registry = new Registry();
    return *registry;
}

void Registry::accept(std::type_index key, std::unique_ptr<Entry> entry)
{
    std::shared_ptr<Entry> shared(std::move(entry));
    // In the table before its hooks run, so onInit can look up its own type and scheduleReady can
    // find the entry.
    _entries.insert(key, shared);
    _order.push_back(key);
    started(*shared);
}

void *Registry::resolve(Entry &entry)
{
    if (!entry.object && entry.factory) {
        // The factory may look up other entries; build outside of any scope change.
        auto factory = std::move(entry.factory);
        // With the factory gone, a look-up of the same type during the build gets nullptr instead
        // of starting a second build.
        entry.factory = nullptr;
        entry.object = factory();
        started(entry);
    }
    return entry.object;
}

void Registry::started(Entry &entry)
{
    if (QObject *object = entry.asQObject(entry.object)) {
        // The QML engine may collect a parentless object that a script has held, while the
        // registry still points to it.
        if (!object->parent())
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
    if (Lifecycle *hooks = entry.hooks(entry.object)) {
        // Objects built inside onInit queue their ready hooks first, so they become ready before
        // this one.
        hooks->onInit();
        scheduleReady(entry);
    }
}

void Registry::scheduleReady(Entry &entry)
{
    // Finds the shared pointer behind the reference; the queue keeps it weakly, so a freed entry
    // is skipped.
    for (const auto &[key, shared] : _entries.asKeyValueRange()) {
        if (shared.get() == &entry) {
            _pendingReady.push_back(shared);
            break;
        }
    }
    if (_readyScheduled)
        return;
    _readyScheduled = true;
    if (_frameSource && _frameSource->isVisible()) {
        _readyConnection = connect(_frameSource, &QQuickWindow::frameSwapped, this, &Registry::flushReady,
                                   Qt::SingleShotConnection);
        // Requests a frame even when the scene is unchanged; otherwise frameSwapped might not come
        // and the hooks would wait.
        _frameSource->update();
    } else {
        QTimer::singleShot(0, this, &Registry::flushReady);
    }
}

void Registry::flushReady()
{
    _readyScheduled = false;
    // Moved out before the hooks run: an onReady that registers a type fills a new list and
    // schedules another flush.
    auto pending = std::move(_pendingReady);
    _pendingReady.clear();
    for (const auto &weak : pending) {
        if (auto entry = weak.lock()) {
            if (Lifecycle *hooks = entry->object ? entry->hooks(entry->object) : nullptr)
                hooks->onReady();
        }
    }
}

void Registry::setFrameSource(QQuickWindow *window)
{
    if (_frameSource == window)
        return;
    // A wait on the old window's next frame would never end: run what was pending on the new one.
    const bool pending = _readyScheduled;
    disconnect(_readyConnection);
    _readyScheduled = false;
    _frameSource = window;
    if (pending) {
        // Pending hooks run at the next event loop turn, without waiting for a frame. Types
        // registered before then join the same flush.
        _readyScheduled = true;
        QTimer::singleShot(0, this, &Registry::flushReady);
    }
}

QObject *Registry::find(const QString &typeName)
{
    for (auto [key, entry] : _entries.asKeyValueRange()) {
        if (entry->name == typeName)
            return entry->asQObject(resolve(*entry));
    }
    qWarning().noquote() << "Registry: nothing registered as" << typeName;
    return nullptr;
}

bool Registry::isRegistered(const QString &typeName) const
{
    return std::any_of(_entries.cbegin(), _entries.cend(),
                       [&](const std::shared_ptr<Entry> &e) { return e->name == typeName; });
}

// Removes permanent entries too. The type is already out of the look-ups when onClose runs.
bool Registry::removeKey(std::type_index key)
{
    std::shared_ptr<Entry> entry = _entries.take(key);
    if (!entry)
        return false;
    _order.erase(std::remove(_order.begin(), _order.end(), key), _order.end());
    destroyEntry(entry);
    return true;
}

void Registry::destroyEntry(const std::shared_ptr<Entry> &entry, QObject *deferUntil)
{
    if (!entry->object)
        return; // a lazy entry never built: nothing to close
    // Cleared before onClose, so a ready hook still pending can't reach the closed object.
    void *object = std::exchange(entry->object, nullptr);
    if (Lifecycle *hooks = entry->hooks(object))
        hooks->onClose();
    QObject *qobject = entry->asQObject(object);
    if (qobject && deferUntil) {
        // The page that shows it may still be fading out; free it with the page.
        QPointer<QObject> guard(qobject);
        connect(deferUntil, &QObject::destroyed, qobject, [guard] {
            if (guard)
                guard->deleteLater();
        });
        return;
    }
    // An object that is no QObject is deleted at once, even when deferUntil is given.
    if (qobject)
        qobject->deleteLater();
    else
        entry->destroy(object);
}

void Registry::releaseScope(Scope scope, QObject *deferUntil)
{
    if (scope == RunScope)
        return;
    // Keys are collected first because closing changes _order. With A in scope 1, then B and C in
    // scope 2, releasing 2 closes C, then B.
    std::vector<std::type_index> owned;
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        const std::shared_ptr<Entry> entry = _entries.value(*it);
        if (entry && entry->scope == scope && !entry->permanent)
            owned.push_back(*it);
    }
    for (const std::type_index &key : owned) {
        std::shared_ptr<Entry> entry = _entries.take(key);
        _order.erase(std::remove(_order.begin(), _order.end(), key), _order.end());
        destroyEntry(entry, deferUntil);
    }
}

Registry::Detached Registry::detachScope(Scope scope)
{
    Detached detached;
    if (scope == RunScope)
        return detached;
    for (auto it = _order.begin(); it != _order.end();) {
        const std::shared_ptr<Entry> entry = _entries.value(*it);
        if (entry && entry->scope == scope && !entry->permanent) {
            detached._entries.emplace_back(*it, entry);
            _entries.remove(*it);
            it = _order.erase(it);
        } else {
            ++it;
        }
    }
    return detached;
}

void Registry::reattach(Detached detached)
{
    for (auto &[key, entry] : detached._entries) {
        if (_entries.contains(key)) {
            // Registered again meanwhile: the newer instance stays, the old one is closed.
            destroyEntry(entry);
            continue;
        }
        // The entry keeps its old scope, so it belongs to the restored page again, but now counts
        // among the newest.
        _entries.insert(key, entry);
        _order.push_back(key);
    }
}

void Registry::releaseDetached(Detached detached, QObject *deferUntil)
{
    for (auto it = detached._entries.rbegin(); it != detached._entries.rend(); ++it)
        destroyEntry(it->second, deferUntil);
}

void Registry::clear()
{
    // Reads the last key afresh each round, so an entry registered by a close hook is closed too.
    while (!_order.empty()) {
        const std::type_index key = _order.back();
        _order.pop_back();
        if (std::shared_ptr<Entry> entry = _entries.take(key))
            destroyEntry(entry);
    }
    _entries.clear();
}

#include "moc_registry.cpp"
