#pragma once

#include "controllers/record_page_state.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ClientController;

/// What one client's page shows: the client as `ClientController`'s list holds it, else the
/// page's own copy fetched by id (see RecordPageState). A refresh by id after a document write
/// replaces the copy.
class ClientPageState : public RecordPageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClientController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit ClientPageState(QObject *parent = nullptr);

    [[nodiscard]] ClientController *controller() const { return _controller; }
    void setController(ClientController *controller);

signals:
    void controllerChanged();

protected:
    [[nodiscard]] QVariant listedRecord() const override;
    QCoro::Task<QVariant> fetchRecord() override;

private:
    QPointer<ClientController> _controller;
};
