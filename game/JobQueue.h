#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Runs jobs one at a time, in the order posted, on a worker thread of its own,
// and hands each job's follow-up back to the thread that polls. It carries
// the engine traffic that the UI thread must never wait for.
class JobQueue {
public:
    using Work = std::function<void()>;                   // on the worker; may throw
    using Done = std::function<void(std::exception_ptr)>; // on the polling thread; the work's failure or null

    // finished, when given, runs on the worker after each job, so that a
    // poller that sleeps can be woken for the follow-up.
    explicit JobQueue(Work finished = {});
    // Finishes the job under way (waiting for it), drops the others, joins.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    void post(Work work, Done done = {});
    // Runs the follow-ups of the finished jobs, in order. Never waits for a job.
    void poll();
    // A job was posted whose follow-up has not yet run.
    bool busy() const;

private:
    struct Job {
        Work work;
        Done done;
        std::exception_ptr failure;
    };
    void serve();

    mutable std::mutex lock; // guards waiting, finished, unpolled and stopping
    std::condition_variable wake;
    std::deque<Job> waiting;
    std::deque<Job> finished;
    int unpolled = 0;
    bool stopping = false;
    Work finishedHook;
    std::thread worker; // last: starts once the rest is built
};
