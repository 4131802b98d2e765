/*
 * Plays stylus presses and releases against the game's button list and checks which clicks come
 * out. The fixture registers solid pictures, has the game build buttons from them and points their
 * owner at a recorder, so a click shows up as a name in a list. A press marks the button under the
 * pen, and a release on that same button becomes the click. Whether a button can be hit depends on
 * its slide: hidden gives the direction, hideAmount the progress, and AnimateButtons advances it
 * by frameDelta.
 */
#include "platform/Resources.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestPng.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kNormal = 9611;
constexpr int kPressed = 9612;
constexpr int kWideNormal = 9613;
constexpr int kWidePressed = 9614;

class Recorder : public CButtonListener {
  public:
    void OnButtonClicked(const std::string& name) override { clicks.push_back(name); }
    std::vector<std::string> clicks;
};

class GameButtonsTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        testpng::RegisterSolidPicture(kNormal, 50, 50, 255, 0, 0);
        testpng::RegisterSolidPicture(kPressed, 50, 50, 0, 0, 255);
        testpng::RegisterSolidPicture(kWideNormal, 150, 50, 255, 0, 0);
        testpng::RegisterSolidPicture(kWidePressed, 150, 50, 0, 0, 255);
    }
    void TearDown() override {
        // The list is emptied after the deletes so that the base tear-down finds no dead pointer
        // in it.
        for (CButton* button : game->buttons) {
            delete button;
        }
        game->buttons.clear();
        port::ClearResourceOverrides();
        GameFixture::TearDown();
    }

    // A shown, fully slid-in 50 x 50 button whose clicks go to the recorder.
    CButton* Shown(const std::string& name, int x, int y) {
        CButton* button = game->CreateButton(name, kNormal, kPressed, x, y);
        // CreateButton makes the game itself the owner; without this line the clicks would go
        // there and the recorder would stay empty.
        button->owner = &recorder;
        button->hidden = false;
        button->hideAmount = 0.0;
        return button;
    }

    // The result tells whether the pen is on a live button, not whether a click happened: a
    // release on a button that was never pressed also gives true. The position is set first
    // because the pass takes just the up or down state as its argument.
    bool Pen(bool down, int x, int y) {
        game->penX = x;
        game->penY = y;
        return game->HandleButtonPen(down);
    }

    // Buttons hold a plain pointer to it; as a fixture member it still exists while TearDown
    // deletes them.
    Recorder recorder;
};

TEST_F(GameButtonsTest, CreateButtonAppendsAButtonOwnedByTheGame) {
    CButton* ink = game->CreateButton("ink", kNormal, kPressed, 5, 265);
    CButton* ready = game->CreateButton("tattooReady", kWideNormal, kWidePressed, 85, 265);
    ASSERT_EQ(game->buttons.size(), 2u);
    EXPECT_EQ(game->buttons[0], ink);
    EXPECT_EQ(game->buttons[1], ready);
    EXPECT_EQ(ink->name, "ink");
    EXPECT_EQ(ink->x, 5);
    EXPECT_EQ(ink->y, 265);
    EXPECT_EQ(ink->owner, static_cast<CButtonListener*>(game.get()));
    // The hit area is three pixels short of the picture: 50 gives 47 and 150 gives 147.
    EXPECT_EQ(ink->hitWidth, 47);
    EXPECT_EQ(ready->hitWidth, 147);
    EXPECT_EQ(ready->hitHeight, 47);
    ASSERT_NE(ready->pressedImage.bitmap, nullptr);
    EXPECT_EQ(ready->pressedImage.bitmap->width, 150);
    // A new button starts hidden and fully out, so it ignores the pen until hidden is cleared.
    EXPECT_TRUE(ink->hidden);
    EXPECT_EQ(ink->hideAmount, 1.0);
    EXPECT_FALSE(ink->IsLive());
}

TEST_F(GameButtonsTest, AnimateButtonsMovesEveryButtonByTheFrameDelta) {
    CButton* showing = game->CreateButton("a", kNormal, kPressed, 10, 10);
    CButton* hiding = game->CreateButton("b", kNormal, kPressed, 100, 10);
    CButton* still = game->CreateButton("c", kNormal, kPressed, 100, 100);
    showing->hidden = false;
    hiding->hideAmount = 0.0;
    // The slide runs at twice the frame delta: 0.125 moves a button by 0.25, from 1.0 to 0.75 or
    // from 0.0 to 0.25. A double holds these values exactly, so EXPECT_EQ needs no tolerance. The
    // third button is already fully out and stays at 1.0 instead of going past it.
    game->frameDelta = 0.125;
    game->AnimateButtons();
    EXPECT_EQ(showing->hideAmount, 0.75);
    EXPECT_EQ(hiding->hideAmount, 0.25);
    EXPECT_EQ(still->hideAmount, 1.0);
    game->frameDelta = 0.375;
    game->AnimateButtons();
    EXPECT_EQ(showing->hideAmount, 0.0);
    EXPECT_EQ(hiding->hideAmount, 1.0);
    EXPECT_FALSE(hiding->IsLive());
}

TEST_F(GameButtonsTest, ANeverShownButtonIgnoresTheStylus) {
    CButton* button = game->CreateButton("ink", kNormal, kPressed, 10, 10);
    button->owner = &recorder;
    EXPECT_FALSE(Pen(true, 30, 30));
    EXPECT_FALSE(button->pressed);
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_FALSE(Pen(false, 30, 30));
    EXPECT_TRUE(recorder.clicks.empty());
}

