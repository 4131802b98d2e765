// The vectorised scaling paths against the plain one: the same bytes in every surface, at every
// whole scale, with bars of odd widths, padded and misaligned rows, and formats with and without
// a direct conversion.
#include "platform/kit/FrameScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace port::kit;

std::vector<std::uint32_t> Table(int redShift, int greenShift, int blueShift, std::uint32_t fixed) {
    return BuildColourTable([=](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return std::uint32_t{r} << redShift | std::uint32_t{g} << greenShift |
               std::uint32_t{b} << blueShift | fixed;
    });
}

TEST(FrameScalerPathsTest, FindsTheArithmeticBehindByteChannelTables) {
    struct Case {
        int red, green, blue;
        std::uint32_t fixed;
    };
    const Case cases[] = {
        {16, 8, 0, 0},           // XRGB8888, the usual X11 window surface
        {16, 8, 0, 0xFF000000u}, // ARGB8888, opaque
        {0, 8, 16, 0},           // XBGR8888
        {24, 16, 8, 0xFFu},      // RGBA8888
        {8, 16, 24, 0},          // BGRX8888
    };
    for (const Case& c : cases) {
        const DirectFormat f = FindDirectFormat(Table(c.red, c.green, c.blue, c.fixed));
        EXPECT_TRUE(f.valid) << c.red << " " << c.green << " " << c.blue;
        EXPECT_EQ(f.redShift, c.red);
        EXPECT_EQ(f.greenShift, c.green);
        EXPECT_EQ(f.blueShift, c.blue);
        EXPECT_EQ(f.fixedBits, c.fixed);
    }
    // Tables that are not plain arithmetic keep the table.
    std::vector<std::uint32_t> oneOff = Table(16, 8, 0, 0);
    oneOff[0x1234] ^= 1;
    EXPECT_FALSE(FindDirectFormat(oneOff).valid);
    const std::vector<std::uint32_t> rgb565 =
        BuildColourTable([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::uint32_t{r} >> 3 << 11 | std::uint32_t{g} >> 2 << 5 | std::uint32_t{b} >> 3;
        });
    EXPECT_FALSE(FindDirectFormat(rgb565).valid);
    EXPECT_FALSE(FindDirectFormat(std::vector<std::uint32_t>(100)).valid);
}

std::vector<std::uint16_t> NoisyFrame() {
    std::vector<std::uint16_t> frame(240 * 320);
    std::uint32_t x = 12345;
    for (std::uint16_t& p : frame) {
        x = x * 1103515245u + 12345u;
        p = static_cast<std::uint16_t>(x >> 16);
    }
    frame[0] = 0x0000;
    frame[1] = 0xFFFF;
    frame[239] = 0xF800;
    frame[240 * 320 - 1] = 0x07E0;
    return frame;
}

// The surface in a buffer with room before it (to misalign its start) and after each row.
struct Surface {
    Surface(int w, int h, int padding, int offset) : width(w), height(h), start(offset) {
        pitch = w * 4 + padding;
        bytes.assign(static_cast<std::size_t>(pitch) * h + static_cast<std::size_t>(offset), 0x5A);
    }
    ScaleTarget Target(const DirectFormat& direct) {
        return ScaleTarget{bytes.data() + start, pitch, width, height, 4, direct};
    }
    int width, height, pitch, start;
    std::vector<std::uint8_t> bytes;
};

// Room around the picture on a surface: bars to the right and below, bytes after each row, and a
// start off the vector alignment.
struct Layout {
    int extraWidth, extraHeight, padding, offset;
};

// The colour tables the paths scale with: one the direct conversion applies to, and the same
// with one colour off the arithmetic, so that the table itself is used.
struct Formats {
    Formats() : direct(Table(16, 8, 0, 0xFF000000u)), tableOnly(direct) {
        tableOnly[0x8410] = 0x12345678u;
        directFormat = FindDirectFormat(direct);
    }
    std::vector<std::uint32_t> direct;
    std::vector<std::uint32_t> tableOnly;
    DirectFormat directFormat;
};

// One surface to scale into.
struct SurfaceCase {
    int scale, width, height;
    Layout layout;
    bool useDirect;
    const std::vector<std::uint32_t>& table;
    DirectFormat format;
    Letterbox box;
};

