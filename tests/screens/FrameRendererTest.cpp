#include "gfx/GX.h"
#include "tests/screens/ScreenFixture.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kBackground = 0x1234;
constexpr int kNoScreenState = 5; // a state without a screen of its own

class FrameRendererTest : public ScreenFixture {
  protected:
    void TearDown() override {
        port::GXCloseDisplay();
        ScreenFixture::TearDown();
    }

    // A live button showing a solid square.
    CButton* AddButton(int x, int y, std::uint16_t colour) {
        auto* button = new CButton;
        button->x = x;
        button->y = y;
        button->hidden = false;
        button->hideAmount = 0.0;
        for (CGDIBitmap* image : {&button->normalImage, &button->pressedImage}) {
            image->Create(20, 20);
            std::fill_n(image->bitmap->pixels, 400, colour);
        }
        game->buttons.push_back(button);
        return button;
    }

    void ExpectSquare(int x, int y, std::uint16_t colour) {
        for (int r = 0; r < 20; ++r) {
            for (int c = 0; c < 20; ++c) {
                expected[(x + c) + (y + r) * kWidth] = colour;
            }
        }
    }
};

TEST_F(FrameRendererTest, PanelGeometryOfTheWorkedExample) {
    FillBackBuffer(kBackground);
    game->DrawPanel(10, 150, 220, 160);
    ExpectFill(kBackground);
    // Corners at (10, 150), (222, 150), (10, 302), (222, 302), black outside the outline.
    const int cornerX[4] = {10, 222, 10, 222};
    const int cornerY[4] = {150, 150, 302, 302};
    for (int piece = 0; piece < 4; ++piece) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const std::uint16_t pixel = PiecePixel(piece, c, r);
                if (pixel != 0) {
                    expected[(cornerX[piece] + c) + (cornerY[piece] + r) * kWidth] = pixel;
                }
            }
        }
    }
    for (int x = 18; x <= 221; ++x) {
        for (int r = 0; r < 8; ++r) {
            expected[x + (150 + r) * kWidth] = PiecePixel(0, 7, r); // top band
            expected[x + (302 + r) * kWidth] = PiecePixel(2, 7, r); // bottom band
        }
    }
    for (int y = 158; y <= 301; ++y) {
        for (int k = 0; k < 8; ++k) {
            expected[(10 + k) + y * kWidth] = PiecePixel(0, k, 7);  // left band
            expected[(222 + k) + y * kWidth] = PiecePixel(1, k, 7); // right band
        }
        for (int x = 18; x <= 221; ++x) {
            expected[x + y * kWidth] = PiecePixel(0, 7, 7); // interior
        }
    }
    EXPECT_TRUE(FrameIsExpected());
    EXPECT_EQ(Pixel(10, 150), kBackground); // the rounded outside stays transparent
    EXPECT_EQ(Pixel(9, 200), kBackground);
    EXPECT_EQ(Pixel(230, 200), kBackground);
    EXPECT_EQ(Pixel(100, 310), kBackground);
}

TEST_F(FrameRendererTest, PanelSmallerThanSixteenIsRaisedToSixteen) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{3, 0}, Case{16, 16}, Case{-40, 7}}) {
        FillBackBuffer(kBackground);
        game->DrawPanel(50, 60, c.width, c.height);
        ExpectFill(kBackground);
        ExpectPanel(50, 60, 16, 16); // the corners alone: every band is empty
        EXPECT_TRUE(FrameIsExpected()) << c.width << " x " << c.height;
        EXPECT_EQ(Pixel(58, 68), PiecePixel(3, 0, 0));
    }
}

TEST_F(FrameRendererTest, PanelLeavingTheBufferIsClippedToIt) {
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {{-20, 300, 100, 60}, {200, -30, 100, 400}, {-500, -500, 2000, 2000},
                          {230, 10, 30, 30},   {10, 315, 30, 30},    {300, 400, 50, 50}};
    for (const Case& c : cases) {
        FillBackBuffer(kBackground);
        game->DrawPanel(c.x, c.y, c.w, c.h);
        ExpectFill(kBackground);
        ExpectPanel(c.x, c.y, c.w, c.h); // drawn pixel by pixel, only where the buffer is
        EXPECT_TRUE(FrameIsExpected()) << c.x << ", " << c.y << ", " << c.w << " x " << c.h;
    }
}

