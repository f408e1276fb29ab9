/*
 * Checks that JobQueue runs posted work in order on another thread and that poll() runs the
 * follow-ups on the thread that calls it, passing on an exception the work threw. A job counts as
 * busy from post() until a poll has dealt with it, even when its work is long over. Values written
 * by the work are therefore atomic, while those touched only by follow-ups are plain.
 */
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/JobQueue.h"

using namespace std::chrono_literals;

namespace {

// Polls until the queue is idle, within a bound generous for a loaded machine.
bool drain(JobQueue& jobs)
{
    // The time limit turns a stuck queue into a false result instead of a hanging test. Follow-ups
    // run inside poll(), hence on the thread that calls drain.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (jobs.busy()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        jobs.poll();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(JobQueue, JobsRunInOrderOffThePollingThreadAndFollowUpsOnIt)
{
    JobQueue jobs;
    const auto poller = std::this_thread::get_id();
    std::atomic<int> nextWork{0};
    // Holds the turn at which each job ran. The -1 shows a follow-up that its work has not run
    // yet.
    std::atomic<int> workOrder[3] = {-1, -1, -1};
    std::atomic<bool> workOnPoller{false};
    std::vector<int> followUps; // this thread only
    for (int i = 0; i < 3; ++i)
        jobs.post(
            [&, i] {
                // Once set the flag stays set, so a single job on the polling thread is enough to
                // fail the check after the drain.
                workOnPoller = workOnPoller || std::this_thread::get_id() == poller;
                workOrder[i] = nextWork++;
            },
            [&, i](std::exception_ptr failure) {
                EXPECT_EQ(std::this_thread::get_id(), poller);
                EXPECT_FALSE(failure);
                EXPECT_EQ(workOrder[i], i) << "the follow-up came before its work";
                followUps.push_back(i);
            });
    // Holds however fast the work was, because nothing has been polled yet.
    EXPECT_TRUE(jobs.busy());
    ASSERT_TRUE(drain(jobs));
    EXPECT_FALSE(workOnPoller);
    EXPECT_EQ(followUps, (std::vector<int>{0, 1, 2}));
}

TEST(JobQueue, BusyUntilTheFollowUpHasRunAndFailuresReachIt)
{
    JobQueue jobs;
    std::atomic<bool> finished{false};
    std::string failureText;
    jobs.post(
        [&] {
            // Set before the throw, as nothing after it would run. The test therefore still sleeps
            // briefly once it sees the flag, to let the exception leave the job.
            finished = true;
            throw std::runtime_error("engine gone");
        },
        [&](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::runtime_error& error) {
                failureText = error.what();
            }
        });
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!finished && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(finished);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(jobs.busy()); // the work is over, its follow-up not yet polled
    ASSERT_TRUE(drain(jobs));
    EXPECT_EQ(failureText, "engine gone");
}

TEST(JobQueue, PollNeverWaitsForAJobUnderWay)
{
    JobQueue jobs;
    std::atomic<bool> release{false};
    std::atomic<bool> workEnded{false};
    jobs.post([&] {
        while (!release)
            std::this_thread::sleep_for(1ms);
        workEnded = true;
    });
    // A poll that waited for the job would never return unless something let
    // the job go: this lets it go late, so such a poll returns after its end.
    std::thread releaser([&] {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!release && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        release = true;
    });
    jobs.poll();
    // Has to be sampled before release is set below; after that the job may end at any moment and
    // the value would say nothing about poll.
    const bool endedBeforePollReturned = workEnded;
    release = true;
    // Joined before the checks, since destroying a thread that is still joinable ends the program.
    releaser.join();
    EXPECT_FALSE(endedBeforePollReturned) << "poll waited for the job under way";
    // True whether the job is still running or has just ended, because no poll has come since its
    // release. A job posted without a follow-up needs that poll too.
    EXPECT_TRUE(jobs.busy());
    EXPECT_TRUE(drain(jobs));
}
