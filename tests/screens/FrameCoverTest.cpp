// Frames drawn the fast way (layers leaving out what the buttons, the question and the result
// panel cover; the panel copied by its shown runs) against the same frames drawn the plain way
// (every layer whole), with the game's own pictures, pixel for pixel.
#include "audio/FSound.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// One whole screen, 76,800 pixels; the frame buffers compared here all have this size, row by row.
constexpr std::size_t kPixels = 240 * 320;

// Puts the game into a chosen state and draws that state in either way. The helpers are public
// because the cases are stored as functions that get a FrameCoverTest& and call them from outside
// the class.
class FrameCoverTest : public GameFixture {
  public:
    void SetUp() override {
        GameFixture::SetUp();
        // Draw writes into the display's buffers, so the display has to be open before a test
        // begins; the assets supply the real pictures.
        port::GXOpenDisplay(nullptr, port::GX_FULLSCREEN);
        game->LoadAssets();
        game->ReadScores();
    }
    void TearDown() override {
        port::GXCloseDisplay();
        GameFixture::TearDown();
        port::FSOUND_Close();
    }

    // Lets the cases reach the game through the fixture.
    CGame& Game() { return *game; }

    // Every button out of sight and no question, on the full-height screen.
    void Reset() {
        // Hiding alone is not taken as enough: hideAmount is set as well, so that no button is
        // left part of the way through its slide. The game's state and effectTime are not reset
        // here, the tests set them afterwards.
        game->HideAllButtons();
        for (CButton* button : game->buttons) {
            button->hideAmount = 1.0;
            button->pressed = false;
        }
        game->dialogPhase = 0;
        game->dialogOpenness = 0.0;
        game->screenHeightMetric = 320;
        game->exitFade = 0.0;
    }

    void Show(CButton* button, double hideAmount, bool pressed = false) {
        // hideAmount is 0.0 for a button in place and 1.0 for one fully out of sight. pressed is
        // written each time, so a case that wants a button pressed has to set that after this
        // call.
        button->hidden = false;
        button->hideAmount = hideAmount;
        button->pressed = pressed;
    }
    void ShowMenuButtons(double hideAmount) {
        for (CButton* button : {game->startGameButton, game->highScoreButton, game->creditsButton,
                                game->exitGameButton}) {
            Show(button, hideAmount);
        }
    }
    void ShowLevelButtons(double hideAmount) {
        for (CButton* button : {game->inkButton, game->tattooReadyButton, game->abortGameButton}) {
            Show(button, hideAmount);
        }
    }
    // The question at a phase and openness; once open, its answers at that slide.
    void Question(const char* id, const char* text, int phase, double openness,
                  double answers = 0.0) {
        // Phase 0 is no question, 1 opening, 2 open and 3 closing; openness runs from 0.0 to 1.0.
        // The answer buttons are shown in phase 2 alone, and answers is their hideAmount, so 0.0
        // means that they are in place.
        game->dialogId = id;
        game->dialogText = text;
        game->dialogPhase = phase;
        game->dialogOpenness = openness;
        if (phase == 2) {
            Show(game->okButton, answers);
            Show(game->noButton, answers);
        }
    }
    // A level under way, every line of its design inked.
    void Level(int level, double levelTime) {
        // The level number has to be set before StartLevel, and levelTime after it, so that the
        // time given here is the one that is drawn.
        game->level = level;
        game->StartLevel();
        game->levelTime = levelTime;
        const NativeBitmap* stencil = game->stencilImage.bitmap;
        NativeBitmap* ink = game->inkImage.bitmap;
        ASSERT_NE(stencil, nullptr);
        ASSERT_NE(ink, nullptr);
        // Every stencil pixel that is not zero gets ink whose colour depends on its index, so ink
        // drawn in the wrong place shows up in the comparison. One index walks both pictures, so
        // the ink has to hold at least as many pixels as the stencil.
        for (std::int32_t i = 0; i < stencil->width * stencil->height; ++i) {
            ink->pixels[i] = stencil->pixels[i] == 0 ? 0 : static_cast<std::uint16_t>(0x2104 + i);
        }
    }
    // Sets up the result screen directly, without playing a level. The timer runs down: at 5.0 the
    // panel is still below the screen, at 3.5 it is at rest, and at 0.0 all the figures have
    // arrived.
    void Result(double timer) {
        game->speedPercent = 87.5;
        game->accuracyPercent = 93.3;
        game->levelScore = 816;
        game->state = StateLevelResult;
        game->effectTime = 3.7;
        game->resultTimer = timer;
    }

