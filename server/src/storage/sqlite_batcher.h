#pragma once

#include "storage/sqlite_connection.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ReelvaultServer {

// The writer thread and the reader pool of one database file. A write body runs inside its own savepoint
// of the current batch; it returns true to keep its changes. Its caller hears back only after the
// batch's COMMIT returned, so an answer never promises a move that a crash could take back.
class SqliteBatcher
{
public:
    using Body = std::function<bool(SqliteConnection&)>;
    static constexpr std::size_t MaxBatch = 256;

    SqliteBatcher(std::unique_ptr<SqliteConnection> i_writer, std::string i_path, int i_busyTimeoutMs);
    ~SqliteBatcher();

    // Empty when the batch committed; the failure otherwise (the body's changes are then gone).
    std::optional<Failure> Write(Body i_body);

    // Runs i_body in one read transaction on a pooled connection.
    std::optional<Failure> Read(const std::function<void(SqliteConnection&)>& i_body);

    // Typed wrappers: the body fills its result; a failed commit replaces it with the failure.
    template <class T>
    Result<T> WriteResult(const std::function<Result<T>(SqliteConnection&, bool& o_keep)>& i_body)
    {
        std::optional<Result<T>> result;
        auto failure = Write([&](SqliteConnection& i_connection) {
            bool keep = false;
            try {
                result.emplace(i_body(i_connection, keep));
            } catch (const SqliteError& error) {
                result.emplace(Failure{error.what(), error.transient});
                keep = false;
            }
            return keep;
        });
        if (failure) return *failure;
        return std::move(*result);
    }

    template <class T> Result<T> ReadResult(const std::function<Result<T>(SqliteConnection&)>& i_body)
    {
        std::optional<Result<T>> result;
        auto failure = Read([&](SqliteConnection& i_connection) { result.emplace(i_body(i_connection)); });
        if (failure) return *failure;
        return std::move(*result);
    }

private:
    struct Job
    {
        Body body;
        std::promise<std::optional<Failure>> done;
    };

    void WriterLoop();
    void RunBatch(std::vector<Job*>& i_batch);

    std::unique_ptr<SqliteConnection> writer;
    std::string path;
    int busyTimeoutMs;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<Job*> queue;
    bool stopping = false;
    std::thread writerThread;

    std::mutex poolMutex;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders;
};

} // namespace ReelvaultServer
