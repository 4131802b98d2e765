// The decoding ahead on a system short of threads: a worker that cannot start is one worker
// fewer, never an exception out of Start, and what nobody decoded ahead the load decodes
// itself; the workers are counted from the processors the process may use.
#include "platform/DecodingAhead.h"
#include "platform/Threads.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <atomic>
#include <memory>
#include <numeric>
#include <system_error>
#include <vector>

namespace {

std::unique_ptr<int> Sum(const unsigned char* data, std::size_t size) {
    return std::make_unique<int>(std::accumulate(data, data + size, 0));
}

std::atomic<int> threadsLeft{0};
std::atomic<int> startsTried{0};

// A system with threadsLeft threads to give, throwing as std::thread does once they are gone.
std::thread LimitedStarter(std::function<void()> body) {
    ++startsTried;
    if (threadsLeft.fetch_sub(1) <= 0) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(body));
}

class DecodingAheadTest : public ::testing::Test {
  protected:
    void TearDown() override { port::SetThreadStarter(nullptr); }
};

TEST_F(DecodingAheadTest, WorkersThatCannotStartLeaveTheDecodingToTheLoads) {
    std::vector<std::vector<unsigned char>> files;
    for (unsigned char i = 1; i <= 8; ++i) {
        files.emplace_back(100u * i, i);
    }
    // No thread at all, then one: the rest of the workers cannot start.
    for (const int threads : {0, 1}) {
        threadsLeft = threads;
        startsTried = 0;
        port::SetThreadStarter(&LimitedStarter);
        port::DecodingAhead<int> ahead(&Sum);
        for (const auto& file : files) {
            ASSERT_NO_THROW(ahead.Start(file.data(), file.size())) << threads << " threads";
        }
        // Backwards, so a load may find its bytes decoded, under way or not begun.
        for (std::size_t i = files.size(); i-- > 0;) {
            std::unique_ptr<int> result;
            ASSERT_TRUE(ahead.Take(files[i].data(), files[i].size(), result)) << i;
            ASSERT_NE(result, nullptr) << i;
            EXPECT_EQ(*result, static_cast<int>((i + 1) * 100 * (i + 1))) << i;
        }
        if (port::UsableProcessors() >= 2) {
            EXPECT_GT(startsTried.load(), 0) << "a worker was asked for";
        }
    }
    // The workers that never started gave their places back: one starts again now.
    threadsLeft = 1;
    startsTried = 0;
    port::DecodingAhead<int> ahead(&Sum);
    ahead.Start(files[0].data(), files[0].size());
    if (port::UsableProcessors() >= 2) {
        EXPECT_EQ(startsTried.load(), 1);
        EXPECT_EQ(threadsLeft.load(), 0) << "and was given its thread";
    }
    std::unique_ptr<int> result;
    ASSERT_TRUE(ahead.Take(files[0].data(), files[0].size(), result));
    EXPECT_EQ(*result, 100);
}

#if defined(__linux__)
TEST(UsableProcessorsTest, CountsTheProcessorsTheProcessMayRunOn) {
    cpu_set_t saved;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(port::UsableProcessors(), CPU_COUNT(&saved));
    // One and then two of the allowed processors (taskset, a container's CPU set).
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    int wanted = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && wanted < 2; ++cpu) {
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &fewer);
            ++wanted;
            ASSERT_EQ(::sched_setaffinity(0, sizeof fewer, &fewer), 0);
            EXPECT_EQ(port::UsableProcessors(), wanted);
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof saved, &saved), 0);
}
#endif

} // namespace
