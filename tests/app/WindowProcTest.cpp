// The window procedure: the pen position and its mirroring, the stylus going to the buttons or
// to the needle, paints, keys and the destroy message.
#include "app/WindowProc.h"
#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "platform/AudioOutput.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using port::MakePointParam;

// Set as a button's `owner`, it keeps the names of clicked buttons in click order, so a test can
// check both that a click came and that none did.
class ClickRecorder : public CButtonListener {
  public:
    void OnButtonClicked(const std::string& name) override { clicks.push_back(name); }
    std::vector<std::string> clicks;
};

// Calls the window procedure directly, without a message loop, so each effect can be checked as
// soon as `Send` returns. The needle sound is loaded and looping, because a press or release shows
// itself as a change of that sound's frequency.
class WindowProcTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The sound system must be open before the needle sample can load. Both checks are
        // ASSERTs, since the pitch tests mean nothing without a playing needle.
        ASSERT_TRUE(port::FSOUND_Init(44100, 16, 0));
        ASSERT_EQ(game->needleSound.Load(148), 1);
        game->needleSound.Play(1.0f, true, 0.0f);
        // Set after `Play`, so a frequency set while starting the sound is not recorded:
        // `needleFrequencies` begins empty and holds only what the messages cause. Changes to
        // other samples are filtered out by the sample pointer.
        port::SetSoundObserver([this](const port::SoundEvent& event) {
            if (event.kind == port::SoundEvent::Kind::SetFrequency &&
                event.sample == game->needleSound.sample) {
                needleFrequencies.push_back(event.value);
            }
        });
        window = system->CreateWindow("Tattoo", 240, 320, WindowProc);
        SetPaintEnabled(false);
    }

    void TearDown() override {
        // The observer goes first, because it reads `game` and writes to this fixture, and the
        // teardown that follows may still change sounds. The paint flag lives outside the fixture
        // and has to be put back for later tests.
        port::SetSoundObserver({});
        SetPaintEnabled(false);
        GameFixture::TearDown();
        port::FSOUND_Close();
    }

    port::LRESULT Send(unsigned int message, int x = 0, int y = 0, port::WPARAM wParam = 0) {
        return WindowProc(window, message, wParam, MakePointParam(x, y));
    }

    // A live 50 x 50 button at (100, 100) that reports its clicks to `recorder`.
    CButton* AddLiveButton() {
        // The button covers 100 to about 150 both ways, so the tests press at (120, 120) to hit it
        // and at (20, 200) or (20, 20) to miss. It must be neither hidden nor partly hidden to
        // take a press.
        auto* button = new CButton;
        button->name = "probe";
        button->x = 100;
        button->y = 100;
        button->hidden = false;
        button->hideAmount = 0.0;
        button->owner = &recorder;
        game->buttons.push_back(button);
        return button;
    }

    // Multiplies in float and cuts to int, so the expected value can be compared exactly with the
    // recorded one. With a base of 44100, a factor of 0.8 gives 35280.
    int Pitch(double factor) const {
        return static_cast<int>(static_cast<float>(game->needleSound.baseFrequency) *
                                static_cast<float>(factor));
    }

    port::HWND window = nullptr;
    ClickRecorder recorder;
    std::vector<int> needleFrequencies;
};

