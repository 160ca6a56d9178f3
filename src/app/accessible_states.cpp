#include "app/accessible_states.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Set while Qt Quick's own interface for an item is being made, so that this factory steps aside.
bool g_makingInner = false;

/// Qt Quick's interface for an item, with the disabled state it leaves out and a masked field's
/// text kept masked. Everything else is Qt Quick's: children and parent come back through the
/// cache, hence wrapped too.
class QuickItemInterface : public QAccessibleInterface
{
public:
    QuickItemInterface(QQuickItem *item, QAccessibleInterface *inner)
        : _item(item), _inner(inner), _innerId(QAccessible::uniqueId(inner))
    {
    }
    ~QuickItemInterface() override
    {
        if (QAccessible::accessibleInterface(_innerId))
            QAccessible::deleteAccessibleInterface(_innerId);
    }

    bool isValid() const override { return _item && _inner->isValid(); }
    QObject *object() const override { return _item; }
    QWindow *window() const override { return _inner->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return _inner->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return _inner->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return _inner->childAt(x, y); }
    QAccessibleInterface *parent() const override { return _inner->parent(); }
    QAccessibleInterface *child(int index) const override { return _inner->child(index); }
    int childCount() const override { return _inner->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return _inner->indexOfChild(child); }
    QString text(QAccessible::Text t) const override
    {
        const QString text = _inner->text(t);
        // A masked field reads as many dots as it holds characters, never the characters.
        if (t == QAccessible::Value && masked())
            return QString(text.size(), QChar(0x25CF));
        return text;
    }
    void setText(QAccessible::Text t, const QString &text) override { _inner->setText(t, text); }
    QRect rect() const override { return _inner->rect(); }
    QAccessible::Role role() const override { return _inner->role(); }
    QColor foregroundColor() const override { return _inner->foregroundColor(); }
    QColor backgroundColor() const override { return _inner->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt 6.4 hands out a masked field's text in clear through these.
        if ((type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface)
            && masked())
            return nullptr;
        return _inner->interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = _inner->state();
        // A control that takes no input says so (its own flag or an ancestor's).
        if (_item && !_item->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }

private:
    /// A password editor, or a field of ours that masks what it holds.
    bool masked() const
    {
        if (_inner->state().passwordEdit)
            return true;
        const QVariant obscure = _item ? _item->property("obscureText") : QVariant();
        return obscure.isValid() && obscure.toBool();
    }

    QPointer<QQuickItem> _item;
    QAccessibleInterface *_inner;
    QAccessible::Id _innerId;
};

QAccessibleInterface *quickItemFactory(const QString &, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || g_makingInner)
        return nullptr;
    g_makingInner = true;
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(item);
    g_makingInner = false;
    if (!inner)
        return nullptr;
    // The cache now holds Qt Quick's interface for the item; the wrapper takes the item's place
    // there and removes the inner one with itself.
    return new QuickItemInterface(item, inner);
}

} // namespace

void AccessibleStates::install()
{
    QAccessible::removeFactory(quickItemFactory);
    QAccessible::installFactory(quickItemFactory);
}
