/*
 * Opens the storage backend named in the settings, PostgreSQL or SQLite, and returns it behind the
 * common Storage interface.
 */
#include "storage/open_storage.h"

#include "storage/pg_storage.h"
#include "storage/sqlite_storage.h"

namespace ReelvaultServer {

Result<std::unique_ptr<Storage>> OpenStorage(const ServerConfig::Storage& i_settings)
{
    if (i_settings.kind == "postgresql") {
        auto opened = PgStorage::Open(i_settings.url, i_settings.connections);
        if (!opened) return opened.Error();
        // The move passes ownership from the backend's own pointer type to the interface pointer
        // the caller holds.
        return std::unique_ptr<Storage>(std::move(*opened));
    }
    if (i_settings.kind != "sqlite") return Failure{"unknown storage kind " + i_settings.kind};
    auto opened = SqliteStorage::Open(i_settings.path, i_settings.busyTimeoutMs);
    if (!opened) return opened.Error();
    return std::unique_ptr<Storage>(std::move(*opened));
}

} // namespace ReelvaultServer