// On version 5 the pen's x is the width minus x: 240 - 10 = 230. An x of 0 gives 240, one past the
// last column. Other versions take x as it comes, unsigned, so 65535 does not turn into -1.
TEST_F(WindowProcTest, PenPositionIsMirroredOnVersionFiveOnly) {
    struct Case {
        int version;
        int x;
        int y;
        int penX;
        int penY;
    };
    // y is the high 16 bits taken unsigned: 40000 stays 40000.
    const Case cases[] = {
        {5, 10, 20, 230, 20}, {5, 0, 0, 240, 0},         {5, 239, 319, 1, 319},
        {6, 10, 20, 10, 20},  {4, 10, 40000, 10, 40000}, {4, 65535, 5, 65535, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " x " << c.x);
        // Has to come before `other` is constructed, as a later change of version would not alter
        // its mirroring. The messages below then reach `other` and not the fixture's game.
        system->SetVersionMajor(c.version);
        CGame other; // the constructor decides the mirroring from the version
        other.screenWidth = 240;
        for (unsigned int message :
             {port::WM_MOUSEMOVE, port::WM_LBUTTONDOWN, port::WM_LBUTTONUP}) {
            // Reset for each message, so that one which fails to set the pen cannot pass on the
            // position left by the one before.
            other.penX = -1;
            other.penY = -1;
            WindowProc(window, message, 0, MakePointParam(c.x, c.y));
            EXPECT_EQ(other.penX, c.penX);
            EXPECT_EQ(other.penY, c.penY);
        }
    }
}

TEST_F(WindowProcTest, MouseMoveSetsThePenWithoutTouchingPenDown) {
    Send(port::WM_MOUSEMOVE, 33, 44);
    EXPECT_EQ(game->penX, 33);
    EXPECT_EQ(game->penY, 44);
    EXPECT_FALSE(game->penDown);

    Send(port::WM_LBUTTONDOWN, 50, 60);
    Send(port::WM_MOUSEMOVE, 70, 80);
    EXPECT_TRUE(game->penDown);
    EXPECT_EQ(game->penX, 70);
    EXPECT_EQ(game->penY, 80);
    EXPECT_EQ(needleFrequencies.size(), 1u); // the press only; moving changes no pitch
}

// A press that hits no button goes to the needle: the pitch drops to 0.8 of the base and one pain
// tap is counted. The release brings the pitch back to the base.
TEST_F(WindowProcTest, PressOutsideButtonsLowersThePitchAndCountsAPainTap) {
    game->state = StateTattooing;
    AddLiveButton();
    Send(port::WM_LBUTTONDOWN, 20, 200);
    EXPECT_TRUE(game->penDown);
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_EQ(game->painTapCount, 1);
    ASSERT_EQ(needleFrequencies.size(), 1u);
    EXPECT_EQ(needleFrequencies[0], Pitch(0.8));

    Send(port::WM_LBUTTONUP, 20, 200);
    EXPECT_FALSE(game->penDown);
    ASSERT_EQ(needleFrequencies.size(), 2u);
    EXPECT_EQ(needleFrequencies[1], Pitch(1.0));
    EXPECT_TRUE(recorder.clicks.empty());
}

// A grabbed button keeps the whole press and release from the needle, so no frequency is set
// either time. The click comes on release, which may be at another point of the button, here (125,
// 125).
TEST_F(WindowProcTest, PressOnALiveButtonLeavesTheNeedleAloneAndItsReleaseClicks) {
    game->state = StateTattooing;
    CButton* button = AddLiveButton();
    Send(port::WM_LBUTTONDOWN, 120, 120);
    EXPECT_TRUE(game->penDown);
    EXPECT_TRUE(game->buttonGrabbed);
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(game->painTapCount, 0);
    EXPECT_TRUE(needleFrequencies.empty());

    Send(port::WM_LBUTTONUP, 125, 125);
    EXPECT_FALSE(game->penDown);
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"probe"});
    EXPECT_TRUE(needleFrequencies.empty());
    EXPECT_EQ(game->painTapCount, 0);
}

TEST_F(WindowProcTest, ReleaseOnAButtonStillRunsTheTap) {
    // In the high-score list a tap after the first half second makes it leave.
    game->state = StateHighScores;
    game->highScoresTimer = 4.0;
    game->highScoresLeaving = 0;
    AddLiveButton();
    Send(port::WM_LBUTTONDOWN, 120, 120);
    Send(port::WM_LBUTTONUP, 120, 120);
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"probe"});
    // One release both clicks the button and counts as a tap on the screen. The tap only marks the
    // list as leaving; the state itself has not changed yet.
    EXPECT_EQ(game->highScoresLeaving, 1);
    EXPECT_EQ(game->state, StateHighScores);
}

