/*
 * Checks the plasma background pixel by pixel, from the clock conversion and the table lookups up
 * to finished frames. The kernel's frames are compared with plasma::DrawReference, and the
 * reference formula is itself held to worked indices and to a second, 32-bit version written out
 * here. The game's own drawing is reached by setting effectTime and calling DrawPlasma. The kernel
 * is driven directly: Prepare takes the tables and the palette, then Draw takes the clock T and a
 * route. Where entry i of a palette holds i, the pixels show the indices themselves, so two
 * entries of one colour can't hide a wrong index.
 */
#include "screens/PlasmaKernel.h"
#include "tests/support/GameFixture.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using plasma::CPlasmaKernel;

// The formula once more, in the 32-bit integers the handheld used, for clocks small enough that
// nothing overflows there. Division and remainder of negative values truncate toward zero.
int Index32(std::int32_t t, int x, int row) {
    // The table is one full turn in 1024 entries. The remainder of a negative k would be negative
    // and index before the table, so k is mirrored and the sign moved outside: s(-256) is
    // -sineTable[256], or -1024.
    const auto s = [](std::int32_t k) {
        return k >= 0 ? sineTable[k % 1024] : -sineTable[(-k) % 1024];
    };
    // Even counterpart of s: the sign of k is dropped and the value keeps its own, so c(-512)
    // equals c(512).
    const auto c = [](std::int32_t k) { return cosineTable[(k < 0 ? -k : k) % 1024]; };
    const std::int32_t y = row - 160;
    // Adding 1024 before halving keeps both halves in 0..1024 for table values within -1024..1024,
    // so g stays within -1024..1024. y + 160 is simply the row again.
    const std::int32_t g =
        (s(t / 74 + (y + 423) / 2) + 1024) / 2 - (s(214 - t / 74 - (y + 160)) + 1024) / 2;
    const std::int32_t f = g + c(g / 2);
    // With table values up to 1024 the product reaches at most 1048576, so p lies in -16..16. The
    // division must truncate: a shift would round negative products down instead.
    const std::int32_t p = (c(t / 51 + 3 * y) * s((t + 513) / 41 + 16413 - 6 * (y + 160))) / 65536;
    const std::int32_t a5 = c(3 * p + 1593 + 3 * x - t / 53);
    // y / 3 is negative in the upper half and truncates too: on row 0 it is -160 / 3 = -53, not
    // -54.
    const std::int32_t a6 = s(p + x + y / 3 + t / 42 - 4057);
    // The absolute value has to come before the remainder. A negative sum would otherwise give a
    // negative index, while this order keeps the result in 0..511, the palette's range.
    const std::int32_t v = std::abs(f - (a5 + 1024) / 2 - a6);
    return v % 512;
}

class PlasmaTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A new kernel for each test, so tables prepared by one test can't serve another. It has
        // no tables yet: Prepare must come before Draw.
        kernel = std::make_unique<CPlasmaKernel>();
    }

    // Every pixel of the kernel's frame (by the given route) against the plain formula.
    void ExpectFrameMatches(std::int64_t t, const std::int32_t* sine, const std::int32_t* cosine,
                            const std::uint16_t* palette, CPlasmaKernel::Route route) {
        // The odd fill value makes a pixel that the route never writes stand out, where a zeroed
        // buffer could pass it off as black.
        std::vector<std::uint16_t> expected(240 * 320), actual(240 * 320, 0xBEEF);
        plasma::DrawReference(t, sine, cosine, palette, expected.data());
        kernel->Prepare(sine, cosine, palette);
        kernel->Draw(t, actual.data(), route);
        int wrong = 0;
        // Stops after five wrong pixels, since a broken route could otherwise report up to 76800
        // of them for one clock.
        for (int i = 0; i < 240 * 320 && wrong < 5; ++i) {
            if (actual[i] != expected[i]) {
                ADD_FAILURE() << "T " << t << " pixel (" << i % 240 << ", " << i / 240
                              << "): " << actual[i] << " instead of " << expected[i];
                ++wrong;
            }
        }
    }

    std::unique_ptr<CPlasmaKernel> kernel;
};

