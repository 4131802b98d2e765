#pragma once
// The two formulas behind a level's marks, in the exact order the handheld worked them out.
#include <cstdint>

// Deliberately a multiplication by the double nearest 1/6, not a division by 6: the last bit
// decides the rating thresholds and the score, and this is what the handheld computed.
inline constexpr double kOneSixth = 0.16666666666666666;

inline double AccuracyOf(std::int32_t errors) {
    return (750 - errors) * kOneSixth;
}

// Both marks 0..100; the product truncates toward zero (70 and 70 give 490.0000000000001).
inline std::int32_t LevelScoreOf(double speedPercent, double accuracyPercent) {
    return static_cast<std::int32_t>(((speedPercent * 0.01) * (accuracyPercent * 0.01)) * 1000.0);
}