// What counts is where the press began. The button was not grabbed, so it does not click; yet the
// release lands on it, so the pitch is not restored and the only frequency recorded is the low
// one.
TEST_F(WindowProcTest, PressOutsideAndReleaseOnAButtonKeepsTheLowPitchAndDoesNotClick) {
    game->state = StateTattooing;
    AddLiveButton();
    Send(port::WM_LBUTTONDOWN, 20, 20);
    Send(port::WM_LBUTTONUP, 120, 120);
    ASSERT_EQ(needleFrequencies.size(), 1u);
    EXPECT_EQ(needleFrequencies[0], Pitch(0.8));
    EXPECT_TRUE(recorder.clicks.empty());
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_EQ(game->painTapCount, 1);
}

TEST_F(WindowProcTest, KeysChangeNothing) {
    game->state = StateTattooing;
    // Nonzero on purpose: the key messages carry position (0, 0), so a key wrongly handled as a
    // pen message would move the pen.
    game->penX = 12;
    game->penY = 34;
    AddLiveButton();
    // A full copy of the 240 x 320 back buffer, compared at the end. Together with the frame count
    // it shows that keys neither draw into the buffer nor put a frame on the display.
    std::vector<std::uint16_t> before(game->backBuffer, game->backBuffer + 240 * 320);
    const std::uint64_t frames = port::CompletedFrameCount();
    for (port::WPARAM key : {0x0D, 0x1B, 0x20, 0x25, 0x41, 0x7A}) {
        Send(port::WM_KEYDOWN, 0, 0, key);
    }
    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->penX, 12);
    EXPECT_EQ(game->penY, 34);
    EXPECT_FALSE(game->penDown);
    EXPECT_FALSE(game->buttonGrabbed);
    EXPECT_EQ(game->painTapCount, 0);
    EXPECT_FALSE(game->buttons[0]->pressed);
    EXPECT_TRUE(needleFrequencies.empty());
    EXPECT_EQ(port::CompletedFrameCount(), frames);
    EXPECT_EQ(std::vector<std::uint16_t>(game->backBuffer, game->backBuffer + 240 * 320), before);
}

TEST_F(WindowProcTest, PaintDrawsOnlyOnceTheGameIsLoaded) {
    port::GXOpenDisplay(window, port::GX_FULLSCREEN);
    const std::uint64_t frames = port::CompletedFrameCount();
    window->needsPaint = true;
    Send(port::WM_PAINT);
    EXPECT_EQ(port::CompletedFrameCount(), frames);
    // A paint that draws nothing must still clear this, as Windows keeps sending WM_PAINT to a
    // window that stays invalid.
    EXPECT_FALSE(window->needsPaint) << "the paint still validates the window";

    // A game whose back buffer does not exist yet never draws, whatever the flag says.
    SetPaintEnabled(true);
    // Saved and put back, so the last paint has a buffer and the game is torn down with its own
    // pointer.
    std::uint16_t* buffer = game->backBuffer;
    game->backBuffer = nullptr;
    Send(port::WM_PAINT);
    EXPECT_EQ(port::CompletedFrameCount(), frames);
    game->backBuffer = buffer;

    Send(port::WM_PAINT);
    EXPECT_EQ(port::CompletedFrameCount(), frames + 1);
    port::GXCloseDisplay();
}

// Destroying the window only queues the quit with exit code 0; the message loop ends when it takes
// that message from the queue.
TEST_F(WindowProcTest, DestroyPostsTheQuitMessage) {
    EXPECT_EQ(Send(port::WM_DESTROY), 0);
    EXPECT_EQ(system->QuitPosts(), 1);
    port::MSG message;
    ASSERT_TRUE(system->PeekMessage(message));
    EXPECT_EQ(message.message, port::WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
}

} // namespace
