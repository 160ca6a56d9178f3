#pragma once

#include "data/repositories/base_repository.h"
#include "data/models/infraction.h"

#include <QList>
#include <QString>
#include <QVariantMap>

/// Traffic offences, returned as typed records; its log lines carry the method and the path.
class InfractionRepository : public BaseRepository
{
public:
    InfractionRepository() = default;

    /// One page in the server's default size, narrowed to a plate when one is given.
    QCoro::Task<QList<Infraction>> getInfractions(int page, QString matricule = {});
    QCoro::Task<Infraction> createInfraction(QVariantMap infraction);
    QCoro::Task<Infraction> updateInfraction(int id, QVariantMap changes);
    QCoro::Task<> deleteInfraction(int id);
};
