#pragma once

#include "controllers/record_page_state.h"
#include "data/models/voiture.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class VoitureController;

/// What one car's page shows: the car as the fleet list holds it, else the page's own copy
/// fetched alone (see RecordPageState: a reload of the list that does not bring the car back
/// keeps the copy; the error state only when the server does not return it).
class CarPageState : public RecordPageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VoitureController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int voitureId READ recordId WRITE setRecordId NOTIFY recordIdChanged)
    Q_PROPERTY(QVariant car READ record NOTIFY carChanged)
    Q_PROPERTY(bool hasCar READ hasRecord NOTIFY carChanged)

public:
    explicit CarPageState(QObject *parent = nullptr);

    [[nodiscard]] VoitureController *controller() const { return _controller; }
    void setController(VoitureController *controller);
    void setVoitureId(int id) { setRecordId(id); }
    [[nodiscard]] bool hasCar() const { return hasRecord(); }
    [[nodiscard]] std::optional<Voiture> car() const;

signals:
    void controllerChanged();
    void carChanged();

protected:
    [[nodiscard]] QVariant listedRecord() const override;
    QCoro::Task<QVariant> fetchRecord() override;

private:
    QPointer<VoitureController> _controller;
};