    // The frame, drawn over patterned buffers: a pixel that the fast way leaves out without
    // something drawing over it later keeps the pattern and shows. The fast way also draws a
    // frame that writes every pixel straight into the display's buffer, so both of the
    // display's buffers are patterned too (differently), and what it shows is the frame.
    std::vector<std::uint16_t> Draw(bool fast) {
        game->TakeBackBuffer(); // the test sets what the back buffer holds
        // The loop runs for fast frames alone, once for each of the display's two buffers.
        for (std::uint32_t buffer = 1; fast && buffer <= 2; ++buffer) {
            auto* display = static_cast<std::uint16_t*>(port::GXBeginDraw());
            EXPECT_NE(display, nullptr);
            // A null buffer fails the expectation above and skips the writing, so the test reports
            // it instead of crashing.
            for (std::size_t i = 0; display != nullptr && i < kPixels; ++i) {
                // The product is shifted and cut to 16 bits, which gives neighbouring pixels
                // unlike values. The offset, 977 for the first buffer and 1954 for the second,
                // makes the two patterns differ.
                display[i] = static_cast<std::uint16_t>((i + 977 * buffer) * 2246822519u >> 9);
            }
            port::GXEndDraw();
        }
        // The back buffer gets the same pattern for both ways of drawing. When a frame draws
        // nothing, both return this pattern and still compare equal.
        for (std::size_t i = 0; i < kPixels; ++i) {
            game->backBuffer[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
        }
        // Both switches go together: the plain way covers nothing and draws whole frames into the
        // back buffer, where they can be read directly.
        game->frameCover.enabled = fast;
        game->drawWholeFramesInPlace = fast;
        // Has to be read after the pattern frames above, which went through the display too;
        // otherwise one of them could be taken for the game's frame.
        const std::uint64_t before = port::CompletedFrameCount();
        game->RenderFrame();
        if (!fast) {
            return {game->backBuffer, game->backBuffer + kPixels};
        }
        std::vector<std::uint16_t> shown;
        // An unchanged count means that RenderFrame completed no frame, and the copy just made is
        // an old one, so the back buffer is returned in its place.
        if (port::CopyNewestFrame(shown) == before) {
            return {game->backBuffer, game->backBuffer + kPixels}; // nothing shown: the fade
        }
        // A frame may have been drawn straight into the display, so the back buffer is taken back
        // before it is compared with what was shown.
        game->TakeBackBuffer();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), game->backBuffer))
            << "the back buffer does not hold the frame shown";
        return shown;
    }
};

// One picture to compare: its name for failure messages and a function that changes the game from
// its starting state.
struct Case {
    std::string name;
    std::function<void(FrameCoverTest&)> setup;
    bool covers; // whether the fast way has something to leave out here
};

// Describes a mismatch by its size and its first pixel, as a full dump would be unreadable. An
// index becomes a column and a row of the 240-wide screen: 500 is (20, 2). Both frames must hold
// kPixels values.
std::string FirstDifference(const std::vector<std::uint16_t>& a,
                            const std::vector<std::uint16_t>& b) {
    std::size_t count = 0;
    std::size_t first = kPixels;
    for (std::size_t i = 0; i < kPixels; ++i) {
        if (a[i] != b[i]) {
            first = std::min(first, i);
            ++count;
        }
    }
    if (count == 0) {
        return "none";
    }
    return std::to_string(count) + " pixels, the first at (" + std::to_string(first % 240) + ", " +
           std::to_string(first / 240) + ")";
}

