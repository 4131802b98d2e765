/*
 * Keeps one bit per pixel in 64-bit words and answers coverage questions by whole words. Marking
 * widens a band of touched rows, and Clear wipes that band alone, so the band must enclose every
 * set bit. CoverRect also records one whole stretch per row beside the bits.
 */
#include "gfx/CoverMask.h"

#include <algorithm>
#include <cstring>

namespace {

// Bits first .. last (inclusive) of a 64-bit word.
std::uint64_t BitRange(int first, int last) {
    // Shifting by 64 would be undefined, hence the separate case for bit 63. For bits 4 .. 7, upTo
    // is 0xFF and the result 0xF0.
    const std::uint64_t upTo =
        last == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << first) - 1);
}

} // namespace

void CCoverMask::Clear() {
    if (touchedBegin < touchedEnd) {
        const auto rows = static_cast<std::size_t>(touchedEnd - touchedBegin);
        std::memset(bits[touchedBegin], 0, rows * sizeof bits[0]);
        std::memset(spanLeft + touchedBegin, 0, rows * sizeof spanLeft[0]);
        std::memset(spanRight + touchedBegin, 0, rows * sizeof spanRight[0]);
    }
    // An inverted band means empty: the next mark's min and max then take its own rows.
    touchedBegin = port::kPictureHeight;
    touchedEnd = 0;
}

void CCoverMask::CoverRect(std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom) {
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, port::kPictureHeight);
    left = std::max<std::int64_t>(left, 0);
    right = std::min<std::int64_t>(right, port::kPictureWidth);
    if (left >= right || top >= bottom) {
        return;
    }
    // The same words for every row: worked out once.
    std::uint64_t words[kWords] = {};
    for (int word = 0; word < kWords; ++word) {
        // Columns 60 .. 69 give bits 60 .. 63 of word 0 and bits 0 .. 5 of word 1.
        const std::int64_t from = std::max<std::int64_t>(left, 64 * word);
        const std::int64_t to = std::min<std::int64_t>(right, 64 * word + 64);
        if (from < to) {
            words[word] = BitRange(static_cast<int>(from - 64 * word),
                                   static_cast<int>(to - 1 - 64 * word));
        }
    }
    touchedBegin = std::min(touchedBegin, static_cast<int>(top));
    touchedEnd = std::max(touchedEnd, static_cast<int>(bottom));
    for (auto row = static_cast<int>(top); row < bottom; ++row) {
        for (int word = 0; word < kWords; ++word) {
            bits[row][word] |= words[word];
        }
        // Neighbouring rectangles are not joined: 0 .. 9 followed by 10 .. 19 leaves the stretch
        // at 0 .. 9, though the bits cover both.
        if (right - left > spanRight[row] - spanLeft[row]) {
            spanLeft[row] = static_cast<std::int16_t>(left);
            spanRight[row] = static_cast<std::int16_t>(right);
        }
    }
}

bool CCoverMask::CoversSpan(int row, int left, int right) const {
    left = std::max(left, 0);
    right = std::min(right, port::kPictureWidth);
    if (left >= right) {
        // Nothing left after clipping counts as covered; the row itself is not clipped and must
        // lie in the buffer.
        return true;
    }
    const int first = left;
    const int last = right - 1;
    for (int word = first >> 6; word <= last >> 6; ++word) {
        const int from = word == first >> 6 ? first & 63 : 0;
        const int to = word == last >> 6 ? last & 63 : 63;
        const std::uint64_t wanted = BitRange(from, to);
        if ((bits[row][word] & wanted) != wanted) {
            return false;
        }
    }
    return true;
}
