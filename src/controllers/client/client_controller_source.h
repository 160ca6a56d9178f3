#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ClientController;

/// How a view reaches `ClientController`: looked up (or made for the administrator layout) at the
/// first read, and looked up again whenever the instance goes away (the new-rental wizard
/// removes it before its client form; a route releases its own), so that no view keeps a dead one.
class ClientControllerSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClientController *controller READ controller NOTIFY controllerChanged)

public:
    explicit ClientControllerSource(QObject *parent = nullptr);

    /// The live controller; null for the moment between its removal and the next look-up.
    [[nodiscard]] ClientController *controller();
    /// The settings page's refresh of the clients tab: the first page when nothing is loaded,
    /// else the next one (a controller made here has its first load in flight already).
    Q_INVOKABLE void refreshList();

signals:
    void controllerChanged();

private:
    void lost();

    QPointer<ClientController> _current;
    /// The layout the controller was made for, when it was on the stack.
    std::optional<quint64> _layoutScope;
    bool _waiting = false;
};
