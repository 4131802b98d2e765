/*
 * Exercises one button widget on its own, with no game around it. The fixture registers
 * solid-colour pictures under resource ids and binds a 240 x 320 buffer of 16-bit pixels as the
 * back surface, so drawing can be checked pixel by pixel. Tests set the button's public fields
 * directly, call one or two methods and compare the fields, the buffer or the recorded clicks.
 * Many are tables of cases whose rows sit on both sides of a limit. The picture under a button
 * shares its x and y, but the hit area, the slide and the drawing follow different rules, which
 * are tested apart.
 */
#include "widgets/Button.h"
#include "gfx/STGapiBuffer.h"
#include "platform/Resources.h"
#include "tests/support/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kNormal50 = 9601;   // red
constexpr int kPressed50 = 9602;  // blue
constexpr int kNormal150 = 9603;  // red
constexpr int kPressed150 = 9604; // blue
constexpr int kMissing = 9699;
// Full red in 5-6-5 pixels: the top five bits set. Blue below is the low five bits.
constexpr std::uint16_t kRed = 0xF800;
constexpr std::uint16_t kBlue = 0x001F;
// Differs from red, blue and black, so a pixel that still holds it counts as unpainted.
constexpr std::uint16_t kBackdrop = 0x1234;

// Besides the name, notes whether the button still counts as pressed while its listener runs,
// which cannot be seen once Release has returned.
class Recorder : public CButtonListener {
  public:
    void OnButtonClicked(const std::string& name) override {
        clicks.push_back(name);
        // Without a button to look at, the flag simply stays false.
        pressedDuringClick = button != nullptr && button->pressed;
    }
    std::vector<std::string> clicks;
    const CButton* button = nullptr;
    bool pressedDuringClick = false;
};

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testpng::RegisterSolidPicture(kNormal50, 50, 50, 255, 0, 0);
        testpng::RegisterSolidPicture(kPressed50, 50, 50, 0, 0, 255);
        testpng::RegisterSolidPicture(kNormal150, 150, 50, 255, 0, 0);
        testpng::RegisterSolidPicture(kPressed150, 150, 50, 0, 0, 255);
        // Makes sure that nothing is registered under this id, so loading it yields no picture.
        port::RemoveResource("GIF", kMissing);
        // The buffer gets its full size before its address is bound; growing it afterwards could
        // move the pixels and leave the surface pointing at freed memory.
        buffer.assign(240 * 320, kBackdrop);
        BindBackSurface(buffer.data());
    }
    void TearDown() override {
        // Unbound while the buffer still exists, since the vector is destroyed with the fixture
        // after this.
        BindBackSurface(nullptr);
        port::ClearResourceOverrides();
    }

    // First column of row y that the button painted, or -1.
    int LeftEdge(int y) const {
        for (int x = 0; x < 240; ++x) {
            if (buffer[x + y * 240] != kBackdrop) {
                return x;
            }
        }
        return -1;
    }
    // Counts the pixels that differ from the backdrop, wherever they lie.
    int Painted() const {
        int count = 0;
        for (const std::uint16_t pixel : buffer) {
            count += pixel != kBackdrop ? 1 : 0;
        }
        return count;
    }

    std::vector<std::uint16_t> buffer;
};

TEST_F(ButtonTest, ANewButtonIsHiddenAndFullySlidOut) {
    CButton button;
    EXPECT_EQ(button.hitWidth, 50);
    EXPECT_EQ(button.hitHeight, 50);
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(button.normalImage.bitmap, nullptr);
    EXPECT_EQ(button.pressedImage.bitmap, nullptr);
    EXPECT_TRUE(button.name.empty());
    EXPECT_TRUE(button.hidden);
    EXPECT_EQ(button.hideAmount, 1.0);
    EXPECT_FALSE(button.IsLive());
}

TEST_F(ButtonTest, LiveUnlessHiddenAndFullyOut) {
    // Both conditions must hold for a button to be dead: hidden at 0.999 is still live, and so is
    // a shown button at 1.0 that has not begun to slide in.
    const struct {
        bool hidden;
        double hideAmount;
        bool live;
    } cases[] = {
        {true, 1.0, false}, {true, 0.999, true}, {true, 0.0, true},
        {false, 1.0, true}, {false, 0.5, true},  {false, 0.0, true},
    };
    for (const auto& c : cases) {
        CButton button;
        button.hidden = c.hidden;
        button.hideAmount = c.hideAmount;
        EXPECT_EQ(button.IsLive(), c.live) << c.hidden << " " << c.hideAmount;
    }
}

