#pragma once
// The pixels of the 240 x 320 back buffer that something drawn later in the same frame will
// overwrite, whatever lies under them then: what is drawn before may leave them out. A pixel is
// only ever marked when it is sure to be written over, so leaving out marked pixels never
// changes a frame; marking too few only costs time.
#include "platform/Presentation.h"

#include <bit>
#include <cstdint>
#include <vector>

class CCoverMask {
  public:
    static constexpr int kWords = (port::kPictureWidth + 63) / 64;

    // Nothing covered.
    void Clear();
    bool Empty() const { return touchedEnd <= touchedBegin; }
    // Columns left .. right - 1 of the row, as far as they lie in the buffer.
    void CoverSpan(std::int64_t row, std::int64_t left, std::int64_t right) {
        left = left > 0 ? left : 0;
        right = right < port::kPictureWidth ? right : port::kPictureWidth;
        if (row < 0 || row >= port::kPictureHeight || left >= right) {
            return;
        }
        const int r = static_cast<int>(row);
        touchedBegin = r < touchedBegin ? r : touchedBegin;
        touchedEnd = r + 1 > touchedEnd ? r + 1 : touchedEnd;
        const int first = static_cast<int>(left);
        const int last = static_cast<int>(right) - 1;
        const std::uint64_t fromFirst = ~std::uint64_t{0} << (first & 63);
        const std::uint64_t toLast = ~std::uint64_t{0} >> (63 - (last & 63));
        if (first >> 6 == last >> 6) {
            bits[r][first >> 6] |= fromFirst & toLast;
            return;
        }
        bits[r][first >> 6] |= fromFirst;
        for (int word = (first >> 6) + 1; word < last >> 6; ++word) {
            bits[r][word] = ~std::uint64_t{0};
        }
        bits[r][last >> 6] |= toLast;
    }
    // Columns left .. right - 1 of rows top .. bottom - 1, as far as they lie in the buffer. The
    // widest such stretch of each row is also kept whole (SpanLeft, SpanRight).
    void CoverRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    // The widest stretch of the row that one CoverRect covered: columns SpanLeft .. SpanRight - 1
    // (none when they are equal). Cheaper to use than the bits for wide opaque copies.
    int SpanLeft(int row) const { return spanLeft[row]; }
    int SpanRight(int row) const { return spanRight[row]; }

    bool IsCovered(int column, int row) const {
        return (bits[row][column >> 6] >> (column & 63) & 1) != 0;
    }
    // Whether every column left .. right - 1 (inside the buffer) of the row is covered.
    bool CoversSpan(int row, int left, int right) const;
    // Whether the whole row is covered.
    bool RowFull(int row) const {
        return (bits[row][0] & bits[row][1] & bits[row][2]) == ~std::uint64_t{0} &&
               bits[row][3] == kLastWordFull;
    }
    // Whether anything at all in the row is covered.
    bool RowTouched(int row) const {
        return (bits[row][0] | bits[row][1] | bits[row][2] | bits[row][3]) != 0;
    }
    // The first column from `from` on, before `end`, that is covered (or, with covered false,
    // that is not); end if there is none.
    int NextColumn(int row, int from, int end, bool covered) const {
        end = end < port::kPictureWidth ? end : port::kPictureWidth;
        int column = from > 0 ? from : 0;
        while (column < end) {
            std::uint64_t word = bits[row][column >> 6];
            if (!covered) {
                word = ~word;
            }
            word >>= column & 63;
            if (word != 0) {
                const int found = column + std::countr_zero(word);
                return found < end ? found : end;
            }
            column = (column | 63) + 1;
        }
        return end;
    }
    // The row's columns, 64 a word, column c in bit c % 64 of word c / 64; the last word's bits
    // past the buffer's width are never set.
    const std::uint64_t* Row(int row) const { return bits[row]; }

    // What made the mask, as its maker lists it (a shape, its place and size): a frame made of
    // the same pieces as the one before keeps the mask instead of clearing and marking it again
    // (buttons at rest over the plasma). Empty and not valid until the maker sets it.
    struct Piece {
        const void* shape = nullptr;
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> madeOf;
    bool madeOfValid = false;

    // Set by the frame renderer while it draws a frame whose layers may use the mask.
    bool active = false;
    // Cleared to draw every layer whole, the plain way: to check and to measure the other.
    bool enabled = true;

  private:
    static_assert(kWords == 4, "RowTouched and RowFull read four words");
    static constexpr std::uint64_t kLastWordFull =
        (std::uint64_t{1} << (port::kPictureWidth - 192)) - 1;
    std::uint64_t bits[port::kPictureHeight][kWords] = {};
    std::int16_t spanLeft[port::kPictureHeight] = {};
    std::int16_t spanRight[port::kPictureHeight] = {};
    // Rows touchedBegin .. touchedEnd - 1 may hold marks; all others are clear.
    int touchedBegin = 0;
    int touchedEnd = port::kPictureHeight;
};
