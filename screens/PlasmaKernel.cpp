/*
 * Draws a 240 x 320 frame of 16-bit plasma pixels from a time value, two 1024-entry trigonometry
 * tables and a 512-colour palette. Prepare must run before Draw: it copies its inputs and builds
 * the extended tables that Draw only reads. Draw then works out, for each row that is not wholly
 * covered, a constant and two starting offsets, and every column steps one entry along two tables.
 * A vector route looks up two pixels at once when the tables are smooth enough; otherwise a 64-bit
 * scalar route does the same sum pixel by pixel. ReferenceIndex and DrawReference compute the
 * formula directly, without any prepared state.
 */
#include "screens/PlasmaKernel.h"

#include "gfx/CoverMask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The vector row relies on GCC and Clang extensions (a per-function target attribute and a CPU
// query builtin), so an x86 build with another compiler takes the scalar route.
#define TATTOO_PLASMA_AVX2 1
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#define TATTOO_PLASMA_WASM_SIMD 1
#include <wasm_simd128.h>
#endif

namespace plasma {

std::int64_t PlasmaTime(double effectTime) {
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    const double scaled = effectTime * 512.0;
    // NaN compares false with both limits below, so without this test it would reach the final
    // cast, which is undefined for a value an integer cannot hold.
    if (std::isnan(scaled)) {
        return 0;
    }
    // Holding at 2^62 rather than at the 64-bit limit leaves room for the later t + 513.
    if (scaled >= kLimit) {
        return static_cast<std::int64_t>(kLimit);
    }
    if (scaled <= -kLimit) {
        return -static_cast<std::int64_t>(kLimit);
    }
    return static_cast<std::int64_t>(scaled);
}

std::int64_t SineAt(const std::int32_t* sine, std::int64_t k) {
    // The sign is taken off before the remainder, so the index stays in 0 .. 1023: k = -1030 gives
    // -sine[6]. Widening before the negation keeps even the lowest 32-bit entry representable.
    return k >= 0 ? sine[k % kTableSize] : -static_cast<std::int64_t>(sine[(-k) % kTableSize]);
}

std::int64_t CosineAt(const std::int32_t* cosine, std::int64_t k) {
    return cosine[(k < 0 ? -k : k) % kTableSize];
}

// For t = 0, row 160 and x = 0, y is 0: a1 = S(211), a2 = S(54), a3 = C(0), and a4 = S(12 + 16413
// - 960) = S(15465), which reads entry 105. Every division truncates toward zero and is rounded on
// its own, so terms such as y / 3 and t / 42 cannot be merged without changing pixels.
int ReferenceIndex(std::int64_t t, int x, int row, const std::int32_t* sine,
                   const std::int32_t* cosine) {
    const std::int64_t y = row - 160;
    const std::int64_t a1 = SineAt(sine, t / 74 + (y + 423) / 2);
    const std::int64_t a2 = SineAt(sine, 214 - t / 74 - (y + 160));
    const std::int64_t g = (a1 + 1024) / 2 - (a2 + 1024) / 2;
    const std::int64_t f = g + CosineAt(cosine, g / 2);
    const std::int64_t a3 = CosineAt(cosine, t / 51 + 3 * y);
    const std::int64_t a4 = SineAt(sine, (t + 513) / 41 + 16413 - 6 * (y + 160));
    const std::int64_t p = (a3 * a4) / 65536;
    const std::int64_t a5 = CosineAt(cosine, 3 * p + 1593 + 3 * x - t / 53);
    const std::int64_t a6 = SineAt(sine, p + x + y / 3 + t / 42 - 4057);
    std::int64_t v = f - (a5 + 1024) / 2 - a6;
    // The fold makes v non-negative, so the remainder is a valid palette index; the fast routes
    // must also fold before they reduce.
    if (v < 0) {
        v = -v;
    }
    return static_cast<int>(v % kPaletteEntries);
}

void DrawReference(std::int64_t t, const std::int32_t* sine, const std::int32_t* cosine,
                   const std::uint16_t* palette, std::uint16_t* out) {
    for (int row = 0; row < port::kPictureHeight; ++row) {
        for (int x = 0; x < port::kPictureWidth; ++x) {
            out[row * port::kPictureWidth + x] = palette[ReferenceIndex(t, x, row, sine, cosine)];
        }
    }
}

std::int32_t CPlasmaKernel::ReduceRun(std::int64_t start, int span) {
    if (start >= 0) {
        return static_cast<std::int32_t>(start % kTableSize);
    }
    // Reducing a run with members on both sides of zero could flip the sign of some of them, which
    // the odd sine lookup would show.
    if (start + span >= 0) {
        return static_cast<std::int32_t>(start); // the run crosses zero: already small
    }
    // Wholly negative: keep the member nearest zero at -1 .. -1024.
    const std::int64_t nearest = -(start + span);
    // The -1 and +1 map multiples of 1024 to 1024 instead of 0, so the member nearest zero stays
    // negative. With span 239, start -5000 ends at -4761; that reduces to 665, and the result is
    // -904, which is -5000 + 4 x 1024.
    const std::int64_t reduced = (nearest - 1) % kTableSize + 1;
    return static_cast<std::int32_t>(-(reduced + span));
}

bool CPlasmaKernel::HasVectorRoute() {
#ifdef TATTOO_PLASMA_AVX2
    // The build only makes the AVX2 row available; the processor running it may lack the
    // instructions, so it is asked once and the answer kept.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") != 0;
    return hasAvx2;
#elif defined(TATTOO_PLASMA_WASM_SIMD)
    return true;
#else
    return false;
#endif
}

void CPlasmaKernel::Prepare(const std::int32_t* sine, const std::int32_t* cosine,
                            const std::uint16_t* palette) {
    // Contents are compared, not addresses, so a table or palette changed in place is noticed. The
    // prepared flag matters on the first call: all-zero inputs would equal the zeroed copies while
    // the derived tables were still unbuilt.
    const bool sameTables = prepared && std::memcmp(sourceSine, sine, sizeof sourceSine) == 0 &&
                            std::memcmp(sourceCosine, cosine, sizeof sourceCosine) == 0;
    const bool samePalette =
        prepared && std::memcmp(sourcePalette, palette, sizeof sourcePalette) == 0;
    if (sameTables && samePalette) {
        return;
    }
    if (!sameTables) {
        std::memcpy(sourceSine, sine, sizeof sourceSine);
        std::memcpy(sourceCosine, cosine, sizeof sourceCosine);
        // The +-1024 bound keeps the two-pixel route's 16-bit sums from overflowing and its row
        // shift within the range CSmallRowStarts tabulates.
        bool small = true;
        for (int i = 0; i < kTableSize; ++i) {
            small = small && std::abs(sine[i]) <= 1024 && std::abs(cosine[i]) <= 1024;
        }
        // Reduced sine runs start between -1263 and 1023 and end at 1262 at most, so a reach of
        // 1279 leaves 16 spare entries on either side.
        for (int k = -kSineReach; k <= kSineReach; ++k) {
            sineRun[k + kSineReach] = SineAt(sourceSine, k);
        }
        for (int r = 0; r < 3; ++r) {
            for (int m = -kThirdReach; m <= kThirdReach; ++m) {
                halfCosineByThird[r][m + kThirdReach] =
                    (CosineAt(sourceCosine, 3 * m + r) + 1024) / 2;
            }
        }
        // Neighbouring pixels: a5 moves one entry along a remainder table, a6 one along the
        // sine run; the palette index moves by at most the sum of the two largest steps.
        std::int64_t sineStep = 0;
        // The steps are measured on the extended run, not the source table, so that jumps at zero
        // and at each wrap from entry 1023 to entry 0 count too.
        for (int i = 0; i + 1 < 2 * kSineReach + 1; ++i) {
            sineStep = std::max(sineStep, std::abs(sineRun[i + 1] - sineRun[i]));
        }
        // Neighbours here lie three cosine entries apart, since a5 moves by 3 per column.
        std::int64_t cosineStep = 0;
        for (const auto& third : halfCosineByThird) {
            for (int i = 0; i + 1 < 2 * kThirdReach + 1; ++i) {
                cosineStep = std::max(cosineStep, std::abs(third[i + 1] - third[i]));
            }
        }
        // Folding a negative value never widens the gap between two neighbours, so this sum also
        // bounds the step between their final indices, counted mod 512.
        pairsValid = small && sineStep + cosineStep <= kMaxPairStep;
        // The 16-bit copies are made only when every entry is known to fit; when pairsValid is
        // false they may be out of date, and Draw does not read them.
        if (pairsValid) {
            for (int i = 0; i < 2 * kSineReach + 1; ++i) {
                sineRun16[i] = static_cast<std::int16_t>(sineRun[i]);
            }
            for (int r = 0; r < 3; ++r) {
                for (int i = 0; i < 2 * kThirdReach + 1; ++i) {
                    halfCosineByThird16[r][i] = static_cast<std::int16_t>(halfCosineByThird[r][i]);
                }
            }
        }
    }
    // A change of palette alone comes straight here, keeping the extended runs and pairsValid from
    // the earlier call.
    std::memcpy(sourcePalette, palette, sizeof sourcePalette);
    for (int d = -kMaxPairStep; d <= kMaxPairStep; ++d) {
        for (int v = 0; v < kPaletteEntries; ++v) {
            // Negative steps wrap to the high rows: d = -3 uses row 61, and with v = 1 its second
            // colour is palette entry 510. The first pixel sits in the low half, which a
            // little-endian store writes first.
            pairs[(d & (kPairRows - 1)) * kPaletteEntries + v] =
                sourcePalette[v] |
                static_cast<std::uint32_t>(sourcePalette[(v + d) & (kPaletteEntries - 1)]) << 16;
        }
    }
    prepared = true;
}

namespace {

// What one row needs: F, and where its two per-pixel walks start in the extended tables.
struct RowStart {
    std::int64_t f;
    int remainder; // of the a5 walk's start, 0..2
    int third;     // offset of the a5 walk in its remainder table
    int sine;      // offset of the a6 walk in the sine run
};

// The time quotients are the same for every pixel of a frame, so the 64-bit divisions are done
// once. Each truncates exactly as in ReferenceIndex, including the offset of 513 added before
// dividing by 41.
struct FrameTerms {
    explicit FrameTerms(std::int64_t t)
        : q74(t / 74), q51(t / 51), q41((t + 513) / 41), q53(t / 53), q42(t / 42) {}
    std::int64_t q74, q51, q41, q53, q42;
};

// F and the horizontal shift P of row y.
struct RowShape {
    std::int64_t f;
    // One more in p has the same effect as one more column, since p enters a5 as 3p beside 3x and
    // a6 as p beside x.
    std::int64_t p;
};

inline RowShape ShapeRow(const FrameTerms& terms, int y, const std::int32_t* sine,
                         const std::int32_t* cosine) {
    const std::int64_t a1 = SineAt(sine, terms.q74 + (y + 423) / 2);
    const std::int64_t a2 = SineAt(sine, 214 - terms.q74 - (y + 160));
    const std::int64_t g = (a1 + 1024) / 2 - (a2 + 1024) / 2;
    const std::int64_t a3 = CosineAt(cosine, terms.q51 + 3 * y);
    const std::int64_t a4 = SineAt(sine, terms.q41 + 16413 - 6 * (y + 160));
    return RowShape{g + CosineAt(cosine, g / 2), (a3 * a4) / 65536};
}

RowStart StartRow(const FrameTerms& terms, int y, const std::int32_t* sine,
                  const std::int32_t* cosine) {
    const RowShape shape = ShapeRow(terms, y, sine, cosine);
    const std::int32_t start5 =
        CPlasmaKernel::ReduceRun(3 * shape.p + 1593 - terms.q53, CPlasmaKernel::kSpan5);
    // Floor division, so that start5 = 3 * third + remainder with remainder 0..2.
    const std::int32_t third = start5 >= 0 ? start5 / 3 : -((-start5 + 2) / 3);
    const std::int32_t start6 =
        CPlasmaKernel::ReduceRun(shape.p + y / 3 + terms.q42 - 4057, CPlasmaKernel::kSpan6);
    return RowStart{shape.f, start5 - 3 * third, third + CPlasmaKernel::kThirdReach,
                    start6 + CPlasmaKernel::kSineReach};
}

// With tables within +-1024 (the two-pixel route's), the row shift P lies within +-16 and y/3
// within +-53, so each frame's run starts are looked up rather than reduced row by row.
class CSmallRowStarts {
  public:
    static constexpr int kMaxShift = 16;
    static constexpr int kMaxThird = 53;
    // Fills 33 entries for p and 139 for p + y / 3, so a frame needs 172 reductions instead of two
    // for each of 320 rows.
    explicit CSmallRowStarts(const FrameTerms& terms) {
        for (int p = -kMaxShift; p <= kMaxShift; ++p) {
            const std::int32_t start5 =
                CPlasmaKernel::ReduceRun(3 * p + 1593 - terms.q53, CPlasmaKernel::kSpan5);
            // Floor division, so that start5 = 3 * third + remainder with remainder 0..2.
            const std::int32_t third = start5 >= 0 ? start5 / 3 : -((-start5 + 2) / 3);
            remainder[p + kMaxShift] = start5 - 3 * third;
            thirds[p + kMaxShift] = third + CPlasmaKernel::kThirdReach;
        }
        for (int k = -(kMaxShift + kMaxThird); k <= kMaxShift + kMaxThird; ++k) {
            sines[k + kMaxShift + kMaxThird] =
                CPlasmaKernel::ReduceRun(k + terms.q42 - 4057, CPlasmaKernel::kSpan6) +
                CPlasmaKernel::kSineReach;
        }
    }
    // StartRow's result, for the same small tables.
    RowStart At(const FrameTerms& terms, int y, const std::int32_t* sine,
                const std::int32_t* cosine) const {
        const RowShape shape = ShapeRow(terms, y, sine, cosine);
        // Nothing checks this index: larger source tables could push p past +-16 and read outside
        // the arrays, so callers must have pairsValid set. For p = -4 and y = -100, sines is read
        // at -4 - 33 + 69 = 32.
        const auto p = static_cast<int>(shape.p);
        return RowStart{shape.f, remainder[p + kMaxShift], thirds[p + kMaxShift],
                        sines[p + y / 3 + kMaxShift + kMaxThird]};
    }