TEST_F(ButtonTest, SetImagesTakesTheHitBoxFromTheNormalPicture) {
    CButton square;
    square.SetImages(kNormal50, kPressed50);
    ASSERT_NE(square.normalImage.bitmap, nullptr);
    ASSERT_NE(square.pressedImage.bitmap, nullptr);
    // Pixel 1 is read because pixel 0 is the black corner of the test picture, which is not red or
    // blue.
    EXPECT_EQ(square.normalImage.bitmap->pixels[1], kRed);
    EXPECT_EQ(square.pressedImage.bitmap->pixels[1], kBlue);
    // The hit size is the picture's size less 3: 50 gives 47 and 150 gives 147.
    EXPECT_EQ(square.hitWidth, 47);
    EXPECT_EQ(square.hitHeight, 47);

    CButton wide;
    wide.SetImages(kNormal150, kPressed150);
    EXPECT_EQ(wide.hitWidth, 147);
    EXPECT_EQ(wide.hitHeight, 47);
}

TEST_F(ButtonTest, HitBoxIsThePictureLessAThreePixelBorder) {
    CButton button;
    button.SetImages(kNormal50, kPressed50);
    button.x = 10;
    button.y = 10;
    // With the button at 10 the picture covers 10 to 59, and hits run from 10 + 3 = 13 to 10 + 47
    // = 57, both included. The rows test 12 and 58 as the first misses on each side.
    const struct {
        int px, py;
        bool hit;
    } cases[] = {
        {13, 13, true},  {57, 57, true},  {13, 57, true},  {57, 13, true},  {30, 30, true},
        {12, 30, false}, {58, 30, false}, {30, 12, false}, {30, 58, false}, {12, 12, false},
        {58, 58, false}, {10, 10, false}, {59, 59, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button.HitTest(c.px, c.py), c.hit) << c.px << ", " << c.py;
    }
}

TEST_F(ButtonTest, HitTestIgnoresTheSlideOffset) {
    CButton button;
    button.SetImages(kNormal50, kPressed50);
    button.x = 10;
    button.y = 10;
    // 0.9 cubed is 0.729, times 200 is 145.8, cut to 145. The centre, 35, is left of 120, so the
    // picture is drawn at 10 - 145 = -135, while the hit area stays at 13.
    button.hideAmount = 0.9;
    EXPECT_TRUE(button.HitTest(13, 13));
    EXPECT_FALSE(button.HitTest(-132, 13)); // the same corner of the picture as drawn, at -135
}

TEST_F(ButtonTest, AButtonWithoutPicturesIsNeverHitNorDrawn) {
    CButton button;
    button.SetImages(kMissing, kMissing);
    button.x = 10;
    button.y = 10;
    // Shown and fully slid in, so the lack of a picture is the one thing left that can stop the
    // drawing.
    button.hidden = false;
    button.hideAmount = 0.0;
    // A missing picture counts as 0 wide, and 0 - 3 = -3. The hit range at x 10 would run from 13
    // to 7, which holds no point.
    EXPECT_EQ(button.hitWidth, -3);
    EXPECT_EQ(button.hitHeight, -3);
    for (int px = 0; px < 70; ++px) {
        EXPECT_FALSE(button.HitTest(px, px)) << px;
    }
    button.Draw();
    EXPECT_EQ(Painted(), 0);
}

TEST_F(ButtonTest, SlidesAtTwoUnitsASecondAndClamps) {
    // The change is 2 x delta per tick: three ticks of 0.125 move 0.75, from 1.0 to 0.25. Results
    // that do not reach a limit use fractions that binary holds exactly, and the others are
    // clamped to exactly 0 or 1, so the doubles can be compared with plain equality.
    const struct {
        bool hidden;
        double start;
        double delta;
        int ticks;
        double end;
    } cases[] = {
        {false, 1.0, 0.125, 3, 0.25}, {false, 1.0, 0.125, 4, 0.0}, {false, 1.0, 0.125, 6, 0.0},
        {true, 0.0, 0.125, 3, 0.75},  {true, 0.0, 0.125, 4, 1.0},  {false, 1.0, 0.5, 1, 0.0},
        {true, 0.0, 0.5, 1, 1.0},     {false, 1.0, 3.0, 1, 0.0},   {true, 0.0, 3.0, 1, 1.0},
        {false, 0.1, 0.2, 1, 0.0},    {true, 0.9, 0.2, 1, 1.0},    {true, 1.0, 0.1, 1, 1.0},
        {false, 0.0, 0.1, 1, 0.0},    {true, 0.5, 0.0, 1, 0.5},
    };
    for (const auto& c : cases) {
        CButton button;
        button.hidden = c.hidden;
        button.hideAmount = c.start;
        for (int i = 0; i < c.ticks; ++i) {
            button.Animate(c.delta);
        }
        EXPECT_EQ(button.hideAmount, c.end) << "hidden " << c.hidden << " from " << c.start
                                            << " by " << c.ticks << " x " << c.delta;
    }
}

