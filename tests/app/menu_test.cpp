// The way through the screens with keys, pad and mouse: each tap counts once,
// Escape and B back out, the title quits, "Quit to title" starts level 1 anew,
// the click or A that chooses play throws no cake; each setting changes at
// once, stays within its ends, is saved at once in the player's file.
#include "support/game_world.h"

#include "app/config.h"
#include "app/game.h"
#include "app/scores.h"
#include "app/settings.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "controls/controller.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using frosk::Place;

using frosk::Option;

// A step of the player: a key or button tapped ("pad" ones on the pad), or
// the cursor moved to a place and clicked.
struct Walk {
    const char* name;
    Place from;
    std::vector<int> taps;
    // Where the game is after the last frame; nothing when the game ended.
    const char* after;
    // The option the walk changes, what it then shows and the line the
    // player's config file then holds (nothing: no file written).
    Option option = Option::none;
    const char* shows = nullptr;
    const char* saved = nullptr;
};
constexpr int padA = 1000 + GLFW_GAMEPAD_BUTTON_A, padB = 1000 + GLFW_GAMEPAD_BUTTON_B,
              padStart = 1000 + GLFW_GAMEPAD_BUTTON_START, padDown = 1000 + GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
              padRight = 1000 + GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, clickPlay = 2000, clickMusicLeft = 2001,
              // Paused with no menu frame between (as when minimised), and
              // Enter tapped before the next frame.
              pausedThenEnter = 3000;
// Where the clicks go in the 800 x 600 window: just under the middle, on
// "Play"; on the left half of the music volume's value.
const glm::dvec2 clicks[] = {{400.0, 260.0}, {440.0, 410.0}};
constexpr int down = GLFW_KEY_DOWN, enter = GLFW_KEY_ENTER, left = GLFW_KEY_LEFT, right = GLFW_KEY_RIGHT;

std::string where()
{
    const char* names[] = {"title", "playing", "paused", "settings", "high scores", "game over"};
    return names[static_cast<int>(frosk::place)];
}

std::filesystem::path playersConfig()
{
    return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "crumbrise" / "config.conf";
}

