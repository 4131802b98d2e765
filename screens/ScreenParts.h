#pragma once
// Small pieces the screens share: the timing rules of their animations (kept apart so each has
// its own table test), number formatting and whole-image copies.
#include "gfx/Bitmap.h"
#include "gfx/CoverMask.h"
#include "widgets/BitmapFont.h"

#include <cstdint>
#include <optional>
#include <string>

namespace screens {

// v limited to 0.0 .. 1.0, in doubles.
double Clamp01(double v);

// The scatter of a timed line at clock now (single precision until the clamp), or nothing when
// the clock lies outside the line's window, strictly between start - 1.5 and end + 1.5.
std::optional<double> TimedTextScatter(float start, float stay, float now);

// The level caption's scatter over the first five seconds of a level (single precision).
float CaptionScatter(double levelTime);

// Height of the victory panel: 16 rows at entry (timer 5.0) growing to 96 at 4.0.
std::int32_t VictoryPanelHeight(double victoryTimer);

// Top row of the level-result panel: far below the screen until the timer reaches 4.0, then -30.
std::int32_t ResultPanelY(double resultTimer);

std::string FormatPercent(double value);                       // "%.1f%%"
std::string FormatNumber(std::int32_t value);                  // "%d"
std::string FormatRank(std::int32_t rank, std::int32_t score); // "%d. %d"

// Left edge of a text centred on a column: half its width (truncating) to the left.
std::int32_t CentredX(const CBitmapFont& font, const std::string& text, std::int32_t column);

// The whole image at (x, y) on the back surface, opaque or with black transparent. An image
// that did not load draws nothing.
void BlitWhole(const CGDIBitmap& image, std::int32_t x, std::int32_t y);
void BlitWholeKeyed(const CGDIBitmap& image, std::int32_t x, std::int32_t y);
// The same, leaving out the wide stretches the cover keeps whole (SpanLeft .. SpanRight of each
// row; nothing without a cover): the keyed copy leaves out rows that lie wholly in them. The
// cover lies over the back surface, which has the game's dense 240 x 320 layout while one is
// in use.
void BlitWholeUncovered(const CGDIBitmap& image, std::int32_t x, std::int32_t y,
                        const CCoverMask* cover);
void BlitWholeKeyedUncovered(const CGDIBitmap& image, std::int32_t x, std::int32_t y,
                             const CCoverMask* cover);

} // namespace screens