TEST_F(FrameCoverTest, FastFramesEqualThePlainOnes) {
    // The panel is copied by its runs; if these were empty or belonged to another picture, the
    // result cases below would not test that copy.
    ASSERT_TRUE(game->resultPanelRuns.Matches(game->resultPanelImage.bitmap));
    ASSERT_GT(game->resultPanelRuns.RunCount(), 0u);
    using T = FrameCoverTest;
    const char* finished = "Is the tattoo\nfinished?";
    const char* abort = "Are you sure\nyou want to\nabort game?";
    std::vector<Case> cases = {
        {"menu, buttons in place", [](T& t) { t.ShowMenuButtons(0.0); }, true},
        {"menu, buttons sliding, partly off the screen", [](T& t) { t.ShowMenuButtons(0.8); },
         true},
        {"menu, buttons a little out", [](T& t) { t.ShowMenuButtons(0.35); }, true},
        {"menu, start pressed",
         [](T& t) {
             // The order matters: showing the buttons clears pressed, so the press comes second.
             t.ShowMenuButtons(0.0);
             t.Game().startGameButton->pressed = true;
         },
         true},
        {"menu, short screen",
         [](T& t) {
             t.ShowMenuButtons(0.0);
             t.Game().screenHeightMetric = 300;
         },
         true},
        {"menu, abort question closing over it",
         [=](T& t) {
             t.ShowMenuButtons(0.5);
             t.Question("abortGame", abort, 3, 0.6);
         },
         true},
        {"menu, a question as a 16-row bar", [=](T& t) { t.Question("abortGame", abort, 1, 0.0); },
         true},
        {"menu, a question 4 rows high, raised to 16",
         [=](T& t) { t.Question("abortGame", abort, 1, 0.03); }, true},
        {"menu, the question partly above the screen",
         [=](T& t) {
             t.ShowMenuButtons(0.0);
             t.Game().screenHeightMetric = 100;
             t.Question("abortGame", abort, 2, 1.0, 0.0);
         },
         true},
        {"level result, panel below the screen", [](T& t) { t.Result(5.0); }, false},
        {"level result, panel rising, its top on the screen", [](T& t) { t.Result(4.07); }, false},
        {"level result, panel nearly up", [](T& t) { t.Result(4.03); }, false},
        {"level result, panel at rest, speed flying in", [](T& t) { t.Result(3.5); }, false},
        {"level result, accuracy flying in", [](T& t) { t.Result(2.2); }, false},
        {"level result, points flying in", [](T& t) { t.Result(0.5); }, false},
        {"level result, all at rest", [](T& t) { t.Result(0.0); }, false},
        {"level result, the finish question closing over it",
         [=](T& t) {
             t.Result(4.9);
             t.Question("tattooFinished", finished, 3, 0.8);
         },
         true},
        {"level result, short screen, question closing",
         [=](T& t) {
             t.Result(0.0);
             t.Game().screenHeightMetric = 240;
             t.Question("tattooFinished", finished, 3, 0.4);
         },
         true},
    };
    // The times are spread over the credits to catch different parts of them.
    for (const double timer : {0.6, 2.0, 5.5, 9.0, 12.7, 20.3, 27.9, 29.9, 39.0}) {
        cases.push_back({"credits at " + std::to_string(timer),
                         [=](T& t) {
                             // The timers are set after EnterCredits, so that the values of the
                             // case are the ones drawn. The loop's timer is captured by value,
                             // since the function runs long after the loop has ended.
                             t.Game().EnterCredits();
                             t.Game().effectTime = timer * 6.0;
                             t.Game().creditsTimer = timer;
                         },
                         false});
    }
    // highScoresTimer counts down while effectTime goes up: a timer of 5.0 goes with 3.0, and 0.0
    // with 8.0. Each moment is drawn on a full and on a short screen.
    for (const double timer : {5.0, 3.9, 2.5, 1.0, 0.0}) {
        for (const int height : {320, 240}) {
            cases.push_back(
                {"high scores at " + std::to_string(timer) + ", screen " + std::to_string(height),
                 [=](T& t) {
                     t.Game().EnterHighScores();
                     t.Game().screenHeightMetric = height;
                     t.Game().effectTime = 8.0 - timer;
                     t.Game().highScoresTimer = timer;
                 },
                 false});
        }
    }
    // Levels with a question open, opening or closing must leave something out; the first two have
    // buttons but no question and make no such demand.
    const std::vector<Case> levels = {
        {"level, caption flying in",
         [](T& t) {
             t.Level(0, 0.5);
             t.ShowLevelButtons(0.6);
         },
         false},
        {"level, ink pressed",
         [](T& t) {
             t.Level(1, 12.0);
             t.ShowLevelButtons(0.0);
             t.Game().inkButton->pressed = true;
         },
         false},
        {"level, finish question open",
         [=](T& t) {
             t.Level(3, 30.0);
             t.ShowLevelButtons(0.0);
             t.Question("tattooFinished", finished, 2, 1.0, 0.0);
         },
         true},
        {"level, abort question open, answers sliding in",
         [=](T& t) {
             t.Level(5, 41.0);
             t.ShowLevelButtons(0.0);
             t.Question("abortGame", abort, 2, 1.0, 0.6);
         },
         true},
        {"level, finish question opening",
         [=](T& t) {
             t.Level(2, 3.0);
             t.ShowLevelButtons(0.0);
             t.Question("tattooFinished", finished, 1, 0.3);
         },
         true},
        {"level, abort question closing",
         [=](T& t) {
             t.Level(11, 20.0);
             t.ShowLevelButtons(0.0);
             t.Question("abortGame", abort, 3, 0.5);
         },
         true},
        {"level, short screen, question open",
         [=](T& t) {
             // The height is set before Level, so StartLevel already runs with the short screen.
             t.Game().screenHeightMetric = 300;
             t.Level(4, 9.0);
             t.ShowLevelButtons(0.0);
             t.Question("tattooFinished", finished, 2, 1.0, 0.0);
         },
         true},
    };
    cases.insert(cases.end(), levels.begin(), levels.end());
    cases.push_back({"game over",
                     [](T& t) {
                         t.Game().totalScore = 4321;
                         t.Game().state = StateGameOver;
                         t.Game().gameOverTimer = 5.0;
                     },
                     false});
    cases.push_back({"victory, panel growing",
                     [](T& t) {
                         t.Game().totalScore = 9870;
                         t.Game().state = StateVictory;
                         t.Game().victoryTimer = 4.5;
                     },
                     false});
    // The fade shows no frame, so Draw falls back to the patterned back buffer, and the two ways
    // are equal if neither touches it.
    cases.push_back({"closing fade past its half: nothing drawn",
                     [](T& t) {
                         t.ShowMenuButtons(0.0);
                         t.Game().exitFade = 1.5;
                     },
                     false});

    // Each case starts from the same menu state, so its outcome does not depend on the cases
    // before it. The starting values come before setup, which may replace them.
    for (const Case& c : cases) {
        Reset();
        game->state = StateMenu;
        game->effectTime = 12.5;
        c.setup(*this);
        // Both frames come from a single setup. The comparison therefore also needs RenderFrame to
        // leave the state it draws from unchanged.
        const std::vector<std::uint16_t> fast = Draw(true);
        // This must be looked at before the plain frame, which is drawn with the cover switched
        // off. A false covers makes no claim: the cover may be empty or not.
        if (c.covers) {
            EXPECT_FALSE(game->frameCover.Empty()) << c.name << ": nothing was left out";
        }
        const std::vector<std::uint16_t> plain = Draw(false);
        EXPECT_TRUE(fast == plain) << c.name << ": " << FirstDifference(fast, plain) << " differ";
    }
}

} // namespace