  private:
    int remainder[2 * kMaxShift + 1];
    int thirds[2 * kMaxShift + 1];
    int sines[2 * (kMaxShift + kMaxThird) + 1];
};

#ifdef TATTOO_PLASMA_AVX2
// The palette indices sixteen at a time in 16-bit lanes, turned into one entry of the pair table
// per two pixels: pair (v0, v1) finds its entry by v0 and (v1 - v0) mod 64, which tells the true
// difference since neighbours differ by at most kMaxPairStep. The lookups themselves are plain
// loads: faster here than a gather.
__attribute__((target("avx2"))) void DrawPairRow(std::int16_t f, const std::int16_t* halfCosine,
                                                 const std::int16_t* sine,
                                                 const std::uint32_t* pairs,
                                                 const std::uint8_t* covered, std::uint16_t* out) {
    const __m256i rowF = _mm256_set1_epi16(f);
    const __m256i indexMask = _mm256_set1_epi16(kPaletteEntries - 1);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i stepBits = _mm256_set1_epi32(CPlasmaKernel::kPairRows - 1);
    alignas(32) std::uint32_t entries[port::kPictureWidth / 2];
    for (int x = 0; x < port::kPictureWidth; x += 16) {
        // Sixteen covered pixels: their entries are never read.
        if (covered != nullptr && covered[x / 8] == 0xFF && covered[x / 8 + 1] == 0xFF) {
            continue;
        }
        const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halfCosine + x));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sine + x));
        // With tables within +-1024, f stays within +-2048 and the difference within -4096 ..
        // 3072, which fits a 16-bit lane. Masking equals the remainder by 512 only because the
        // absolute value comes first: 100 - 700 - 50 = -650 becomes 650, then 138.
        const __m256i v = _mm256_and_si256(
            _mm256_abs_epi16(_mm256_sub_epi16(_mm256_sub_epi16(rowF, h), s)), indexMask);
        // Each 32-bit lane holds two neighbouring pixels, the left one in its low half.
        const __m256i first = _mm256_and_si256(v, lowHalf);
        const __m256i second = _mm256_srli_epi32(v, 16);
        // The mask undoes the palette wrap as well, because 64 divides 512: indices 510 and 3
        // differ by -507, which masks to the true step of 5.
        const __m256i step = _mm256_and_si256(_mm256_sub_epi32(second, first), stepBits);
        // Shifting by 9 multiplies the step by the 512 entries of a pair row; first is below 512,
        // so the OR acts as an addition.
        _mm256_store_si256(reinterpret_cast<__m256i*>(entries + x / 2),
                           _mm256_or_si256(_mm256_slli_epi32(step, 9), first));
    }
    // Four entries make eight pixels, one mask byte. A partly covered byte is drawn whole, which
    // is allowed because covered pixels are drawn over later. Entries left unset above belong to
    // full bytes, so they are skipped here too.
    for (int i = 0; i < port::kPictureWidth / 2; i += 4) {
        if (covered != nullptr && covered[i / 4] == 0xFF) {
            continue;
        }
        const std::uint32_t quad[4] = {pairs[entries[i]], pairs[entries[i + 1]],
                                       pairs[entries[i + 2]], pairs[entries[i + 3]]};
        std::memcpy(out + 2 * i, quad, sizeof quad);
    }
}
#elif defined(TATTOO_PLASMA_WASM_SIMD)
// The AVX2 row above in WebAssembly's 128-bit vectors, eight pixels at a time.
void DrawPairRow(std::int16_t f, const std::int16_t* halfCosine, const std::int16_t* sine,
                 const std::uint32_t* pairs, const std::uint8_t* covered, std::uint16_t* out) {
    const v128_t rowF = wasm_i16x8_splat(f);
    const v128_t indexMask = wasm_i16x8_splat(kPaletteEntries - 1);
    const v128_t lowHalf = wasm_i32x4_splat(0xFFFF);
    const v128_t stepBits = wasm_i32x4_splat(CPlasmaKernel::kPairRows - 1);
    alignas(16) std::uint32_t entries[port::kPictureWidth / 2];
    // Eight pixels match one mask byte, so a single test decides whether a block is skipped.
    for (int x = 0; x < port::kPictureWidth; x += 8) {
        if (covered != nullptr && covered[x / 8] == 0xFF) {
            continue;
        }
        const v128_t h = wasm_v128_load(halfCosine + x);
        const v128_t s = wasm_v128_load(sine + x);
        const v128_t v =
            wasm_v128_and(wasm_i16x8_abs(wasm_i16x8_sub(wasm_i16x8_sub(rowF, h), s)), indexMask);
        const v128_t first = wasm_v128_and(v, lowHalf);
        const v128_t second = wasm_u32x4_shr(v, 16);
        const v128_t step = wasm_v128_and(wasm_i32x4_sub(second, first), stepBits);
        wasm_v128_store(entries + x / 2, wasm_v128_or(wasm_i32x4_shl(step, 9), first));
    }
    for (int i = 0; i < port::kPictureWidth / 2; i += 4) {
        if (covered != nullptr && covered[i / 4] == 0xFF) {
            continue;
        }
        const std::uint32_t quad[4] = {pairs[entries[i]], pairs[entries[i + 1]],
                                       pairs[entries[i + 2]], pairs[entries[i + 3]]};
        std::memcpy(out + 2 * i, quad, sizeof quad);
    }
}
#endif

} // namespace

