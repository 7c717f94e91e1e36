/*
 * Queues a job on a thread pool; the lambda's shared_ptr holds the job until its work and then its
 * callback have run there.
 */
#include "persistence/threaded_job.h"

#include "platform/thread_pool.h"

void ThreadedJob::Start(OnJobCompleted i_jobCompletedCB)
{
    Start(std::move(i_jobCompletedCB), Platform::ThreadPool::Shared());
}

void ThreadedJob::Start(OnJobCompleted i_jobCompletedCB, Platform::ThreadPool& i_pool)
{
    Callback = std::move(i_jobCompletedCB);
    i_pool.Enqueue([self = shared_from_this()] { self->Run(); });
}

void ThreadedJob::Run()
{
    ThreadFunction();
    if (Callback) Callback();
}