// The fast way keeps the mask of the frame before when the frame is made of the same pieces: a
// run of frames drawn one after another, as the game draws them, with pieces that stay, move,
// change their picture, come and go, equals the same run drawn the plain way.
TEST_F(FrameCoverTest, FastFramesInARowEqualThePlainOnes) {
    using T = FrameCoverTest;
    const char* abort = "Are you sure\nyou want to\nabort game?";
    // Unlike the cases above, the steps build on each other: there is no reset between them, so
    // each one changes just what it names and the rest stays as the step before left it.
    std::vector<Case> steps;
    // Repeated values, such as 0.7 twice, give two frames made of the same pieces, where the
    // earlier mask can be kept; a changed value moves the pieces and must not leave an old mask in
    // use.
    for (const double slide : {1.0, 0.7, 0.7, 0.4, 0.1, 0.0, 0.0}) {
        steps.push_back({"menu buttons at " + std::to_string(slide),
                         [=](T& t) { t.ShowMenuButtons(slide); }, true});
    }
    steps.push_back(
        {"start pressed", [](T& t) { t.Game().startGameButton->pressed = true; }, true});
    // Changes nothing but the time, so the pressed picture is drawn twice in a row.
    steps.push_back({"start pressed, again", [](T&) {}, true});
    steps.push_back(
        {"start let go", [](T& t) { t.Game().startGameButton->pressed = false; }, true});
    steps.push_back(
        {"credits hidden", [](T& t) { t.Game().creditsButton->hideAmount = 1.0; }, true});
    steps.push_back({"a shorter screen", [](T& t) { t.Game().screenHeightMetric = 300; }, true});
    steps.push_back({"the full screen", [](T& t) { t.Game().screenHeightMetric = 320; }, true});
    // The question grows over the menu buttons, which stay in place from the earlier steps; 0.5
    // comes twice to hold it still for a frame.
    for (const double openness : {0.1, 0.5, 0.5, 1.0}) {
        steps.push_back({"the question at " + std::to_string(openness),
                         [=](T& t) { t.Question("abortGame", abort, 1, openness); }, true});
    }
    for (const double answers : {0.5, 0.0, 0.0}) {
        steps.push_back({"the answers at " + std::to_string(answers),
                         [=](T& t) { t.Question("abortGame", abort, 2, 1.0, answers); }, true});
    }
    // Takes away the question but leaves its two answer buttons showing; the next step removes
    // them, so the pieces go one group at a time.
    steps.push_back({"the question gone", [](T& t) { t.Game().dialogPhase = 0; }, true});
    steps.push_back({"the answers gone",
                     [](T& t) {
                         t.Game().okButton->hideAmount = 1.0;
                         t.Game().noButton->hideAmount = 1.0;
                     },
                     true});
    // Switches the state directly and back in the next step, so the cover has to cope with a
    // screen of another kind between two menu frames.
    steps.push_back({"credits", [](T& t) { t.Game().state = StateCredits; }, true});
    steps.push_back({"the menu again", [](T& t) { t.Game().state = StateMenu; }, true});

    // Draws the whole run in one way before the other begins. Alternating fast and plain frames
    // would put a plain frame between two fast ones, and the mask would no longer pass from one
    // fast frame to the next.
    const auto run = [&](bool fast) {
        // Both runs have to start from the same state and time, as the first leaves the game
        // wherever its last step put it.
        Reset();
        game->state = StateMenu;
        game->effectTime = 12.5;
        std::vector<std::vector<std::uint16_t>> frames;
        for (const Case& step : steps) {
            step.setup(*this);
            // Both runs add the same amounts in the same order, so the frames compared with each
            // other are drawn at the same time: the first at 12.71, the second at 12.92.
            game->effectTime += 0.21; // the plasma moves on, as it does from frame to frame
            frames.push_back(Draw(fast));
        }
        return frames;
    };
    const std::vector<std::vector<std::uint16_t>> fast = run(true);
    const std::vector<std::vector<std::uint16_t>> plain = run(false);
    ASSERT_EQ(fast.size(), steps.size());
    // Compared step by step, so a failure names the first step where an outdated mask shows as
    // well as the later ones.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(fast[i] == plain[i])
            << steps[i].name << ": " << FirstDifference(fast[i], plain[i]) << " differ";
    }
}
