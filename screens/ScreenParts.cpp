/*
 * Turns screen clocks into scatter amounts and panel positions, numbers into text, and images into
 * copies on the back surface. The timing functions depend on nothing but their arguments, so a
 * screen can work its picture out afresh each frame. The copies all write to the shared
 * gBackSurface, so the order of calls decides what ends up on top. The two variants that take a
 * cover fall back to the plain copies when there is none.
 */
#include "screens/ScreenParts.h"

#include "gfx/STGapiBuffer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace screens {

// A NaN fails both comparisons and comes back unchanged.
double Clamp01(double v) {
    if (v < 0.0) {
        return 0.0;
    }
    if (v > 1.0) {
        return 1.0;
    }
    return v;
}

std::optional<double> TimedTextScatter(float start, float stay, float now) {
    const float end = start + stay;
    // Written as negated comparisons so that a NaN clock also counts as outside the window.
    if (!(now > start - 1.5f) || !(now < end + 1.5f)) {
        return std::nullopt;
    }
    if (now < start) {
        // The factor turns the 1.5 seconds of arrival into 0..1. With start 3.0 and now 2.25, k is
        // 0.5 and so is the scatter; at start it reaches 0.
        const float k = ((now + 1.5f) - start) * 0.6666667f;
        return 1.0 - Clamp01(static_cast<double>(k));
    }
    if (now > end) {
        const float k = (now - end) * 0.6666667f;
        return Clamp01(static_cast<double>(k));
    }
    return 0.0;
}

float CaptionScatter(double levelTime) {
    float u = static_cast<float>(1.0 - levelTime);
    // Both formulas give -1.5 at 2.5, so the switch makes no jump. After clamping, the scatter
    // falls from 1 to 0 in the first second, stays 0 until 4.0 and is back at 1 by 5.0.
    if (levelTime > 2.5) {
        u = static_cast<float>(1.0 - (5.0 - levelTime));
    }
    if (u < 0.0f) {
        u = 0.0f;
    }
    if (u > 1.0f) {
        u = 1.0f;
    }
    return u;
}

std::int32_t VictoryPanelHeight(double victoryTimer) {
    const double k = Clamp01(victoryTimer - 4.0);
    // g is zero or negative, so subtracting it adds rows. At timer 4.25, k is 0.25, g is -60 and
    // the height 76.
    const auto g = static_cast<std::int32_t>((1.0 - k) * -80.0);
    return 16 - g;
}

std::int32_t ResultPanelY(double resultTimer) {
    double v = (resultTimer - 4.0) * 240.0;
    // Without this limit the square below would send the panel down again once the timer fell
    // under 4.0.
    if (v < 0.0) {
        v = 0.0;
    }
    if (v > 240.0) {
        v = 240.0;
    }
    // Squaring makes the panel slow down as it arrives: timer 4.0625 gives v = 15 and row 195,
    // timer 4.0 gives row -30. The largest result, 57570, fits easily.
    return static_cast<std::int32_t>(std::pow(v, 2.0) - 30.0);
}

std::string FormatPercent(double value) {
    char text[400]; // room for any double
    // to_chars rounds exactly as "%.1f" does, without the formatting machinery (the result
    // screen formats three a frame); printf keeps its own spelling of infinities and NaNs, and
    // stays where the library has no floating-point to_chars (the page's).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    if (std::isfinite(value)) {
        // One byte is held back for the percent sign. to_chars writes no terminator, so the string
        // is built from the two pointers.
        const std::to_chars_result end =
            std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 1);
        if (end.ec == std::errc{}) {
            *end.ptr = '%';
            return std::string(text, end.ptr + 1);
        }
    }
#endif
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

