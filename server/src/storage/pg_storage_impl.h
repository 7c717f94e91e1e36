#pragma once

#include "storage/pg_connection.h"
#include "storage/pg_storage.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace ReelvaultServer {

struct PgStorage::Impl
{
    // A transaction that keeps losing races gives up after this long, and the caller answers 503.
    static constexpr std::chrono::seconds RetryBudget{10};
    static constexpr unsigned MaxBackoffMicros = 20000;

    std::string url;
    std::mutex poolMutex;
    std::condition_variable poolChanged;
    std::vector<std::unique_ptr<PgConnection>> idle;

    std::unique_ptr<PgConnection> Acquire()
    {
        std::unique_lock lock(poolMutex);
        poolChanged.wait(lock, [&] { return !idle.empty(); });
        auto connection = std::move(idle.back());
        idle.pop_back();
        return connection;
    }

    void Release(std::unique_ptr<PgConnection> i_connection)
    {
        {
            std::lock_guard lock(poolMutex);
            idle.push_back(std::move(i_connection));
        }
        poolChanged.notify_one();
    }

    // One serializable transaction around i_body, run again when it loses a race; the body says whether to
    // commit. A commit whose outcome is unknown is reported as a failure, and the game's repeat finds it.
    template <class T>
    Result<T> Transaction(const std::function<Result<T>(PgConnection&, bool& o_keep)>& i_body,
                          bool i_readOnly = false)
    {
        auto connection = Acquire();
        std::optional<Result<T>> result;
        std::minstd_rand jitter(
            static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id())));
        auto deadline = std::chrono::steady_clock::now() + RetryBudget;
        for (int attempt = 1; !result; ++attempt) {
            try {
                connection->Exec(i_readOnly ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                            : "BEGIN ISOLATION LEVEL SERIALIZABLE");
                bool keep = false;
                auto value = i_body(*connection, keep);
                connection->Exec(keep && value ? "COMMIT" : "ROLLBACK");
                result.emplace(std::move(value));
            } catch (const PgError& error) {
                try {
                    connection->Exec("ROLLBACK");
                } catch (const PgError&) {
                }
                if (error.Retryable() && std::chrono::steady_clock::now() < deadline) {
                    // Random exponential back-off, so the losers of a hot row do not collide again in step.
                    unsigned ceiling = std::min(MaxBackoffMicros, 100u << std::min(attempt, 8));
                    std::this_thread::sleep_for(std::chrono::microseconds(jitter() % ceiling));
                    continue;
                }
                if (!connection->Healthy()) connection->Reset();
                result.emplace(Failure{error.what(), true});
            }
        }
        Release(std::move(connection));
        return std::move(*result);
    }

    template <class T> Result<T> Read(const std::function<Result<T>(PgConnection&)>& i_body)
    {
        return Transaction<T>([&](PgConnection& i_db, bool&) { return i_body(i_db); }, true);
    }
};

// A number as a statement's text parameter.
inline std::string Param(int64_t i_value)
{
    return std::to_string(i_value);
}

} // namespace ReelvaultServer
