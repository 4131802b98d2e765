#pragma once
// What the tests of copies of the game sharing one score file (ScoreFileCopiesTest on POSIX,
// ScoreFileCopiesWin32Test on Windows) check their rounds and tables with.
#include "tests/tattoo/ScoreFileFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace score_copies {

constexpr int kCopies = 8;
inline const ScoreTable kStart = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};

// TATTOO_SCORE_ROUNDS runs longer soaks than the suite's.
inline int Rounds(int usual) {
    const char* asked = std::getenv("TATTOO_SCORE_ROUNDS");
    return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}

// How many of the copies' totals of 0 a file holds, when it is a table some of them made from
// the starting one: whole, 0 as often as copies got in, then the starting table cut to fit.
inline std::optional<int> ZerosIn(const ScoreBytes& bytes) {
    if (bytes.size() != 40) {
        return std::nullopt;
    }
    const auto entry = [&](int i) {
        const std::size_t at = 4 * static_cast<std::size_t>(i);
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    int zeros = 0;
    while (zeros < 10 && entry(zeros) == 0) {
        ++zeros;
    }
    if (zeros > kCopies) {
        return std::nullopt;
    }
    for (int i = zeros; i < 10; ++i) {
        if (entry(i) != -(i - zeros + 1)) {
            return std::nullopt;
        }
    }
    return zeros;
}

inline std::string Hex(const std::optional<ScoreBytes>& bytes) {
    if (!bytes) {
        return "no file";
    }
    std::string text = std::to_string(bytes->size()) + " bytes:";
    for (const std::uint8_t b : *bytes) {
        char two[4];
        std::snprintf(two, sizeof two, " %02x", b);
        text += two;
    }
    return text;
}

// What one round of copies came to.
struct Round {
    int survivors = 0;       // copies that ended their game (not killed first)
    int zeros = -1;          // totals in the final table; -1: not a table of this round
    long tablesSeen = 0;     // whole tables read while the copies ran
    std::string broken;      // the first read that was not a whole table of the round
    bool copyFailed = false; // a copy not killed by us exited otherwise than with 0
    int leftovers = 0;       // temporaries of copies killed between creating and renaming
};

// The round's end as the data folder shows it once every copy has ended: the temporaries left,
// and the final table (a broken one is the round's first fault, unless it had one already).
inline void NoteTheEnd(Round& round, std::size_t leftovers,
                       const std::optional<ScoreBytes>& final) {
    round.leftovers = static_cast<int>(leftovers);
    round.zeros = final ? ZerosIn(*final).value_or(-1) : -1;
    if (round.zeros < 0 && round.broken.empty()) {
        round.broken = "at the end: " + Hex(final);
    }
}

// Rounds of kCopies copies ending a game worth 0 together: every total reaches the table and
// every read finds a whole one. run(random, kill) plays a round with `kill` copies killed.
template <class RunRound> void CheckEveryTotalKept(RunRound run, int rounds) {
    std::mt19937 random(15);
    long tablesChecked = 0;
    int totalsKept = 0;
    for (int r = 0; r < rounds; ++r) {
        const Round round = run(random, 0);
        ASSERT_FALSE(round.copyFailed) << "round " << r;
        ASSERT_EQ(round.broken, "") << "round " << r << ": not a whole table";
        ASSERT_EQ(round.zeros, kCopies) << "round " << r << ": totals lost";
        tablesChecked += round.tablesSeen + 1;
        totalsKept += round.zeros;
    }
    std::printf("%d rounds of %d copies: %ld tables checked, %d of %d totals kept\n", rounds,
                kCopies, tablesChecked, totalsKept, rounds * kCopies);
}

// The same with half the copies killed at random moments: every read still finds a whole table,
// and every copy that ended its game has its total in.
template <class RunRound> void CheckKilledCopies(RunRound run, int rounds) {
    std::mt19937 random(1537);
    long tablesChecked = 0;
    int survivors = 0;
    int totalsKept = 0;
    int leftovers = 0;
    for (int r = 0; r < rounds; ++r) {
        const Round round = run(random, kCopies / 2);
        ASSERT_FALSE(round.copyFailed) << "round " << r;
        ASSERT_EQ(round.broken, "") << "round " << r << ": not a whole table";
        // A killed copy may or may not have got its total in; every other copy has.
        ASSERT_GE(round.zeros, round.survivors) << "round " << r << ": totals lost";
        tablesChecked += round.tablesSeen + 1;
        survivors += round.survivors;
        totalsKept += round.zeros;
        leftovers += round.leftovers;
    }
    std::printf("%d rounds of %d copies, %d of them shot at random moments (%d killed before "
                "their game ended, %d temporaries left mid-save): %ld tables checked, %d totals "
                "kept (%d of copies that ended their game)\n",
                rounds, kCopies, kCopies / 2, rounds * kCopies - survivors, leftovers,
                tablesChecked, totalsKept, survivors);
}

} // namespace score_copies
