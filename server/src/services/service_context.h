/*
 * Bundles settings, storage and clock; both referenced objects must outlive every copy.
 */
#pragma once

#include "common/clock.h"
#include "config/server_config.h"
#include "storage/storage.h"

namespace ReelvaultServer {

struct ServiceContext
{
    const ServerConfig& config;
    Storage& storage;
    Clock clock;
};

} // namespace ReelvaultServer
