/*
 * Jobs pass from waiting, filled by post, through the worker loop in serve to finished, which poll
 * empties. One mutex guards both queues, the counter and the stop flag. It is released while work,
 * follow-up or hook runs, so each of these may call post without deadlock.
 */
#include "game/JobQueue.h"

JobQueue::JobQueue(Work finished)
    : finishedHook(std::move(finished)),
      worker(&JobQueue::serve, this)
{}

JobQueue::~JobQueue()
{
    {
        std::lock_guard guard(lock);
        stopping = true;
        // Dropped jobs never reach finished, so their follow-ups do not run.
        waiting.clear();
    }
    wake.notify_all();
    worker.join();
}

void JobQueue::post(Work work, Done done)
{
    {
        std::lock_guard guard(lock);
        waiting.push_back(Job{std::move(work), std::move(done), nullptr});
        ++unpolled;
    }
    wake.notify_all();
}

void JobQueue::poll()
{
    for (;;) {
        Job job;
        {
            std::lock_guard guard(lock);
            if (finished.empty())
                return;
            job = std::move(finished.front());
            finished.pop_front();
        }
        // Counted as busy until its follow-up has run, so the poller sees the
        // job's effects before it sees the queue idle.
        if (job.done)
            job.done(job.failure);
        std::lock_guard guard(lock);
        --unpolled;
    }
}

bool JobQueue::busy() const
{
    std::lock_guard guard(lock);
    return unpolled > 0;
}

void JobQueue::serve()
{
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !waiting.empty(); });
        // Tested before the queue is read, so a stop wins over jobs still waiting.
        if (stopping)
            return;
        Job job = std::move(waiting.front());
        waiting.pop_front();
        guard.unlock();
        try {
            job.work();
        } catch (...) {
            job.failure = std::current_exception();
        }
        job.work = nullptr; // its captures go on this thread
        guard.lock();
        // Queued before the hook runs, so a poller it wakes finds the job there.
        finished.push_back(std::move(job));
        if (finishedHook) {
            guard.unlock();
            finishedHook();
            guard.lock();
        }
    }
}