TEST_F(FrameRendererTest, DialogPanelFollowsItsOpenness) {
    struct Case {
        int phase;
        double openness;
        int height; // metric
        int panelY, panelH;
        bool text;
    };
    const Case cases[] = {
        {1, 0.0, 320, 230, 16, false}, // a 220 x 16 bar at H - 90
        {1, 0.5, 320, 190, 80, false}, // rows H - 130 up to H - 50
        {2, 1.0, 320, 150, 160, true}, // open: rows H - 170 up to H - 10, text shown
        {3, 0.5, 320, 190, 80, false}, // closing: no text
        {2, 1.0, 240, 70, 160, true},
        {1, 0.05, 320, 226, 16, false}, // h 8 raised to 16, still from y = H - 4 - 90
    };
    game->state = kNoScreenState;
    game->dialogText = "IS IT\nDONE?";
    for (const Case& c : cases) {
        FillBackBuffer(kBackground);
        game->screenHeightMetric = c.height;
        game->dialogPhase = c.phase;
        game->dialogOpenness = c.openness;
        game->RenderFrame();
        ExpectFill(kBackground);
        ExpectPanel(10, c.panelY, 220, c.panelH);
        if (c.text) {
            ExpectText(game->smallFont, "IS IT\nDONE?", 20, c.height - 160, 0.0);
        }
        EXPECT_TRUE(FrameIsExpected()) << "phase " << c.phase << " openness " << c.openness;
    }
}

TEST_F(FrameRendererTest, ButtonsThenPanelThenTheDialogButtons) {
    game->state = kNoScreenState;
    AddButton(40, 200, 0x00AA); // covered by the panel
    game->okButton = AddButton(50, 210, 0x0BB0);
    game->noButton = AddButton(150, 210, 0x0CC0);
    CButton* gone = AddButton(100, 20, 0x0DD0);
    gone->hidden = true;
    gone->hideAmount = 1.0; // hidden and slid out: not live
    AddButton(100, 60, 0x0EE0);

    // No dialog: the dialog buttons are not drawn even though they are live.
    FillBackBuffer(kBackground);
    game->dialogPhase = 0;
    game->RenderFrame();
    ExpectFill(kBackground);
    ExpectSquare(40, 200, 0x00AA);
    ExpectSquare(100, 60, 0x0EE0);
    EXPECT_TRUE(FrameIsExpected());

    FillBackBuffer(kBackground);
    game->dialogPhase = 1;
    game->dialogOpenness = 0.5; // panel rows 190 .. 269
    game->RenderFrame();
    ExpectFill(kBackground);
    ExpectSquare(40, 200, 0x00AA);
    ExpectSquare(100, 60, 0x0EE0);
    ExpectPanel(10, 190, 220, 80);
    ExpectSquare(50, 210, 0x0BB0);
    ExpectSquare(150, 210, 0x0CC0);
    EXPECT_TRUE(FrameIsExpected());
    EXPECT_NE(Pixel(45, 205), 0x00AA);

    game->noButton->hidden = true;
    game->noButton->hideAmount = 1.0;
    FillBackBuffer(kBackground);
    game->RenderFrame();
    EXPECT_EQ(Pixel(155, 215), PiecePixel(0, 7, 7)); // only the panel where "no" was
    EXPECT_EQ(Pixel(55, 215), 0x0BB0);
}

