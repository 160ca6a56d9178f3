#pragma once

#include "data/models/voiture.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class VoitureController;

/// What one car's page shows: the car as the fleet list holds it, else the page's own copy.
///
/// A reload of the fleet list empties it for a while and may not bring the car back (it sits on a
/// later page): the page keeps its copy meanwhile, fetches the car alone when the reload ends
/// without it, and shows the error state only when the server does not return it. The copy is
/// never put into the list, where its own page would later bring it a second time.
class CarPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VoitureController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int voitureId READ voitureId WRITE setVoitureId NOTIFY voitureIdChanged)
    Q_PROPERTY(QVariant car READ carValue NOTIFY carChanged)
    Q_PROPERTY(bool hasCar READ hasCar NOTIFY carChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool notFound READ notFound NOTIFY notFoundChanged)

public:
    explicit CarPageState(QObject *parent = nullptr);

    [[nodiscard]] VoitureController *controller() const { return _controller; }
    void setController(VoitureController *controller);
    [[nodiscard]] int voitureId() const { return _voitureId; }
    void setVoitureId(int id);
    [[nodiscard]] QVariant carValue() const;
    [[nodiscard]] bool hasCar() const { return _car.has_value(); }
    [[nodiscard]] const std::optional<Voiture> &car() const { return _car; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool notFound() const { return _notFound; }

    /// Shows the listed car, else fetches it alone ("Réessayer" runs it again).
    QCoro::Task<> checkAndFetch();
    Q_INVOKABLE void retry();

signals:
    void controllerChanged();
    void voitureIdChanged();
    void carChanged();
    void isLoadingChanged();
    void notFoundChanged();

private:
    void start();
    /// Takes the listed car when the list holds it; after a finished reload without it, fetches it.
    void followList();
    void setCar(std::optional<Voiture> car);
    void setLoading(bool value);
    void setNotFound(bool value);

    QPointer<VoitureController> _controller;
    int _voitureId = 0;
    std::optional<Voiture> _car;
    bool _isLoading = false;
    bool _notFound = false;
    bool _started = false;
    bool _fetching = false;
};