std::string fileText(const std::filesystem::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The option's value as the game follows it.
int inForce(Option option)
{
    ALfloat gain = -1.0f;
    switch (option) {
    case Option::mouseSensitivity:
        return static_cast<int>(frosk::controller->lookSensitivity * 100.0f + 0.5f);
    case Option::invertMouse:
        return frosk::controller->invertMouse ? 1 : 0;
    case Option::effectsVolume:
        alGetSourcef(frosk::gameRules->sound.sources[frosk::GameRules::hitSlot], AL_GAIN, &gain);
        return static_cast<int>(gain * 100.0f + 0.5f);
    default:
        return frosk::optionValue(option);
    }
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
        {"Quit", Place::title, {padDown, padDown, padDown, GLFW_KEY_ENTER}, nullptr},
        {"Up wraps to Quit", Place::title, {GLFW_KEY_UP, GLFW_KEY_ENTER}, nullptr},
        {"Escape quits the title", Place::title, {GLFW_KEY_ESCAPE}, nullptr},
        {"a click on Play", Place::title, {clickPlay}, "playing"},
        {"P pauses", Place::playing, {GLFW_KEY_P}, "paused"},
        {"Start pauses, Start resumes", Place::playing, {padStart, padStart}, "playing"},
        {"Escape resumes", Place::paused, {GLFW_KEY_ESCAPE}, "playing"},
        {"Enter at once resumes play paused unseen", Place::title, {GLFW_KEY_ENTER, pausedThenEnter}, "playing"},
        {"Resume", Place::paused, {GLFW_KEY_W, GLFW_KEY_W, GLFW_KEY_W, GLFW_KEY_ENTER}, "playing"},
        {"Quit to title", Place::paused, {GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER}, "title"},
        {"Escape ends play", Place::playing, {GLFW_KEY_ESCAPE}, nullptr},
        {"settings from the title, Back", Place::title, {down, down, enter, GLFW_KEY_UP, enter}, "title"},
        {"settings from the pause menu, Escape", Place::paused, {down, enter, GLFW_KEY_ESCAPE}, "paused"},
        {"Left turns the music down", Place::settings, {down, down, down, down, left}, "settings",
         Option::musicVolume, "90 %", "musicvolume = 90"},
        {"a click on the value's left half", Place::settings, {clickMusicLeft}, "settings", Option::musicVolume,
         "90 %", "musicvolume = 90"},
        {"the effects stop at 0", Place::settings, {down, down, down, down, down, left, left, left, left, left, left,
                                                    left, left, left, left, left}, "settings",
         Option::effectsVolume, "0 %", "soundvolume = 0"},
        {"and at 100, chosen or not", Place::settings, {down, down, down, down, down, right, enter}, "settings",
         Option::effectsVolume, "100 %"},
        {"Enter inverts the mouse", Place::settings, {down, down, down, enter}, "settings", Option::invertMouse,
         "On", "invertmouse = true"},
        {"the pad's D-pad steps the sensitivity", Place::settings, {padDown, padDown, padRight}, "settings",
         Option::mouseSensitivity, "110 %", "mousesensitivity = 110"},
        {"no frame limit below Off", Place::settings, {GLFW_KEY_UP, GLFW_KEY_UP, left}, "settings",
         Option::frameLimit, "Off"},
        {"Enter steps the frame limit on", Place::settings, {GLFW_KEY_UP, GLFW_KEY_UP, enter}, "settings",
         Option::frameLimit, "30 a second", "maxfps = 30"},
        {"a size of the monitor's, over the title's landscape", Place::settings, {right}, "settings",
         Option::resolution, "1280 x 720", "resolutionx = 1280"},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        // Each walk starts from the default settings and no file of the
        // player's.
        std::filesystem::remove(playersConfig());
        *frosk::config = frosk::Config("config.conf");
        frosk::applySettings();
        frosk::goTo(window, walk.from);
        bool goesOn = frosk::runFrame(window, input, 1.0 / 60.0);
        for (int tap : walk.taps) {
            GLFWgamepadstate pad = frosk::controls::restingGamepad();
            if (tap == pausedThenEnter) {
                frosk::goTo(window, Place::paused);
                input.tap(GLFW_KEY_ENTER);
            } else if (tap >= 2000) {
                input.setCursorPosition(clicks[tap - 2000]);
                input.press(GLFW_MOUSE_BUTTON_LEFT);
            } else if (tap >= 1000) {
                pad.buttons[tap - 1000] = GLFW_PRESS;
            } else {
                input.tap(tap);
            }
            input.setGamepad(pad);
            goesOn = goesOn && frosk::runFrame(window, input, 1.0 / 60.0);
            // The click that chose play is still held in play's first frame.
            if (tap >= 2000 && tap < 3000)
                goesOn = goesOn && frosk::runFrame(window, input, 1.0 / 60.0);
            input.releaseAll();
            goesOn = goesOn && frosk::runFrame(window, input, 1.0 / 60.0);
        }
        EXPECT_EQ(goesOn ? where() : "ended", walk.after ? walk.after : "ended");
        EXPECT_TRUE(frosk::thrownCakes.empty()) << "a choice is no throw";
        if (walk.after != nullptr && std::string(walk.after) == "title" && walk.from == Place::paused) {
            EXPECT_FALSE(frosk::run) << "the run ends at the title";
        }
        if (walk.option == Option::none)
            continue;
        EXPECT_EQ(frosk::optionText(walk.option), walk.shows);
        EXPECT_EQ(inForce(walk.option), frosk::optionValue(walk.option)) << "in force at once";
        const std::string saved = fileText(playersConfig());
        if (walk.saved == nullptr) {
            EXPECT_EQ(saved, "") << "nothing changed, nothing written";
            continue;
        }
        EXPECT_NE(("\n" + saved).find(std::string("\n") + walk.saved + "\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("resolutiony"), std::string::npos) << "the default file's lines kept";
    }
    frosk::setWindowedSize({800, 600});
}

// However a run ends, its score is in the table after that frame, under the
// account's name, also when the file cannot be written; a lost game's end
// then asks for a name, which replaces it.
TEST_F(Menus, EveryEndOfARunEntersItsScoreAtOnce)
{
    enum class End { escape, close, quitToTitle, lost };
    for (const End end : {End::escape, End::close, End::quitToTitle, End::lost}) {
        SCOPED_TRACE(static_cast<int>(end));
        // The lost game's file cannot be written: the table stays in memory.
        frosk::keepHighScoresIn(end == End::lost ? std::optional<std::filesystem::path>("/proc/no/highscores")
                                                 : std::nullopt);
        frosk::goTo(window, end == End::quitToTitle ? Place::paused : Place::playing);
        frosk::run->state.score = 700;
        frosk::run->state.level = 2;
        if (end == End::escape)
            input.tap(GLFW_KEY_ESCAPE);
        if (end == End::close)
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        // Each tap read in one frame, and let go in the next.
        for (int i = 0; end == End::quitToTitle && i < 4; ++i) {
            if (i % 2 == 0)
                input.tap(GLFW_KEY_DOWN);
            frosk::runFrame(window, input, 1.0 / 60.0);
        }
        if (end == End::quitToTitle)
            input.tap(GLFW_KEY_ENTER);
        if (end == End::lost)
            frosk::run->timeLeft = -1.0;
        const bool goesOn = frosk::runFrame(window, input, 1.0 / 60.0);
        glfwSetWindowShouldClose(window, GLFW_FALSE);
        EXPECT_EQ(goesOn, end == End::quitToTitle || end == End::lost);
        ASSERT_EQ(frosk::highScoreTable().size(), 1u);
        const frosk::playerdata::ScoreEntry entry = frosk::highScoreTable()[0];
        EXPECT_EQ(glm::ivec2(entry.score, entry.level), glm::ivec2(700, 2));
        EXPECT_EQ(entry.name, frosk::accountName());
        EXPECT_EQ(frosk::scoreSaveFailed(), end == End::lost);
        if (end != End::lost)
            continue;
        // The name filled in, one letter erased, two typed, Enter.
        input.releaseAll();
        frosk::runFrame(window, input, 1.0 / 60.0);
        input.tap(GLFW_KEY_BACKSPACE);
        frosk::runFrame(window, input, 1.0 / 60.0);
        input.type("Zo");
        input.tap(GLFW_KEY_ENTER);
        frosk::runFrame(window, input, 1.0 / 60.0);
        const std::string typed = frosk::accountName().substr(0, frosk::accountName().size() - 1) + "Zo";
        EXPECT_EQ(frosk::highScoreTable().at(0).name, typed.substr(0, 16));
        EXPECT_EQ(frosk::highScoreTable().size(), 1u) << "the entry renamed, not a second one";
        EXPECT_EQ(where(), "game over");
    }
}
