#pragma once

#include "config/server_config.h"
#include "storage/storage.h"

#include <memory>

namespace ReelvaultServer {

// The backend the storage settings name.
Result<std::unique_ptr<Storage>> OpenStorage(const ServerConfig::Storage& i_settings);

} // namespace ReelvaultServer
