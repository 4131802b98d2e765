#pragma once
// The plasma backdrop as free functions over the two trigonometry tables and the palette, so the
// fast version can be checked pixel for pixel against the formula written out plainly.
#include "platform/Presentation.h"

#include <cstdint>

class CCoverMask;

namespace plasma {

constexpr int kTableSize = 1024;
constexpr int kPaletteEntries = 512;

// T = effectTime x 512, truncated toward zero. Kept in 64 bits: in 32 bits it would leave the
// range after about eight days of plasma. Values beyond +-2^62 (tens of millions of years) are
// held there, and a clock that is not a number counts as 0.
std::int64_t PlasmaTime(double effectTime);

// The sine lookup extended to any integer as an odd function, the cosine one as an even one.
std::int64_t SineAt(const std::int32_t* sine, std::int64_t k);
std::int64_t CosineAt(const std::int32_t* cosine, std::int64_t k);

// The formula exactly as written, one pixel at a time: the palette index of pixel (x, row).
int ReferenceIndex(std::int64_t t, int x, int row, const std::int32_t* sine,
                   const std::int32_t* cosine);
// A whole frame of the plain formula (240 x 320 pixels, row-major, top row first).
void DrawReference(std::int64_t t, const std::int32_t* sine, const std::int32_t* cosine,
                   const std::uint16_t* palette, std::uint16_t* out);

// The per-frame version. Per row, the two per-pixel lookups walk their tables with steps 3 and
// 1, so the tables are extended once (no modulo or sign test per pixel) and the step-3 table is
// split by remainder to make both walks contiguous. With tables as smooth as the game's, two
// neighbouring pixels' palette indices differ by at most kMaxPairStep, so one lookup in a table
// of palette pairs gives two pixels; any other tables take the plain per-pixel route.
class CPlasmaKernel {
  public:
    static constexpr int kMaxPairStep = 17;
    static constexpr int kPairRows = 64;
    static_assert(2 * kMaxPairStep + 1 <= kPairRows, "pair steps must differ mod 64");

    // Cheap when the tables and the palette are the ones already prepared.
    void Prepare(const std::int32_t* sine, const std::int32_t* cosine,
                 const std::uint16_t* palette);
    enum class Route { Best, Plain };
    // With a cover, pixels it marks may be left as they were (they are drawn over later).
    void Draw(std::int64_t t, std::uint16_t* out, Route route = Route::Best,
              const CCoverMask* cover = nullptr) const;
    // Whether Route::Best takes the two-pixel route: the tables are within +-1024 and smooth
    // enough, and the processor has AVX2 (which that route is written for).
    bool UsesPairs() const { return pairsValid && HasVectorRoute(); }
    static bool HasVectorRoute();

    // A run start, start + 1, ..., start + span moved by a multiple of 1024 into
    // -(1024 + span) .. 1023 without changing the sign of any member, so the odd and even
    // lookups give the same values.
    static std::int32_t ReduceRun(std::int64_t start, int span);

    static constexpr int kSpan5 = 3 * (port::kPictureWidth - 1); // a5 steps 3 per column
    static constexpr int kSpan6 = port::kPictureWidth - 1;       // a6 steps 1 per column
    static constexpr int kSineReach = kTableSize + kSpan6 + 16;
    static constexpr int kThirdReach = (kTableSize + kSpan5) / 3 + 8;

  private:
    void DrawRowsPlain(std::int64_t t, std::uint16_t* out, const CCoverMask* cover) const;
    void DrawRowsPairs(std::int64_t t, std::uint16_t* out, const CCoverMask* cover) const;

    bool prepared = false;
    bool pairsValid = false;
    std::int32_t sourceSine[kTableSize] = {};
    std::int32_t sourceCosine[kTableSize] = {};
    std::uint16_t sourcePalette[kPaletteEntries] = {};
    // sineRun[k + kSineReach] = S(k); halfCosineByThird[r][m + kThirdReach] = (C(3m + r) + 1024)/2.
    std::int64_t sineRun[2 * kSineReach + 1] = {};
    std::int64_t halfCosineByThird[3][2 * kThirdReach + 1] = {};
    // The same in 16 bits for the two-pixel route.
    std::int16_t sineRun16[2 * kSineReach + 1] = {};
    std::int16_t halfCosineByThird16[3][2 * kThirdReach + 1] = {};
    // pairs[(d mod 64) * 512 + v] = palette[v] | palette[(v + d) mod 512] << 16, for d within
    // +-kMaxPairStep (d mod 64 tells them apart); the other rows are never read.
    std::uint32_t pairs[kPairRows * kPaletteEntries] = {};
};

} // namespace plasma