TEST_F(ButtonTest, DrawsAtTheCubedSlideOffsetTowardTheNearerSide) {
    // The offset is hideAmount cubed times 200: at 0.5 that is 0.125 x 200 = 25. The side depends
    // on the picture's resting centre, x plus half its width, against 120, the middle of the
    // screen.
    const struct {
        int normalId, pressedId;
        int x;
        double hideAmount;
        int left; // first painted column of the second row; -1 when off the screen
    } cases[] = {
        {kNormal50, kPressed50, 60, 0.0, 60},
        {kNormal50, kPressed50, 95, 0.5, 120},  // centre exactly 120: slides right, +25
        {kNormal50, kPressed50, 94, 0.5, 69},   // centre 119: slides left, -25
        {kNormal50, kPressed50, 100, 0.3, 105}, // 0.027 x 200 = 5.4, truncated
        {kNormal50, kPressed50, 60, 0.3, 55},   // -5.4 truncated toward zero
        {kNormal150, kPressed150, 45, 0.5, 70}, // 150 wide, centre 120
        {kNormal150, kPressed150, 44, 0.5, 19}, // centre 119
        {kNormal50, kPressed50, 10, 1.0, -1},   // 200 out to the left
        {kNormal50, kPressed50, 190, 1.0, -1},  // 200 out to the right
    };
    for (const auto& c : cases) {
        // Same size as before, so the vector keeps its storage and the bound pointer stays valid.
        buffer.assign(buffer.size(), kBackdrop);
        CButton button;
        button.SetImages(c.normalId, c.pressedId);
        button.x = c.x;
        button.y = 100;
        button.hidden = false;
        button.hideAmount = c.hideAmount;
        button.Draw();
        // Row 101 is the picture's second row; in the first, the transparent corner would make the
        // left edge appear one pixel too far right.
        EXPECT_EQ(LeftEdge(101), c.left) << "x " << c.x << " at " << c.hideAmount;
        // The picture covers rows 100 to 149, so the rows just above and below must stay
        // untouched: the slide is purely horizontal.
        EXPECT_EQ(LeftEdge(99), -1);
        EXPECT_EQ(LeftEdge(150), -1);
    }
}

TEST_F(ButtonTest, DrawsThePressedPictureWhilePressedWithBlackTransparent) {
    CButton button;
    button.SetImages(kNormal50, kPressed50);
    button.x = 20;
    button.y = 30;
    button.hideAmount = 0.0;
    button.Draw();
    EXPECT_EQ(buffer[21 + 30 * 240], kRed);
    // The far corner: 20 + 49 = 69 across and 30 + 49 = 79 down.
    EXPECT_EQ(buffer[69 + 79 * 240], kRed);
    EXPECT_EQ(buffer[20 + 30 * 240], kBackdrop) << "the black corner is not copied";
    EXPECT_EQ(Painted(), 50 * 50 - 1);
    button.pressed = true;
    // Drawn over the red picture without clearing, so the blue has to replace it.
    button.Draw();
    EXPECT_EQ(buffer[21 + 30 * 240], kBlue);
    EXPECT_EQ(buffer[69 + 79 * 240], kBlue);
}

TEST_F(ButtonTest, ReleaseClicksOnlyAPressedButtonUnderThePoint) {
    // 57 is the last point inside the hit area and 58 the first outside. A release on an unpressed
    // button gives no click even when the point is inside.
    const struct {
        bool pressed;
        int px, py;
        bool click;
    } cases[] = {
        {true, 30, 30, true},   {true, 57, 57, true},     {true, 58, 30, false},
        {false, 30, 30, false}, {false, 100, 100, false},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        CButton button;
        button.SetImages(kNormal50, kPressed50);
        button.name = "ink";
        button.owner = &recorder;
        // Lets the recorder read the button's state during the callback.
        recorder.button = &button;
        button.x = 10;
        button.y = 10;
        button.pressed = c.pressed;
        button.Release(c.px, c.py);
        EXPECT_EQ(recorder.clicks,
                  c.click ? std::vector<std::string>{"ink"} : std::vector<std::string>{})
            << c.pressed << " at " << c.px << ", " << c.py;
        if (c.click) {
            EXPECT_TRUE(recorder.pressedDuringClick) << "cleared after the listener returns";
        }
        // Checked in every case: a release clears the flag whether or not it made a click.
        EXPECT_FALSE(button.pressed);
    }
}

} // namespace
