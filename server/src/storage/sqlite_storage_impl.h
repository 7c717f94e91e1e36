/*
 * Gives the storage methods the one batcher through which they run reads and writes, behind
 * SqliteStorage's impl pointer.
 */
#pragma once

#include "storage/sqlite_batcher.h"
#include "storage/sqlite_storage.h"

namespace ReelvaultServer {

struct SqliteStorage::Impl
{
    explicit Impl(std::unique_ptr<SqliteConnection> i_writer, const std::string& i_path, int i_busyTimeoutMs)
        : batcher(std::move(i_writer), i_path, i_busyTimeoutMs)
    {
    }
    SqliteBatcher batcher;
};

} // namespace ReelvaultServer