void CPlasmaKernel::Draw(std::int64_t t, std::uint16_t* out, Route route,
                         const CCoverMask* cover) const {
    // The pair route is taken only when both the prepared tables and the processor allow it;
    // asking for Route::Plain forces the scalar rows even then.
    if (route == Route::Best && UsesPairs()) {
        DrawRowsPairs(t, out, cover);
    } else {
        DrawRowsPlain(t, out, cover);
    }
}

void CPlasmaKernel::DrawRowsPlain(std::int64_t t, std::uint16_t* out,
                                  const CCoverMask* cover) const {
    const FrameTerms terms(t);
    for (int y = -160; y < 160; ++y) {
        const bool touched = cover != nullptr && cover->RowTouched(y + 160);
        // A row the mask covers completely is skipped before its start is computed.
        if (touched && cover->RowFull(y + 160)) {
            continue;
        }
        const RowStart start = StartRow(terms, y, sourceSine, sourceCosine);
        const std::int64_t* halfCosine = halfCosineByThird[start.remainder] + start.third;
        const std::int64_t* sine = sineRun + start.sine;
        std::uint16_t* row = out + (y + 160) * port::kPictureWidth;
        for (int x = 0; x < port::kPictureWidth; ++x) {
            if (touched && cover->IsCovered(x, y + 160)) {
                continue;
            }
            // Same value as in ReferenceIndex, with both lookups reduced to indexing by x. The
            // 64-bit arithmetic lets this route take tables too large or too rough for pairs.
            std::int64_t v = start.f - halfCosine[x] - sine[x];
            v = v < 0 ? -v : v;
            row[x] = sourcePalette[v % kPaletteEntries];
        }
    }
}