TEST_F(GameButtonsTest, AShownButtonIsLiveAtOnceWhileStillOut) {
    CButton* button = game->CreateButton("ink", kNormal, kPressed, 10, 10);
    button->owner = &recorder;
    // hideAmount is still 1.0 here: clearing hidden is enough to make the button live, before any
    // animation step.
    button->hidden = false;
    EXPECT_TRUE(Pen(true, 30, 30));
    EXPECT_TRUE(Pen(false, 30, 30));
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"ink"});
}

TEST_F(GameButtonsTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    CButton* a = Shown("a", 10, 10);
    CButton* b = Shown("b", 100, 10);

    EXPECT_TRUE(Pen(true, 30, 30));
    EXPECT_TRUE(a->pressed);
    EXPECT_TRUE(game->buttonGrabbed);
    // 57 is 10 + 47, so a point exactly hitWidth and hitHeight away from the corner still hits.
    EXPECT_TRUE(Pen(false, 57, 57));
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"a"});
    EXPECT_FALSE(a->pressed);
    EXPECT_TRUE(game->buttonGrabbed) << "the window procedure clears it, not the pass";

    // Dragged off and lifted where no button is: no click, normal picture again.
    game->buttonGrabbed = false;
    EXPECT_TRUE(Pen(true, 30, 30));
    EXPECT_FALSE(Pen(false, 200, 200));
    EXPECT_FALSE(a->pressed);
    EXPECT_EQ(recorder.clicks.size(), 1u);

    // Started outside every button: neither grabbed nor a click when lifted on one.
    game->buttonGrabbed = false;
    // x = 80 falls in the gap between the two areas, 10 to 57 and 100 to 147.
    EXPECT_FALSE(Pen(true, 80, 30));
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_TRUE(Pen(false, 120, 30));
    EXPECT_EQ(recorder.clicks.size(), 1u);

    // Pressed on one and lifted on the other.
    EXPECT_TRUE(Pen(true, 120, 30));
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(Pen(false, 30, 30));
    EXPECT_EQ(recorder.clicks.size(), 1u);
    EXPECT_FALSE(a->pressed);
    EXPECT_FALSE(b->pressed);
}

TEST_F(GameButtonsTest, WhereTwoOverlapTheEarlierOneWins) {
    CButton* first = Shown("first", 10, 10);
    CButton* second = Shown("second", 30, 30);
    // The areas run from 10 to 57 and from 30 to 77, so (40, 40) lies in both and (70, 70) in the
    // second alone.
    EXPECT_TRUE(Pen(true, 40, 40));
    EXPECT_TRUE(first->pressed);
    EXPECT_FALSE(second->pressed);

    // The up pass stops at the earlier button: the later one, even if pressed, is not released.
    second->pressed = true;
    EXPECT_TRUE(Pen(false, 40, 40));
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"first"});
    EXPECT_FALSE(first->pressed);

    // Only the later one lies under the pen here.
    EXPECT_TRUE(Pen(true, 70, 70));
    EXPECT_FALSE(first->pressed);
    EXPECT_TRUE(second->pressed);
    EXPECT_TRUE(Pen(false, 70, 70));
    EXPECT_EQ(recorder.clicks, (std::vector<std::string>{"first", "second"}));
}

TEST_F(GameButtonsTest, AButtonSlidingOutStillClicksInItsUnmovedArea) {
    CButton* button = Shown("ink", 10, 10);
    EXPECT_TRUE(Pen(true, 30, 30));
    button->hidden = true;
    // One step takes hideAmount to 0.5, still live although hidden; the next reaches 1.0 and ends
    // that.
    game->frameDelta = 0.25;
    game->AnimateButtons();
    ASSERT_TRUE(button->IsLive());
    EXPECT_TRUE(Pen(false, 30, 30));
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"ink"});

    game->AnimateButtons();
    ASSERT_FALSE(button->IsLive());
    EXPECT_FALSE(Pen(true, 30, 30));
    EXPECT_FALSE(button->pressed);
}

// Mended: a press that slid from a later button onto an earlier one leaves no stale `pressed`
// behind, so a later press that starts outside every button cannot click the later one.
TEST_F(GameButtonsTest, TheUpPassLeavesNoButtonPressed) {
    CButton* earlier = Shown("earlier", 10, 10);
    CButton* later = Shown("later", 100, 10);
    EXPECT_TRUE(Pen(true, 120, 30));
    ASSERT_TRUE(later->pressed);
    EXPECT_TRUE(Pen(false, 30, 30)) << "the pass's result is unchanged";
    EXPECT_FALSE(earlier->pressed);
    EXPECT_FALSE(later->pressed);
    EXPECT_TRUE(recorder.clicks.empty());

    EXPECT_FALSE(Pen(true, 200, 200));
    EXPECT_TRUE(Pen(false, 120, 30));
    EXPECT_TRUE(recorder.clicks.empty());
}

// Mended likewise for a button that slid fully out while pressed and was shown again.
TEST_F(GameButtonsTest, AButtonThatWentAwayWhilePressedComesBackUnpressed) {
    CButton* button = Shown("ink", 10, 10);
    EXPECT_TRUE(Pen(true, 30, 30));
    button->hidden = true;
    // Puts the button at the end of its slide by hand, in place of AnimateButtons. The release
    // below misses it, yet must still clear its pressed flag.
    button->hideAmount = 1.0;
    EXPECT_FALSE(Pen(false, 30, 30));
    EXPECT_FALSE(button->pressed);

    button->hidden = false;
    EXPECT_FALSE(Pen(true, 200, 200));
    EXPECT_TRUE(Pen(false, 30, 30));
    EXPECT_TRUE(recorder.clicks.empty());
}

} // namespace
