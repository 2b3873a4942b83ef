// Work spread over threads: every lane and every part runs once, and a failure reaches the caller once
// all have ended.
#include "framework/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

TEST(ThreadsTest, EveryLaneAndEveryPartRunsOnceAndAFailureIsThrownOnceAllHaveEnded)
{
    std::vector<std::atomic<int>> runs(5);
    std::size_t started = 99;
    threads::RunLanes(runs.size(), [&](std::size_t lane) { ++runs[lane]; }, [&](std::size_t count) { started = count; });
    EXPECT_LE(started, runs.size());
    for (const std::atomic<int>& lane : runs)
        EXPECT_EQ(lane, 1);

    for (const std::size_t count : { std::size_t(0), std::size_t(1), std::size_t(99'999) }) {
        std::vector<std::atomic<int>> seen(count);
        threads::ForEachPart(count, 1000, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ++seen[i];
        });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(seen[i], 1) << "index " << i << " of " << count;
    }

    // A lane that fails, and the calling thread's own work that fails: the other lanes still end.
    std::atomic<int> ended = 0;
    EXPECT_THROW(threads::RunLanes(4, [&](std::size_t lane) {
        ++ended;
        if (lane == 2)
            throw std::runtime_error("lane");
    }), std::runtime_error);
    EXPECT_EQ(ended, 4);
    ended = 0;
    EXPECT_THROW(threads::RunLanes(3, [&](std::size_t) { ++ended; }, [](std::size_t) { throw std::runtime_error("meanwhile"); }),
                 std::runtime_error);
    EXPECT_EQ(ended, 3);
}
