#pragma once

#include "core/api_client.h"
#include "core/registry.h"

#include <memory>

/// The registered repository of type T, or a new one on the registered client, registered for the
/// route being opened: a page opened on its own brings the repositories it reads.
template<class T>
T *registeredRepository()
{
    Registry &registry = Registry::instance();
    if (registry.isRegistered<T>())
        return registry.find<T>();
    auto repository = std::make_unique<T>();
    repository->setApiClient(registry.find<ApiClient>());
    return registry.put(std::move(repository));
}