// Every scale from 1 to 8 with each layout, in both formats; a fatal failure ends the loop.
template <typename Body>
void ForEachSurface(const Formats& formats, const std::vector<Layout>& layouts, Body body) {
    for (int scale = 1; scale <= 8; ++scale) {
        for (const Layout& l : layouts) {
            for (const bool useDirect : {true, false}) {
                const int width = 240 * scale + l.extraWidth;
                const int height = 320 * scale + l.extraHeight;
                const SurfaceCase c{scale,
                                    width,
                                    height,
                                    l,
                                    useDirect,
                                    useDirect ? formats.direct : formats.tableOnly,
                                    useDirect ? formats.directFormat : DirectFormat{},
                                    FitPicture(width, height)};
                body(c);
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(FrameScalerPathsTest, EveryPathWritesThePlainPathsBytes) {
    const std::vector<std::uint16_t> frame = NoisyFrame();
    const Formats formats;
    ASSERT_TRUE(formats.directFormat.valid);
    const std::uint32_t black = formats.direct[0];

    std::vector<ScalePath> paths;
    for (ScalePath path : {ScalePath::Sse2, ScalePath::Avx2}) {
        if (static_cast<int>(path) <= static_cast<int>(BestScalePath())) {
            paths.push_back(path);
        }
    }
    if (paths.empty()) {
        GTEST_SKIP() << "this processor has only the plain path";
    }
    const std::vector<Layout> layouts = {
        {0, 0, 0, 0},   // the picture fills the surface
        {3, 1, 0, 4},   // odd bars, rows starting off the vector alignment
        {17, 6, 36, 0}, // wider odd bars, padded rows
        {1, 0, 4, 12},
    };
    ForEachSurface(formats, layouts, [&](const SurfaceCase& c) {
        const Layout& l = c.layout;
        ASSERT_EQ(c.box.scale, c.scale);
        Surface plain(c.width, c.height, l.padding, l.offset);
        ScaleFrame(ScalePath::Plain, frame.data(), c.table.data(), black, plain.Target(c.format),
                   c.box, VisibleRect{});
        for (ScalePath path : paths) {
            Surface fast(c.width, c.height, l.padding, l.offset);
            ScaleFrame(path, frame.data(), c.table.data(), black, fast.Target(c.format), c.box,
                       VisibleRect{});
            EXPECT_TRUE(fast.bytes == plain.bytes)
                << ScalePathName(path) << " at scale " << c.scale << ", " << c.width << " x "
                << c.height << ", padding " << l.padding << ", offset " << l.offset
                << (c.useDirect ? ", direct" : ", table");
        }
    });
}

bool Inside(const std::vector<SurfaceArea>& areas, int x, int y) {
    for (const SurfaceArea& a : areas) {
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) {
            return true;
        }
    }
    return false;
}

// Drawing only the changes over the frame before leaves every byte a whole scale of the new
// frame writes, and the areas it reports hold every pixel that changed.
TEST(FrameScalerPathsTest, DrawingOnlyTheChangesGivesTheWholeScalesBytes) {
    const std::vector<std::uint16_t> before = NoisyFrame();
    struct Change {
        const char* what;
        std::vector<std::uint16_t> frame;
    };
    std::vector<Change> changes;
    changes.push_back({"nothing", before});
    {
        std::vector<std::uint16_t> f = before;
        // The first and last pixel of groups of eight, and both ends of the picture.
        for (const int i : {0, 7, 8, 15, 239, 240 * 5 + 100, 240 * 319 + 232, 240 * 320 - 1}) {
            f[static_cast<std::size_t>(i)] ^= 0x0821;
        }
        changes.push_back({"single pixels", f});
    }
    {
        std::vector<std::uint16_t> f = before;
        for (int y = 40; y < 90; ++y) {
            for (int x = 30; x < 70; ++x) {
                f[static_cast<std::size_t>(y * 240 + x)] = 0xFFFF;
            }
        }
        changes.push_back({"a block", f});
    }
    {
        std::vector<std::uint16_t> f = before;
        for (int y = 3; y < 320; y += 13) { // more rows apart than areas may be reported
            f[static_cast<std::size_t>(y * 240 + (y * 7) % 240)] += 1;
        }
        changes.push_back({"scattered rows", f});
    }
    {
        std::vector<std::uint16_t> f = NoisyFrame();
        for (std::size_t i = 0; i < f.size(); i += 2) {
            f[i] = static_cast<std::uint16_t>(~f[i]);
        }
        changes.push_back({"every other pixel", f});
    }
    const Formats formats;
    const std::uint32_t black = formats.direct[0];
    std::vector<ScalePath> paths = {ScalePath::Plain};
    for (ScalePath path : {ScalePath::Sse2, ScalePath::Avx2}) {
        if (static_cast<int>(path) <= static_cast<int>(BestScalePath())) {
            paths.push_back(path);
        }
    }
    ForEachSurface(formats, {{0, 0, 0, 0}, {17, 7, 36, 4}}, [&](const SurfaceCase& c) {
        Surface old(c.width, c.height, c.layout.padding, c.layout.offset);
        ScaleFrame(ScalePath::Plain, before.data(), c.table.data(), black, old.Target(c.format),
                   c.box, VisibleRect{});
        for (const Change& change : changes) {
            Surface whole(c.width, c.height, c.layout.padding, c.layout.offset);
            ScaleFrame(ScalePath::Plain, change.frame.data(), c.table.data(), black,
                       whole.Target(c.format), c.box, VisibleRect{});
            for (ScalePath path : paths) {
                const std::string where = std::string(ScalePathName(path)) + " at scale " +
                                          std::to_string(c.scale) + ", " + std::to_string(c.width) +
                                          " x " + std::to_string(c.height) + ", " + change.what +
                                          (c.useDirect ? ", direct" : ", table");
                Surface surface = old;             // every path scales it to these bytes
                std::vector<SurfaceArea> areas(3); // cleared by the call
                ScaleFrameChanges(path, change.frame.data(), before.data(), c.table.data(), black,
                                  surface.Target(c.format), c.box, VisibleRect{}, areas);
                EXPECT_TRUE(surface.bytes == whole.bytes) << where;
                EXPECT_LE(areas.size(), static_cast<std::size_t>(kMaxChangedAreas)) << where;
                for (const SurfaceArea& a : areas) {
                    EXPECT_TRUE(a.left >= 0 && a.left < a.right && a.right <= c.width &&
                                a.top >= 0 && a.top < a.bottom && a.bottom <= c.height)
                        << where;
                }
                const bool wholePicture = areas.size() == 1 && areas[0].left <= c.box.left &&
                                          areas[0].top <= c.box.top &&
                                          areas[0].right >= c.box.left + 240 * c.scale &&
                                          areas[0].bottom >= c.box.top + 320 * c.scale;
                int missed = 0;
                for (int y = 0; y < c.height && !wholePicture; ++y) {
                    const std::size_t row = static_cast<std::size_t>(c.layout.offset) +
                                            static_cast<std::size_t>(y) * old.pitch;
                    if (std::memcmp(&old.bytes[row], &whole.bytes[row],
                                    static_cast<std::size_t>(c.width) * 4) == 0) {
                        continue;
                    }
                    for (int x = 0; x < c.width; ++x) {
                        const std::size_t at = row + static_cast<std::size_t>(x) * 4;
                        if (std::memcmp(&old.bytes[at], &whole.bytes[at], 4) != 0 &&
                            !Inside(areas, x, y)) {
                            ++missed;
                        }
                    }
                }
                EXPECT_EQ(missed, 0) << where;
                if (path != ScalePath::Plain) {
                    // The fast paths send only what changed, by rows and by columns.
                    if (change.frame == before) {
                        EXPECT_TRUE(areas.empty()) << where;
                    }
                    if (std::string(change.what) == "a block") {
                        ASSERT_EQ(areas.size(), 1u) << where;
                        EXPECT_EQ(areas[0].top, c.box.top + 40 * c.scale) << where;
                        EXPECT_EQ(areas[0].bottom, c.box.top + 90 * c.scale) << where;
                        EXPECT_EQ(areas[0].left, c.box.left + 24 * c.scale) << where;
                        EXPECT_EQ(areas[0].right, c.box.left + 72 * c.scale) << where;
                    }
                }
            }
        }
    });
}

// The closing fade and cut pictures draw everything again, and say so.
TEST(FrameScalerPathsTest, DrawingTheChangesOfAShrunkenPictureDrawsItWhole) {
    const std::vector<std::uint16_t> before = NoisyFrame();
    std::vector<std::uint16_t> frame = before;
    frame[240 * 100 + 50] ^= 0xFFFF;
    const std::vector<std::uint32_t> table = Table(16, 8, 0, 0);
    const DirectFormat format = FindDirectFormat(table);
    const VisibleRect visible{0, 75, 240, 155};
    const Letterbox box = FitPicture(720, 960);
    Surface plain(720, 960, 0, 0);
    Surface changes(720, 960, 0, 0);
    ScaleFrame(ScalePath::Plain, frame.data(), table.data(), 0, plain.Target(format), box, visible);
    std::vector<SurfaceArea> areas;
    ScaleFrameChanges(frame.data(), before.data(), table.data(), 0, changes.Target(format), box,
                      visible, areas);
    EXPECT_TRUE(changes.bytes == plain.bytes);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].left, 0);
    EXPECT_EQ(areas[0].top, 0);
    EXPECT_EQ(areas[0].right, 720);
    EXPECT_EQ(areas[0].bottom, 960);
}

// The cases the fast paths leave to the plain one still come out the same through them.
TEST(FrameScalerPathsTest, ShrunkenAndCutPicturesFallBackToThePlainPath) {
    const std::vector<std::uint16_t> frame = NoisyFrame();
    const std::vector<std::uint32_t> table = Table(16, 8, 0, 0);
    const DirectFormat format = FindDirectFormat(table);
    struct Case {
        int width, height;
        VisibleRect visible;
    };
    const Case cases[] = {
        {720, 960, VisibleRect{0, 75, 240, 155}},
        {730, 961, VisibleRect{10, 75, 200, 155}},
        {200, 300, VisibleRect{}},
        {720, 960, VisibleRect{0, 150, 240, 0}},
    };
    for (const Case& c : cases) {
        const Letterbox box = FitPicture(c.width, c.height);
        Surface plain(c.width, c.height, 0, 0);
        Surface best(c.width, c.height, 0, 0);
        ScaleFrame(ScalePath::Plain, frame.data(), table.data(), 0, plain.Target(format), box,
                   c.visible);
        ScaleFrame(frame.data(), table.data(), 0, best.Target(format), box, c.visible);
        EXPECT_TRUE(best.bytes == plain.bytes) << c.width << " x " << c.height;
    }
}

} // namespace
