/*
 * Runs work on several threads and brings its failures back to the caller. ForEachPart cuts a
 * range into parts behind one atomic counter and gives RunLanes the same taking loop for its lanes
 * and for the calling thread. RunLanes joins its threads before it rethrows, since they use its
 * locals by reference.
 */
#include "framework/threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace threads {

std::size_t UsableCores()
{
#if defined(__linux__)
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&cores));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunLanes(std::size_t lanes, const std::function<void(std::size_t)>& work, const std::function<void(std::size_t)>& meanwhile)
{
    // A slot for each lane and a last one for meanwhile: no two threads write the same slot, so no
    // lock is needed, and the slots are read after the joins.
    std::vector<std::exception_ptr> failures(lanes + 1);
    const auto run = [&](std::size_t lane) {
        try {
            work(lane);
        } catch (...) {
            failures[lane] = std::current_exception();
        }
    };
    std::vector<std::thread> running;
    running.reserve(lanes);
    try {
        while (running.size() < lanes)
            running.emplace_back(run, running.size());
    } catch (const std::system_error&) {   // no more threads
    }
    const std::size_t started = running.size();
    if (meanwhile) {
        try {
            meanwhile(started);
        } catch (...) {
            failures[lanes] = std::current_exception();
        }
    }
    for (std::size_t lane = started; lane < lanes; ++lane)
        run(lane);
    for (std::thread& thread : running)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void ForEachPart(std::size_t count, std::size_t partSize, const std::function<void(std::size_t, std::size_t)>& work)
{
    partSize = std::max<std::size_t>(partSize, 1);
    // Rounded up: 10 items in parts of 4 make (10 + 3) / 4 = 3 parts, the last one [8, 10).
    const std::size_t parts = (count + partSize - 1) / partSize;
    std::atomic<std::size_t> next = 0;
    const auto take = [&](std::size_t) {
        for (std::size_t part; (part = next++) < parts;)
            work(part * partSize, std::min(count, (part + 1) * partSize));
    };
    const std::size_t threads = std::min(parts, UsableCores());
    if (threads <= 1)
        return take(0);
    // A lane whose thread could not start runs after meanwhile and finds the counter used up.
    RunLanes(threads - 1, take, take);
}

} // namespace threads