void CPlasmaKernel::DrawRowsPairs(std::int64_t t, std::uint16_t* out,
                                  const CCoverMask* cover) const {
#if defined(TATTOO_PLASMA_AVX2) || defined(TATTOO_PLASMA_WASM_SIMD)
    const FrameTerms terms(t);
    // Every row's start first: each is a short chain of dependent lookups, and in a loop of
    // their own the chains overlap instead of each waiting for the previous row's drawing.
    const CSmallRowStarts small(terms);
    RowStart starts[port::kPictureHeight];
    for (int row = 0; row < port::kPictureHeight; ++row) {
        starts[row] = small.At(terms, row - 160, sourceSine, sourceCosine);
    }
    for (int row = 0; row < port::kPictureHeight; ++row) {
        // Eight columns a byte, in the order of the mask's words (both vector routes run on
        // little-endian processors).
        std::uint8_t covered[port::kPictureWidth / 8];
        const bool touched = cover != nullptr && cover->RowTouched(row);
        if (touched) {
            if (cover->RowFull(row)) {
                continue;
            }
            // Copies 30 bytes, one bit for each of the 240 columns. On an untouched row the array
            // stays unset and a null pointer is passed instead.
            std::memcpy(covered, cover->Row(row), sizeof covered);
        }
        const RowStart start = starts[row];
        DrawPairRow(static_cast<std::int16_t>(start.f),
                    halfCosineByThird16[start.remainder] + start.third, sineRun16 + start.sine,
                    pairs, touched ? covered : nullptr, out + row * port::kPictureWidth);
    }
#else
    // Keeps the function complete in builds without a vector row; there HasVectorRoute returns
    // false, so Draw goes to the plain rows directly.
    DrawRowsPlain(t, out, cover);
#endif
}

} // namespace plasma
