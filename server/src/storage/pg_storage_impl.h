#pragma once

#include "storage/pg_connection.h"
#include "storage/pg_storage.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ReelvaultServer {

// A number as a statement's text parameter.
inline std::string Param(int64_t i_value)
{
    return std::to_string(i_value);
}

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
    // The players named in i_players are locked for the whole run, so their own moves queue instead of
    // aborting each other: without that a long transaction on a busy player (a relink) can lose every race.
    template <class T>
    Result<T> Transaction(const std::function<Result<T>(PgConnection&, bool& o_keep)>& i_body,
                          bool i_readOnly = false, const std::vector<std::string>& i_players = {})
    {
        auto connection = Acquire();
        std::optional<Result<T>> result;
        try {
            LockPlayers(*connection, i_players);
            result.emplace(RunWithRetries(*connection, i_body, i_readOnly));
            if (!i_players.empty()) connection->Exec("SELECT pg_advisory_unlock_all()");
        } catch (const PgError& error) {
            // Only the locking and unlocking throw here; a connection that breaks drops its locks with it.
            connection->Reset();
            if (!result) result.emplace(Failure{error.what(), true});
        }
        Release(std::move(connection));
        return std::move(*result);
    }

    // Session locks, taken before the transaction begins: a lock taken inside it would wait on a snapshot
    // that is already old and so conflict anyway. Taken in key order so two multi-player runs never deadlock.
    static void LockPlayers(PgConnection& i_db, const std::vector<std::string>& i_players)
    {
        if (i_players.size() == 1) {
            i_db.Exec("SELECT pg_advisory_lock(hashtextextended($1, 0))", {i_players.front()});
            return;
        }
        std::vector<int64_t> keys;
        for (const auto& player : i_players)
            keys.push_back(i_db.Exec("SELECT hashtextextended($1, 0)", {player}).Int(0, 0));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (auto key : keys)
            i_db.Exec("SELECT pg_advisory_lock($1::BIGINT)", {Param(key)});
    }

    template <class T>
    Result<T> RunWithRetries(PgConnection& i_db,
                             const std::function<Result<T>(PgConnection&, bool& o_keep)>& i_body,
                             bool i_readOnly)
    {
        std::minstd_rand jitter(
            static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id())));
        auto deadline = std::chrono::steady_clock::now() + RetryBudget;
        for (int attempt = 1;; ++attempt) {
            try {
                i_db.Exec(i_readOnly ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                     : "BEGIN ISOLATION LEVEL SERIALIZABLE");
                bool keep = false;
                auto value = i_body(i_db, keep);
                i_db.Exec(keep && value ? "COMMIT" : "ROLLBACK");
                return value;
            } catch (const PgError& error) {
                try {
                    i_db.Exec("ROLLBACK");
                } catch (const PgError&) {
                }
                if (error.Retryable() && std::chrono::steady_clock::now() < deadline) {
                    // Random exponential back-off, so the losers of a hot row do not collide again in step.
                    unsigned ceiling = std::min(MaxBackoffMicros, 100u << std::min(attempt, 8));
                    std::this_thread::sleep_for(std::chrono::microseconds(jitter() % ceiling));
                    continue;
                }
                if (!i_db.Healthy()) i_db.Reset();
                return Failure{error.what(), true};
            }
        }
    }

    template <class T> Result<T> Read(const std::function<Result<T>(PgConnection&)>& i_body)
    {
        return Transaction<T>([&](PgConnection& i_db, bool&) { return i_body(i_db); }, true);
    }
};

} // namespace ReelvaultServer
