// The way through the screens with keys, pad and mouse: each tap counts once,
// Escape and B back out, the title quits, "Quit to title" starts level 1 anew,
// and the click or A that chooses play throws no cake.
#include "support/game_world.h"

#include "app/game.h"
#include "common/game_state.h"
#include "common/globals.h"

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

namespace {

using frosk::Place;

// A step of the player: a key or button tapped ("pad" ones on the pad), or
// the cursor moved to the window's middle and clicked.
struct Walk {
    const char* name;
    Place from;
    std::vector<int> taps;
    // Where the game is after the last frame; nothing when the game ended.
    const char* after;
};
constexpr int padA = 1000 + GLFW_GAMEPAD_BUTTON_A, padB = 1000 + GLFW_GAMEPAD_BUTTON_B,
              padStart = 1000 + GLFW_GAMEPAD_BUTTON_START, padDown = 1000 + GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
              clickMiddle = 2000;

std::string where()
{
    const char* names[] = {"title", "playing", "paused", "high scores"};
    return names[static_cast<int>(frosk::place)];
}

} // namespace

class Menus : public GameWorld {};

TEST_F(Menus, EveryScreenIsReachedAndLeftAsThePlayerAsks)
{
    const Walk walks[] = {
        {"Enter plays", Place::title, {GLFW_KEY_ENTER}, "playing"},
        {"A plays", Place::title, {padA}, "playing"},
        {"high scores and back", Place::title, {GLFW_KEY_DOWN, GLFW_KEY_SPACE, GLFW_KEY_ESCAPE}, "title"},
        {"S moves down, B backs out", Place::title, {GLFW_KEY_S, GLFW_KEY_ENTER, padB}, "title"},
        {"Quit", Place::title, {padDown, padDown, GLFW_KEY_ENTER}, nullptr},
        {"Up wraps to Quit", Place::title, {GLFW_KEY_UP, GLFW_KEY_ENTER}, nullptr},
        {"Escape quits the title", Place::title, {GLFW_KEY_ESCAPE}, nullptr},
        {"a click on Play", Place::title, {clickMiddle}, "playing"},
        {"P pauses", Place::playing, {GLFW_KEY_P}, "paused"},
        {"Start pauses, Start resumes", Place::playing, {padStart, padStart}, "playing"},
        {"Escape resumes", Place::paused, {GLFW_KEY_ESCAPE}, "playing"},
        {"Resume", Place::paused, {GLFW_KEY_W, GLFW_KEY_W, GLFW_KEY_ENTER}, "playing"},
        {"Quit to title", Place::paused, {GLFW_KEY_DOWN, GLFW_KEY_ENTER}, "title"},
        {"Escape ends play", Place::playing, {GLFW_KEY_ESCAPE}, nullptr},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        frosk::goTo(window, walk.from);
        frosk::gameState->score = 300;
        bool goesOn = frosk::runFrame(window, input, 1.0 / 60.0);
        for (int tap : walk.taps) {
            GLFWgamepadstate pad = frosk::controls::restingGamepad();
            if (tap >= 2000) {
                // "Play" lies just under the middle of an 800 x 600 window.
                input.setCursorPosition({400.0, 260.0});
                input.press(GLFW_MOUSE_BUTTON_LEFT);
            } else if (tap >= 1000) {
                pad.buttons[tap - 1000] = GLFW_PRESS;
            } else {
                input.tap(tap);
            }
            input.setGamepad(pad);
            goesOn = goesOn && frosk::runFrame(window, input, 1.0 / 60.0);
            // The click that chose play is still held in play's first frame.
            if (tap >= 2000)
                goesOn = goesOn && frosk::runFrame(window, input, 1.0 / 60.0);
            input.releaseAll();
            goesOn = goesOn && frosk::runFrame(window, input, 1.0 / 60.0);
        }
        EXPECT_EQ(goesOn ? where() : "ended", walk.after ? walk.after : "ended");
        EXPECT_TRUE(frosk::thrownCakes.empty()) << "a choice is no throw";
        if (walk.after != nullptr && std::string(walk.after) == "title") {
            EXPECT_EQ(frosk::gameState->score, walk.from == Place::paused ? 0 : 300) << "a new game from the title";
        }
    }
}
