// The stylus's strokes as every back end with a pointer turns them into the window's messages:
// each stroke is pressed, moved and released once, and one whose release never came is released
// where it last was before anything else reaches the game.
#include "platform/kit/Stylus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using port::kit::PicturePoint;
using port::kit::Stylus;

// What the pointer does: press, move (held or with the button seen up), release, lose the
// focus, close the window.
enum class Act { Press, Move, MoveButtonUp, Release, LoseFocus, Close };
struct Step {
    Act act;
    int x = 0;
    int y = 0;
};

// The messages as "down 10,20" (button flag shown as "+"), in order.
std::vector<std::string> Posted(const std::vector<Step>& steps) {
    std::vector<std::string> posted;
    Stylus stylus([&posted](unsigned int message, port::WPARAM flags, port::LPARAM point) {
        const char* name = message == port::WM_LBUTTONDOWN ? "down"
                           : message == port::WM_LBUTTONUP ? "up"
                           : message == port::WM_MOUSEMOVE ? "move"
                                                           : "?";
        const auto x = static_cast<int>(point & 0xFFFF);
        const auto y = static_cast<int>((point >> 16) & 0xFFFF);
        posted.push_back(std::string(name) + (flags == port::kit::kLeftButtonFlag ? "+ " : " ") +
                         std::to_string(x) + "," + std::to_string(y));
    });
    for (const Step& step : steps) {
        const PicturePoint point{step.x, step.y};
        switch (step.act) {
        case Act::Press:
            stylus.Press(point);
            break;
        case Act::Move:
            stylus.Move(point);
            break;
        case Act::MoveButtonUp:
            stylus.Move(point, true);
            break;
        case Act::Release:
            stylus.Release(point);
            break;
        case Act::LoseFocus:
            stylus.ReleaseLostStroke();
            break;
        case Act::Close:
            stylus.Forget();
            break;
        }
    }
    return posted;
}

TEST(StylusTest, EveryStrokeReachesTheGameWhole) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"a stroke",
         {{Act::Press, 10, 20}, {Act::Move, 11, 22}, {Act::Release, 12, 24}},
         {"down+ 10,20", "move+ 11,22", "up 12,24"}},
        {"hovering between strokes carries no button",
         {{Act::Move, 5, 5}, {Act::Press, 6, 6}, {Act::Release, 6, 6}, {Act::Move, 7, 7}},
         {"move 5,5", "down+ 6,6", "up 6,6", "move 7,7"}},
        {"a second press releases the first stroke where it last was",
         {{Act::Press, 10, 20}, {Act::Move, 30, 40}, {Act::Press, 100, 200}},
         {"down+ 10,20", "move+ 30,40", "up 30,40", "down+ 100,200"}},
        {"the focus taken mid-stroke releases it where it last was, once",
         {{Act::Press, 10, 20},
          {Act::Move, 15, 25},
          {Act::LoseFocus},
          {Act::LoseFocus},
          {Act::Release, 50, 50}},
         {"down+ 10,20", "move+ 15,25", "up 15,25"}},
        {"a button seen up mid-stroke releases it at the move, then moves without the button",
         {{Act::Press, 10, 20}, {Act::MoveButtonUp, 60, 70}, {Act::Move, 61, 71}},
         {"down+ 10,20", "up 60,70", "move 60,70", "move 61,71"}},
        {"a release without a press is not passed on",
         {{Act::Release, 3, 4}, {Act::LoseFocus}, {Act::MoveButtonUp, 5, 6}},
         {"move 5,6"}},
        {"a closed window ends the stroke without a message",
         {{Act::Press, 10, 20}, {Act::Close}, {Act::Release, 11, 21}, {Act::Press, 12, 22}},
         {"down+ 10,20", "down+ 12,22"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Posted(c.steps), c.posted) << c.what;
    }
}

} // namespace