TEST_F(PlasmaTest, WorkedPaletteIndices) {
    struct Case {
        double effectTime;
        int topLeft, topRight, bottomLeft, middle;
    };
    // Effect time 1.0 is T 512. The corners and the centre take both x and y to their extremes and
    // to the middle, where row 160 makes y 0.
    const Case cases[] = {{0.0, 393, 189, 479, 467}, {1.0, 381, 208, 30, 23}};
    for (std::int32_t i = 0; i < 512; ++i) {
        game->plasmaPalette[i] = static_cast<std::uint16_t>(i); // pixels show the indices
    }
    for (const Case& c : cases) {
        game->effectTime = c.effectTime;
        game->DrawPlasma();
        EXPECT_EQ(Pixel(0, 0), c.topLeft) << c.effectTime;
        EXPECT_EQ(Pixel(239, 0), c.topRight) << c.effectTime;
        EXPECT_EQ(Pixel(0, 319), c.bottomLeft) << c.effectTime;
        EXPECT_EQ(Pixel(120, 160), c.middle) << c.effectTime;
        // The reference formula must give the same worked numbers. Without this, a mistake shared
        // by the kernel and the reference would pass the frame comparisons below.
        const std::int64_t t = plasma::PlasmaTime(c.effectTime);
        EXPECT_EQ(plasma::ReferenceIndex(t, 0, 0, sineTable, cosineTable), c.topLeft);
        EXPECT_EQ(plasma::ReferenceIndex(t, 239, 0, sineTable, cosineTable), c.topRight);
        EXPECT_EQ(plasma::ReferenceIndex(t, 0, 319, sineTable, cosineTable), c.bottomLeft);
        EXPECT_EQ(plasma::ReferenceIndex(t, 120, 160, sineTable, cosineTable), c.middle);
    }
}

TEST_F(PlasmaTest, DrawPlasmaFillsTheBackBufferWithThePaletteColours) {
    game->effectTime = 3.25;
    game->DrawPlasma();
    std::vector<std::uint16_t> expected(240 * 320);
    plasma::DrawReference(plasma::PlasmaTime(3.25), sineTable, cosineTable, game->plasmaPalette,
                          expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), game->backBuffer));
    // At 0.0 the top-left pixel is entry 393: (0, 106, 0), computed by hand from the palette rule.
    game->effectTime = 0.0;
    game->DrawPlasma();
    // In 5-6-5 bits a green of 106 keeps its upper six bits: 106 / 4 = 26, and 26 * 32 = 0x0340.
    EXPECT_EQ(Pixel(0, 0), 0x0340);
}

TEST_F(PlasmaTest, PlasmaTimeTruncatesTowardZeroIn64Bits) {
    struct Case {
        double effectTime;
        std::int64_t t;
    };
    const double nineDays = 9.0 * 86400.0 * 6.0; // the clock runs at 6 a second
    // T is the effect time times 512 with the fraction dropped: 0.9999 gives 511.95 and so 511,
    // and -0.0009 gives -0.46 and so 0. Converting a double beyond the 64-bit range is undefined
    // in C++, hence the hold at 2^62 either way, which also leaves room for the formula's
    // additions. NaN has no order to hold it by and becomes 0.
    const Case cases[] = {
        {0.0, 0},
        {1.0, 512},
        {0.9999, 511},
        {-1.5, -768},
        {-0.0009, 0},
        {nineDays, 2388787200},         // past the 32-bit range
        {4194303.998, 2147483646},      // just inside it
        {1e300, std::int64_t{1} << 62}, // held
        {-1e300, -(std::int64_t{1} << 62)},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), std::int64_t{1} << 62},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plasma::PlasmaTime(c.effectTime), c.t) << c.effectTime;
    }
}

