#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

class QQuickWindow;

/// Start and close hooks of a registered service or controller.
class Lifecycle
{
public:
    virtual ~Lifecycle() = default;
    /// Runs once the instance is accepted by the registry (never for a dropped duplicate).
    virtual void onInit() {}
    /// Runs after the first frame that follows its registration.
    virtual void onReady() {}
    /// Runs when the instance is removed or released with its route.
    virtual void onClose() {}
};

/// Thrown by `Registry::find` for a type that is not registered.
class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One registered type: its instance or factory and how to close and free it.
struct RegistryEntry
{
    void *object = nullptr;
    std::function<void *()> factory;
    std::function<void(void *)> destroy;
    std::function<Lifecycle *(void *)> hooks;
    std::function<QObject *(void *)> asQObject;
    QString name;
    quint64 scope = 0;
    bool permanent = false;
};

/// Dependency registry looked up by type: services for the whole run, controllers owned by routes.
/// Not visible to QML: pages receive their controllers as typed properties.
class Registry : public QObject
{
    Q_OBJECT

public:
    /// Scope 0 is the whole run; every pushed route gets a scope of its own.
    using Scope = quint64;
    static constexpr Scope RunScope = 0;

    static Registry &instance();

    /// Registers `instance` unless its type is already registered; then the registered one is
    /// kept and returned and `instance` is destroyed without its hooks being run.
    template<class T>
    T *put(std::unique_ptr<T> instance, bool permanent = false)
    {
        const std::type_index key(typeid(T));
        if (Entry *existing = _entries.value(key).get())
            return static_cast<T *>(resolve(*existing));
        auto entry = std::make_unique<Entry>();
        fillEntry<T>(*entry, permanent);
        entry->object = instance.release();
        T *raw = static_cast<T *>(entry->object);
        accept(key, std::move(entry));
        return raw;
    }

    /// Registers a factory run at the first look-up; an already registered type is left as is.
    template<class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory, bool permanent = false)
    {
        const std::type_index key(typeid(T));
        if (_entries.contains(key))
            return;
        auto entry = std::make_unique<Entry>();
        fillEntry<T>(*entry, permanent);
        entry->factory = [factory = std::move(factory)]() -> void * { return factory().release(); };
        _entries.insert(key, std::shared_ptr<Entry>(std::move(entry)));
        _order.push_back(key);
    }

    /// The registered instance; throws RegistryError when the type is not registered.
    template<class T>
    T *find()
    {
        Entry *entry = _entries.value(std::type_index(typeid(T))).get();
        if (!entry)
            throw RegistryError(std::string("not registered: ") + typeName<T>());
        return static_cast<T *>(resolve(*entry));
    }

    /// The registered instance or nullptr, without building a lazy entry.
    template<class T>
    [[nodiscard]] T *findIfBuilt() const
    {
        Entry *entry = _entries.value(std::type_index(typeid(T))).get();
        return entry ? static_cast<T *>(entry->object) : nullptr;
    }

    template<class T>
    [[nodiscard]] bool isRegistered() const
    {
        return _entries.contains(std::type_index(typeid(T)));
    }

    /// Removes the type (close hook run, instance destroyed); false when it was not registered.
    template<class T>
    bool remove()
    {
        return removeKey(std::type_index(typeid(T)));
    }

    /// The registered QObject whose class is named `typeName`, built if lazy; nullptr otherwise.
    QObject *find(const QString &typeName);
    [[nodiscard]] bool isRegistered(const QString &typeName) const;

    /// What is registered while a scope is current belongs to that scope (see ScopeGuard).
    [[nodiscard]] Scope currentScope() const { return _currentScope; }
    void setCurrentScope(Scope scope) { _currentScope = scope; }
    [[nodiscard]] Scope newScope() { return ++_lastScope; }
    /// Releases every non-permanent entry registered in `scope`, newest first. Close hooks run at
    /// once; QObject instances outlive `deferUntil` (a page still in its exit transition).
    void releaseScope(Scope scope, QObject *deferUntil = nullptr);

    /// Entries taken out of the registry without closing them: a route being replaced keeps
    /// them aside while the new route's binding runs, so that a binding that fails can give
    /// them back untouched.
    class Detached
    {
    public:
        Detached() = default;
        Detached(Detached &&) noexcept = default;
        Detached &operator=(Detached &&) noexcept = default;
        [[nodiscard]] bool isEmpty() const { return _entries.empty(); }

    private:
        friend class Registry;
        std::vector<std::pair<std::type_index, std::shared_ptr<RegistryEntry>>> _entries;
    };
    /// Takes every non-permanent entry of `scope` out of the look-ups, hooks not run.
    [[nodiscard]] Detached detachScope(Scope scope);
    /// Puts detached entries back; a type registered meanwhile keeps the newer instance.
    void reattach(Detached detached);
    /// Closes and frees detached entries, newest first (see releaseScope for `deferUntil`).
    void releaseDetached(Detached detached, QObject *deferUntil = nullptr);

    /// The window whose first frame after a registration runs the ready hooks.
    void setFrameSource(QQuickWindow *window);

    /// Removes every entry (tests and shutdown), newest first.
    void clear();

    /// Sets the current scope for its lifetime and restores the previous one.
    class ScopeGuard
    {
    public:
        ScopeGuard(Registry &registry, Scope scope) : _registry(registry), _previous(registry.currentScope())
        {
            _registry.setCurrentScope(scope);
        }
        ~ScopeGuard() { _registry.setCurrentScope(_previous); }
        ScopeGuard(const ScopeGuard &) = delete;
        ScopeGuard &operator=(const ScopeGuard &) = delete;

    private:
        Registry &_registry;
        Scope _previous;
    };

private:
    using Entry = RegistryEntry;

    /// The class name for QObjects (what a log reader knows), the compiler's name otherwise.
    template<class T>
    static const char *typeName()
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return T::staticMetaObject.className();
        else
            return typeid(T).name();
    }

    template<class T>
    void fillEntry(Entry &entry, bool permanent)
    {
        entry.permanent = permanent;
        entry.scope = _currentScope;
        entry.destroy = [](void *p) { delete static_cast<T *>(p); };
        entry.hooks = [](void *p) -> Lifecycle * {
            if constexpr (std::is_base_of_v<Lifecycle, T>)
                return static_cast<T *>(p);
            else
                return nullptr;
        };
        entry.asQObject = [](void *p) -> QObject * {
            if constexpr (std::is_base_of_v<QObject, T>)
                return static_cast<T *>(p);
            else
                return nullptr;
        };
        entry.name = QString::fromLatin1(typeName<T>());
    }

    explicit Registry(QObject *parent = nullptr);
    void accept(std::type_index key, std::unique_ptr<Entry> entry);
    void *resolve(Entry &entry);
    void started(Entry &entry);
    bool removeKey(std::type_index key);
    void destroyEntry(const std::shared_ptr<Entry> &entry, QObject *deferUntil = nullptr);
    void scheduleReady(Entry &entry);
    void flushReady();

    QHash<std::type_index, std::shared_ptr<Entry>> _entries;
    std::vector<std::type_index> _order;
    std::vector<std::weak_ptr<Entry>> _pendingReady;
    Scope _currentScope = RunScope;
    Scope _lastScope = RunScope;
    QPointer<QQuickWindow> _frameSource;
    bool _readyScheduled = false;
    QMetaObject::Connection _readyConnection;
};
