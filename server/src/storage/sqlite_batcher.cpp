/*
 * Gives one SQLite database file a single writing thread and a pool of read-only connections.
 * Write queues a job and blocks; WriterLoop takes the waiting jobs as one batch, and RunBatch runs
 * them in one transaction and then answers every caller, so many writes share one COMMIT. Read
 * bypasses the queue and runs on the caller's thread. queueMutex guards the queue and the stopping
 * flag, poolMutex the idle readers.
 */
#include "storage/sqlite_batcher.h"

namespace ReelvaultServer {

SqliteBatcher::SqliteBatcher(std::unique_ptr<SqliteConnection> i_writer, std::string i_path,
                             int i_busyTimeoutMs)
    : writer(std::move(i_writer)), path(std::move(i_path)), busyTimeoutMs(i_busyTimeoutMs)
{
    writerThread = std::thread([this] { WriterLoop(); });
}

SqliteBatcher::~SqliteBatcher()
{
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queueChanged.notify_all();
    writerThread.join();
}

std::optional<Failure> SqliteBatcher::Write(Body i_body)
{
    // The queue holds a pointer to this stack object, which stays valid because the caller waits
    // until RunBatch sets its answer. Calling Write from inside a body would make the writer
    // thread wait for itself.
    Job job{std::move(i_body), {}};
    auto done = job.done.get_future();
    {
        std::lock_guard lock(queueMutex);
        if (stopping) return Failure{"storage is shutting down", true};
        queue.push_back(&job);
    }
    queueChanged.notify_one();
    return done.get();
}

std::optional<Failure> SqliteBatcher::Read(const std::function<void(SqliteConnection&)>& i_body)
{
    std::unique_ptr<SqliteConnection> reader;
    {
        std::lock_guard lock(poolMutex);
        if (!idleReaders.empty()) {
            reader = std::move(idleReaders.back());
            idleReaders.pop_back();
        }
    }
    if (!reader) {
        auto opened = SqliteConnection::Open(path, busyTimeoutMs, true);
        if (!opened) return opened.Error();
        reader = std::move(*opened);
    }
    std::optional<Failure> failure;
    try {
        // A plain BEGIN gives all queries of the body one snapshot, while the writer goes on
        // committing.
        reader->Exec("BEGIN");
        try {
            i_body(*reader);
            reader->Exec("COMMIT");
        } catch (...) {
            reader->Exec("ROLLBACK");
            throw;
        }
    } catch (const SqliteError& error) {
        failure = Failure{error.what(), error.transient};
    }
    std::lock_guard lock(poolMutex);
    idleReaders.push_back(std::move(reader));
    return failure;
}

void SqliteBatcher::WriterLoop()
{
    std::vector<Job*> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex);
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return; // stopping, and every caller has had its answer
            while (!queue.empty() && batch.size() < MaxBatch) {
                batch.push_back(queue.front());
                queue.pop_front();
            }
        }
        // The lock is free here, so callers can queue the next batch while this one commits.
        RunBatch(batch);
        batch.clear();
    }
}

void SqliteBatcher::RunBatch(std::vector<Job*>& i_batch)
{
    std::optional<Failure> batchFailure;
    try {
        writer->Exec("BEGIN IMMEDIATE");
    } catch (const SqliteError& error) {
        batchFailure = Failure{error.what(), error.transient};
    }
    if (!batchFailure) {
        try {
            for (Job* job : i_batch) {
                writer->Exec("SAVEPOINT job");
                bool keep = false;
                try {
                    keep = job->body(*writer);
                } catch (const SqliteError&) {
                    keep = false; // the typed wrappers report it; a bare body just loses its changes
                }
                // ROLLBACK TO undoes the job but leaves its savepoint open, so RELEASE must follow
                // in both cases.
                if (!keep) writer->Exec("ROLLBACK TO job");
                writer->Exec("RELEASE job");
            }
            writer->Exec("COMMIT");
        } catch (const SqliteError& error) {
            // One failed COMMIT loses the changes of every job in the batch, so all of them get
            // this failure, marked transient.
            batchFailure = Failure{std::string("batch not committed: ") + error.what(), true};
            try {
                writer->Exec("ROLLBACK");
            } catch (const SqliteError&) {
                // SQLite has already rolled back after the failure that brought us here.
            }
        }
    }
    for (Job* job : i_batch)
        job->done.set_value(batchFailure);
}

} // namespace ReelvaultServer