TEST_F(FrameRendererTest, PresentsTheBackBufferUnlessTheFadeIsPastHalf) {
    ASSERT_EQ(port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN), 1);
    game->state = StateMenu;
    game->screenHeightMetric = 300; // the menu without its title texts: only the plasma
    game->effectTime = 1.0;
    struct Case {
        double exitFade;
        bool drawn;
    };
    for (const Case c : {Case{0.0, true}, Case{1.0, true}, Case{1.0001, false}, Case{2.0, false}}) {
        FillBackBuffer(kBackground);
        const std::uint64_t before = port::CompletedFrameCount();
        game->exitFade = c.exitFade;
        game->RenderFrame();
        EXPECT_EQ(port::CompletedFrameCount(), before + (c.drawn ? 1 : 0)) << c.exitFade;
        if (c.drawn) {
            // The plasma writes every pixel, so it went straight to the display; the back
            // buffer holds it again when asked.
            game->TakeBackBuffer();
            ExpectPlasma();
            EXPECT_TRUE(FrameIsExpected());
            std::vector<std::uint16_t> shown;
            port::CopyNewestFrame(shown);
            EXPECT_TRUE(std::equal(shown.begin(), shown.end(), game->backBuffer));
        } else {
            ExpectFill(kBackground);
            EXPECT_TRUE(FrameIsExpected()) << "nothing drawn at fade " << c.exitFade;
        }
    }
}

TEST_F(FrameRendererTest, WithoutADisplayTheFrameIsDrawnButNotCopied) {
    port::GXCloseDisplay();
    game->state = StateMenu;
    game->screenHeightMetric = 300;
    const std::uint64_t before = port::CompletedFrameCount();
    game->RenderFrame();
    EXPECT_EQ(port::CompletedFrameCount(), before);
    ExpectPlasma();
    EXPECT_TRUE(FrameIsExpected());
}

// A frame over the plasma is drawn straight into the display's buffer and leaves the back buffer
// behind; whatever draws over the picture next (a state without a screen, the loading bar) draws
// over that frame, not an older one, as when every frame is copied.
TEST_F(FrameRendererTest, WhatDrawsOverThePictureNextFindsTheFrameDrawnInPlace) {
    ASSERT_EQ(port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN), 1);
    AddButton(30, 40, 0x07E0);
    game->screenHeightMetric = 300; // the plasma and the button only
    const auto run = [&](bool inPlace) {
        game->drawWholeFramesInPlace = inPlace;
        std::vector<std::vector<std::uint16_t>> shown;
        const auto show = [&] {
            shown.emplace_back();
            port::CopyNewestFrame(shown.back());
        };
        FillBackBuffer(kBackground);
        game->state = StateMenu;
        game->effectTime = 1.0;
        game->RenderFrame();
        show();
        game->effectTime = 2.0;
        game->RenderFrame(); // the display's other buffer, in place as well
        show();
        game->state = kNoScreenState;
        game->RenderFrame();
        show();
        game->state = StateMenu;
        game->effectTime = 3.0;
        game->RenderFrame();
        show();
        game->ShowLoadingProgress(40.0f); // without its picture: the bar over the frame
        show();
        game->TakeBackBuffer();
        shown.emplace_back(game->backBuffer, game->backBuffer + kWidth * 320);
        return shown;
    };
    const std::vector<std::vector<std::uint16_t>> inPlace = run(true);
    const std::vector<std::vector<std::uint16_t>> copied = run(false);
    ASSERT_EQ(inPlace.size(), copied.size());
    for (std::size_t i = 0; i < inPlace.size(); ++i) {
        EXPECT_TRUE(inPlace[i] == copied[i]) << "picture " << i;
    }
    // The run shows what it should: the frames differ, the screenless state kept the second.
    EXPECT_FALSE(copied[0] == copied[1]);
    EXPECT_TRUE(copied[1] == copied[2]);
    EXPECT_FALSE(copied[3] == copied[4]);
}

TEST_F(FrameRendererTest, AStateWithoutAScreenKeepsThePreviousPicture) {
    game->state = kNoScreenState;
    FillBackBuffer(kBackground);
    game->RenderFrame();
    ExpectFill(kBackground);
    EXPECT_TRUE(FrameIsExpected());
}

} // namespace
