// The render thread's frame deadlines: a fixed grid however late each wake-up, and a new start
// after a sleep that never happened or a stall of a whole period.
#include "platform/kit/Pacing.h"

#include <gtest/gtest.h>

namespace {

using port::kit::NextPacedDeadline;
using port::kit::PaceClock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

PaceClock::time_point At(long long us) {
    return PaceClock::time_point(microseconds(us));
}

TEST(PacingTest, DeadlinesKeepTheirGridWhateverTheWorkInBetweenTook) {
    struct Case {
        long long previous, now, expected; // microseconds
    };
    const Case cases[] = {
        {1'000'000, 1'000'000, 1'035'000}, // woke on time, no work
        {1'000'000, 1'000'900, 1'035'000}, // woke late and drew: the next frame keeps its time
        {1'000'000, 1'034'999, 1'035'000}, // a frame that took almost the whole period
        {1'000'000, 1'035'000, 1'070'000}, // a whole period behind: a period from now
        {1'000'000, 1'100'000, 1'135'000}, // a stall of several periods: no burst
        {0, 5'000'000, 5'035'000},         // the first sleep (the clock's epoch before it)
        {9'000'000, 5'000'000, 5'035'000}, // a deadline far ahead of now is not waited for
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextPacedDeadline(At(c.previous), At(c.now), milliseconds(35)), At(c.expected))
            << c.previous << " " << c.now;
    }
}

TEST(PacingTest, SuccessiveSleepsLateByAnyAmountStayOnTheGrid) {
    PaceClock::time_point due = At(0);
    PaceClock::time_point now = At(2'000'000);
    due = NextPacedDeadline(due, now, milliseconds(35));
    const PaceClock::time_point start = due;
    const long long lateness[] = {0, 120, 3'000, 50, 34'000, 900};
    for (int i = 0; i < 6; ++i) {
        now = due + microseconds(lateness[i]); // woke late, then drew
        due = NextPacedDeadline(due, now, milliseconds(35));
        EXPECT_EQ(due, start + milliseconds(35) * (i + 1)) << i;
    }
}

} // namespace
