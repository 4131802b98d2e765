#pragma once
// What the tests of copies of the game sharing one score file (ScoreFileCopiesTest on POSIX,
// ScoreFileCopiesWin32Test on Windows) check their tables with.
#include "tests/tattoo/ScoreFileFixture.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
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

} // namespace score_copies