// The same digits as "%d", without the formatting machinery: the high-score list formats ten
// rows a frame.
std::string FormatNumber(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room and its error code needs no check.
    char text[16];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::string FormatRank(std::int32_t rank, std::int32_t score) {
    return FormatNumber(rank) + ". " + FormatNumber(score);
}

std::int32_t CentredX(const CBitmapFont& font, const std::string& text, std::int32_t column) {
    // A width of 51 at column 120 gives 95. Text wider than twice the column starts at a negative
    // x.
    return column - font.TextWidth(text) / 2;
}

void BlitWhole(const CGDIBitmap& image, std::int32_t x, std::int32_t y) {
    if (image.bitmap != nullptr) {
        gBackSurface.Blit(x, y, image.bitmap->width, image.bitmap->height, image.bitmap, 0, 0);
    }
}

void BlitWholeKeyed(const CGDIBitmap& image, std::int32_t x, std::int32_t y) {
    if (image.bitmap != nullptr) {
        gBackSurface.BlitKeyed(x, y, image.bitmap->width, image.bitmap->height, image.bitmap, 0, 0,
                               0);
    }
}

void BlitWholeUncovered(const CGDIBitmap& image, std::int32_t x, std::int32_t y,
                        const CCoverMask* cover) {
    const NativeBitmap* bitmap = image.bitmap;
    if (cover == nullptr || bitmap == nullptr || bitmap->pixels == nullptr ||
        gBackSurface.pixels == nullptr) {
        BlitWhole(image, x, y);
        return;
    }
    // Clipped as the blit clips, to the 240 x 320 display.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    // Summed in 64 bits, so a large x cannot overflow before the limit applies.
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{x} + bitmap->width, port::kPictureWidth);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{y} + bitmap->height, port::kPictureHeight);
    if (left >= right) {
        return;
    }
    // The copy is so cheap that only the wide stretches are worth leaving out.
    for (std::int64_t row = top; row < bottom; ++row) {
        std::uint16_t* dest = gBackSurface.pixels + row * port::kPictureWidth;
        // Shifted back by x so that one screen column indexes both rows: with x = 73, column 80
        // reads image column 7.
        const std::uint16_t* source = bitmap->pixels + (row - y) * bitmap->width - x;
        const auto copy = [&](std::int64_t from, std::int64_t to) {
            if (to > from) {
                CSTGapiBuffer::CopyPixels(dest + from, source + from,
                                          static_cast<std::size_t>(to - from));
            }
        };
        const int spanLeft = cover->SpanLeft(static_cast<int>(row));
        const int spanRight = cover->SpanRight(static_cast<int>(row));
        if (spanLeft < spanRight) {
            // The limits keep a span that reaches past the image from widening the copy. For
            // columns 0..240 and a span of 20..220, the pieces are 0..20 and 220..240; a piece
            // that comes out empty or reversed is dropped by the lambda.
            copy(left, std::min<std::int64_t>(spanLeft, right));
            copy(std::max<std::int64_t>(spanRight, left), right);
        } else {
            copy(left, right);
        }
    }
}

void BlitWholeKeyedUncovered(const CGDIBitmap& image, std::int32_t x, std::int32_t y,
                             const CCoverMask* cover) {
    const NativeBitmap* bitmap = image.bitmap;
    if (cover == nullptr || bitmap == nullptr) {
        BlitWholeKeyed(image, x, y);
        return;
    }
    // Bands of rows, each copied by the blit itself, between the rows that lie wholly under
    // the cover (or off the screen, where the blit draws nothing anyway).
    const auto hidden = [&](std::int32_t imageRow) {
        const std::int64_t row = std::int64_t{y} + imageRow;
        // Tested before the cover is asked, so it is queried for display rows only.
        if (row < 0 || row >= port::kPictureHeight) {
            return true;
        }
        const std::int64_t left = std::max<std::int64_t>(x, 0);
        const std::int64_t right =
            std::min<std::int64_t>(std::int64_t{x} + bitmap->width, port::kPictureWidth);
        return left >= right || (cover->SpanLeft(static_cast<int>(row)) <= left &&
                                 cover->SpanRight(static_cast<int>(row)) >= right);
    };
    std::int32_t imageRow = 0;
    // Each pass skips a run of hidden rows, then gathers a run of visible ones, so it always
    // advances. If rows 60..89 of 165 are hidden, two bands are drawn: 0..59 and 90..164.
    while (imageRow < bitmap->height) {
        while (imageRow < bitmap->height && hidden(imageRow)) {
            ++imageRow;
        }
        const std::int32_t first = imageRow;
        while (imageRow < bitmap->height && !hidden(imageRow)) {
            ++imageRow;
        }
        // The band is empty when the image ends in hidden rows.
        if (imageRow > first) {
            // first moves the target row and the source row alike, so each band lands where the
            // whole image would have put it.
            gBackSurface.BlitKeyed(x, y + first, bitmap->width, imageRow - first, bitmap, 0, 0,
                                   first);
        }
    }
}

} // namespace screens