TEST_F(PlasmaTest, SixtyFourBitFormulaKeepsEvery32BitPicture) {
    // Up to the last clock at which the handheld's 32-bit sums still fitted ((T + 513) is the
    // first to overflow), the 64-bit formula gives the same pixels.
    const std::int32_t last = std::numeric_limits<std::int32_t>::max() - 513;
    // 15836 / 74 is exactly 214, so 214 - T/74 - row is 0 on the top row and negative on all rows
    // below it. Clocks past last can't be used here: T + 513 would overflow a signed int in
    // Index32, which is undefined.
    const std::int32_t clocks[] = {0, 512, 77777, 15836, 16000000, last - 12345, last};
    for (const std::int32_t t : clocks) {
        int wrong = 0;
        // A sample is enough for each clock. The row step 7 shares no factor with the divisors 2
        // and 3, so the sampled rows meet every rounding case of the halved and thirded terms.
        for (int row = 0; row < 320; row += 7) {
            for (int x = 0; x < 240; x += 3) {
                if (plasma::ReferenceIndex(t, x, row, sineTable, cosineTable) !=
                    Index32(t, x, row)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "T " << t;
    }
}

TEST_F(PlasmaTest, KernelFrameEqualsFormulaForManyClocks) {
    // At 130000, T/53 is 2452, while 3P + 1593 + 3x reaches at most 48 + 1593 + 717 = 2358. The
    // clocks around 2147483647 cross the 32-bit limit, and the negative ones turn the truncation
    // the other way.
    std::vector<std::int64_t> clocks = {0,
                                        1,
                                        512,
                                        15836,  // 214 - T/74 - (y + 160) goes negative from here
                                        130000, // 3P + 1593 + 3x - T/53 negative in every column
                                        2147483134,
                                        2147483647,
                                        2147483648,
                                        plasma::PlasmaTime(9.0 * 86400.0 * 6.0),
                                        plasma::PlasmaTime(1e12),
                                        std::int64_t{1} << 62,
                                        -1,
                                        -512,
                                        -9876543210LL};
    // Fixed seeds keep the clocks the same on each run, so a failure can be repeated from the T it
    // prints.
    std::mt19937_64 random(1234);
    for (int i = 0; i < 24; ++i) {
        clocks.push_back(static_cast<std::int64_t>(random() % 400000000000ULL));
    }
    // The wide range above hardly ever yields a small clock. These stay below 3000000, about the
    // first 16 minutes at 512 * 6 steps a second.
    for (int i = 0; i < 6; ++i) {
        clocks.push_back(static_cast<std::int64_t>(random() % 3000000));
    }
    for (const std::int64_t t : clocks) {
        ExpectFrameMatches(t, sineTable, cosineTable, game->plasmaPalette,
                           CPlasmaKernel::Route::Best);
        ExpectFrameMatches(t, sineTable, cosineTable, game->plasmaPalette,
                           CPlasmaKernel::Route::Plain);
    }
    // Equal pixels can't tell which route drew them. This makes sure the game's tables do get the
    // two-pixel route wherever the build has one, rather than falling back unnoticed.
    EXPECT_EQ(kernel->UsesPairs(), CPlasmaKernel::HasVectorRoute());
}

TEST_F(PlasmaTest, KernelFollowsTheSignRulesWithLopsidedTables) {
    // The game's tables are exactly odd and even, which would hide a wrong sign. These are smooth
    // enough for the two-pixel route (the sine one is 0 at 0, so its odd extension has no jump)
    // but neither odd nor even, and the palette is all indices.
    std::vector<std::int32_t> sine(1024), cosine(1024);
    for (int i = 0; i < 1024; ++i) {
        const double a = i * (2.0 * M_PI / 1024.0);
        sine[i] = static_cast<std::int32_t>(
            std::lround(500.0 * std::sin(a) + 250.0 * (1.0 - std::cos(2.0 * a))));
        cosine[i] = static_cast<std::int32_t>(
            std::lround(500.0 * std::cos(a - 1.1) - 100.0 * std::sin(3.0 * a)));
    }
    // Entry 100 is 454 and entry 924 is -122, where an odd table would need -454. Reading the
    // wrong side of zero therefore changes the picture.
    ASSERT_NE(sine[1024 - 100], -sine[100]);
    ASSERT_NE(cosine[1024 - 100], cosine[100]);
    std::vector<std::uint16_t> identity(512);
    for (int i = 0; i < 512; ++i) {
        identity[i] = static_cast<std::uint16_t>(i);
    }
    kernel->Prepare(sine.data(), cosine.data(), identity.data());
    EXPECT_EQ(kernel->UsesPairs(), CPlasmaKernel::HasVectorRoute());
    for (const std::int64_t t : {std::int64_t{0}, std::int64_t{9999}, std::int64_t{123456789},
                                 std::int64_t{-4444444}, std::int64_t{98765432101}}) {
        ExpectFrameMatches(t, sine.data(), cosine.data(), identity.data(),
                           CPlasmaKernel::Route::Best);
    }
    // Rough tables take the per-pixel route, still exactly.
    std::mt19937 random(99);
    for (int i = 0; i < 1024; ++i) {
        sine[i] = static_cast<std::int32_t>(random() % 2049) - 1024;
        cosine[i] = static_cast<std::int32_t>(random() % 2049) - 1024;
    }
    // The vectors keep their addresses while their contents have changed, so Prepare must judge
    // the values anew and not recognise the tables by pointer.
    kernel->Prepare(sine.data(), cosine.data(), identity.data());
    EXPECT_FALSE(kernel->UsesPairs());
    for (const std::int64_t t :
         {std::int64_t{0}, std::int64_t{31337}, std::int64_t{-271828}, std::int64_t{5000000000}}) {
        ExpectFrameMatches(t, sine.data(), cosine.data(), identity.data(),
                           CPlasmaKernel::Route::Best);
    }
}

TEST_F(PlasmaTest, ReduceRunKeepsSignsAndResidues) {
    struct Case {
        std::int64_t start;
        int span;
        std::int32_t reduced;
    };
    // The spans are those of a row's 240 columns: 239 for terms in x, 717 for terms in 3x. A start
    // of 0 or more is taken modulo 1024, so 5000 becomes 904. A negative run may move up by 1024
    // only while all of it stays negative: -1264 becomes -240, whose last member is -1, but -1263
    // stays, since -239 would end on 0 and lose its sign.
    const Case cases[] = {
        {0, 239, 0},        {1023, 239, 1023},  {1024, 239, 0},      {5000, 717, 904},
        {-1, 239, -1},      {-239, 239, -239},  {-240, 239, -240},   {-1263, 239, -1263},
        {-1264, 239, -240}, {-2000, 717, -976}, {-1741, 717, -1741}, {-1742, 717, -718},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPlasmaKernel::ReduceRun(c.start, c.span), c.reduced) << c.start;
    }
    // Every member of a reduced run has the lookups of the original member.
    std::vector<std::int32_t> lopsided(1024);
    // Entry 0 is -1000, not 0, so a run moved wrongly onto zero shows up as a changed sign.
    for (int i = 0; i < 1024; ++i) {
        lopsided[i] = (i * 7919) % 2001 - 1000;
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t start = static_cast<std::int64_t>(random() % 20000000) - 10000000;
        const int span = i % 2 == 0 ? 239 : 717;
        const std::int32_t reduced = CPlasmaKernel::ReduceRun(start, span);
        // The lower bound is the lowest start that can't move up: one 1024 higher, the run would
        // reach 0.
        ASSERT_GE(reduced, -(1024 + span));
        ASSERT_LE(reduced, 1023);
        for (int o = 0; o <= span; o += 17) {
            ASSERT_EQ(plasma::SineAt(lopsided.data(), start + o),
                      plasma::SineAt(lopsided.data(), reduced + o));
            ASSERT_EQ(plasma::CosineAt(lopsided.data(), start + o),
                      plasma::CosineAt(lopsided.data(), reduced + o));
        }
    }
}

TEST_F(PlasmaTest, LookupsAreOddAndEven) {
    EXPECT_EQ(plasma::SineAt(sineTable, 256), 1024);
    EXPECT_EQ(plasma::SineAt(sineTable, -256), -1024);
    // 1024 + 768 wraps to 768, three quarters of a turn, where the sine is at its lowest. The
    // negative argument wraps the same way and then flips the sign.
    EXPECT_EQ(plasma::SineAt(sineTable, 1024 + 768), -1024);
    EXPECT_EQ(plasma::SineAt(sineTable, -(1024 + 768)), 1024);
    EXPECT_EQ(plasma::CosineAt(cosineTable, 512), -1024);
    EXPECT_EQ(plasma::CosineAt(cosineTable, -512), -1024);
    EXPECT_EQ(plasma::CosineAt(cosineTable, -2048), 1024);
}

} // namespace
