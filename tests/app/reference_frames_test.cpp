// The key frames a player sees, held against pictures a person approved
// (tests/reference): the title, each layout at its start, the win and loss messages, a
// throw from wind-up to burst, the glow, a paused frame, the debug keys' views,
// a wide window, the screenshot message, a new high score being named, the
// high-score table; and F12's file.
#include "support/game_world.h"

#include "app/game.h"
#include "app/scores.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "effects/bloom.h"
#include "particlesystem/particle_system.h"
#include "scene/cake.h"
#include "scene/flight.h"
#include "support/offscreen.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 800;
    int height = 600;
    std::vector<unsigned char> rgba;
};

// The game's own loop on the test window, with the player's input scripted.
struct Play {
    GLFWwindow* window;
    frosk::controls::ScriptedInput& input;

    // Passes of the loop; the picture of the last, as the window shows it.
    Picture frames(int count)
    {
        Picture picture{frosk::screen.width, frosk::screen.height, {}};
        frosk::FrameHooks hooks;
        hooks.beforeSwap = [&picture] { picture.rgba = testsupport::readPixels(0, 0, picture.width, picture.height); };
        for (int i = 0; i < count; ++i)
            frosk::runFrame(window, input, 1.0 / 60.0, hooks);
        return picture;
    }
    // Each key tapped between two frames, then the picture of the next.
    Picture afterTaps(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            input.tap(key);
            frames(1);
        }
        return frames(1);
    }
    // A cake thrown a little upwards after half a second's charge.
    void throwUp()
    {
        input.moveCursor({0.0, -60.0});
        input.press(GLFW_MOUSE_BUTTON_LEFT);
        frames(30);
        input.release(GLFW_MOUSE_BUTTON_LEFT);
    }
};

struct KeyFrame {
    std::string name;
    // What happens after the first half second of level 1, up to the picture.
    std::function<Picture(Play&)> play;
};

void PrintTo(const KeyFrame& keyFrame, std::ostream* out)
{
    *out << keyFrame.name;
}

// Five runs in the player's own file, and runs ending at a fixed time.
void keepFiveScores()
{
    const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "crumbrise" / "highscores";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "crumbrise high scores 1\n"
                           "3100\t4\t2026-12-01 20:15:00\tMira\n2600\t3\t2026-12-02 18:40:12\tJonas K.\n"
                           "1500\t2\t2026-12-05 09:03:55\tMira\n900\t1\t2026-12-07 21:30:00\tsam\n"
                           "100\t1\t2026-12-11 07:45:09\tA very long name\n";
    frosk::keepHighScoresIn(file);
    setenv("TZ", "UTC", 1);
    tzset();
    frosk::scoreClock = [] { return std::time_t(1797109200); };
}

Picture glowPicture()
{
    const frosk::effects::RenderTarget& glow = frosk::bloom->glow;
    Picture picture{glow.width, glow.height, std::vector<unsigned char>(static_cast<std::size_t>(glow.width) * glow.height * 4)};
    glBindTexture(GL_TEXTURE_2D, glow.colorTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return picture;
}

const KeyFrame keyFrames[] = {
    {"level1_start", [](Play& play) { return play.frames(1); }},
    {"level2_start",
     [](Play& play) {
         frosk::run->state.targetsLeft = 0;
         play.frames(1);
         return play.frames(30);
     }},
    {"win_message",
     [](Play& play) {
         frosk::run->state.targetsLeft = 0;
         return play.frames(1);
     }},
    {"game_over",
     [](Play& play) {
         frosk::run->state.score = 300;
         frosk::run->timeLeft = -1.0;
         return play.frames(1);
     }},
    {"winding_up",
     [](Play& play) {
         play.input.press(GLFW_MOUSE_BUTTON_LEFT);
         return play.frames(5);
     }},
    {"cake_in_flight",
     [](Play& play) {
         play.throwUp();
         return play.frames(6);
     }},
    {"throw_and_burst",
     [](Play& play) {
         play.throwUp();
         play.frames(14);
         if (frosk::thrownCakes.size() == 1)
             frosk::scene::burstCake(static_cast<std::uint32_t>(frosk::thrownCakes.front()->id));
         return play.frames(12);
     }},
    {"glow",
     [](Play& play) {
         play.frames(1);
         return glowPicture();
     }},
    // A lost game's score ranks: the name filled in is erased and another typed.
    {"game_over_new_high_score",
     [](Play& play) {
         keepFiveScores();
         frosk::run->state.score = 2000;
         frosk::run->state.level = 3;
         frosk::run->timeLeft = -1.0;
         play.frames(1);
         for (std::size_t i = 0; i < frosk::accountName().size(); ++i)
             play.afterTaps({GLFW_KEY_BACKSPACE});
         play.input.type("Ann");
         return play.frames(1);
     }},
    {"best_score_in_hud",
     [](Play& play) {
         keepFiveScores();
         return play.frames(1);
     }},
    {"high_scores",
     [](Play& play) {
         keepFiveScores();
         frosk::goTo(play.window, frosk::Place::title);
         return play.afterTaps({GLFW_KEY_DOWN, GLFW_KEY_ENTER});
     }},
    {"title",
     [](Play& play) {
         frosk::goTo(play.window, frosk::Place::title);
         return play.frames(2);
     }},
    {"paused",
     [](Play& play) {
         play.input.setFocused(false);
         return play.frames(2);
     }},
    // The debug keys, each tapped once.
    {"wireframe", [](Play& play) { return play.afterTaps({GLFW_KEY_F3}); }},
    {"physics_debug_view", [](Play& play) { return play.afterTaps({GLFW_KEY_F6}); }},
    {"no_blending", [](Play& play) { return play.afterTaps({GLFW_KEY_F9}); }},
    {"nearest_unmipmapped_textures", [](Play& play) { return play.afterTaps({GLFW_KEY_F4, GLFW_KEY_F5}); }},
    {"screenshot_message", [](Play& play) { return play.afterTaps({GLFW_KEY_F12}); }},
    // A screenshot taken while the message shows has no message.
    {"screenshot_during_message",
     [](Play& play) {
         play.afterTaps({GLFW_KEY_F12});
         play.input.tap(GLFW_KEY_F12);
         return play.frames(1);
     }},
    // Drawn into the test window's lower left corner as into a window that size.
    // Nothing moves, and the targets the pause kept the world in are new.
    {"resized_while_paused",
     [](Play& play) {
         play.input.setFocused(false);
         play.frames(2);
         frosk::resizeDrawable(800, 300, 800, 300);
         return play.frames(1);
     }},
    {"wide_window",
     [](Play& play) {
         frosk::resizeDrawable(800, 300, 800, 300);
         return play.frames(2);
     }},
};

} // namespace

class KeyFrames : public GameWorld, public ::testing::WithParamInterface<KeyFrame> {
protected:
    void SetUp() override
    {
        // The same splash in every run, so that its picture can be approved.
        frosk::particlesystem::ParticleSystem::seedSource = [] { return 20261213u; };
        GameWorld::SetUp();
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        frosk::particlesystem::ParticleSystem::seedSource = randomSeed;
    }

    std::uint32_t (*randomSeed)() = frosk::particlesystem::ParticleSystem::seedSource;
};

TEST_P(KeyFrames, LookAsApproved)
{
    Play play{window, input};
    play.frames(30);
    const Picture picture = GetParam().play(play);
    ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
    testsupport::writePng(testsupport::screenshotPath("key_" + GetParam().name), picture.width, picture.height,
                          picture.rgba);
    testsupport::expectLooksApproved(GetParam().name, picture.width, picture.height, picture.rgba);
}

INSTANTIATE_TEST_SUITE_P(, KeyFrames, ::testing::ValuesIn(keyFrames),
                         [](const auto& info) { return info.param.name; });

// F12 keeps the frame as the window shows it (upright, opaque, HUD and all) in
// the player's data folder.
TEST_F(GameWorld, AScreenshotIsTheFrameAsShown)
{
    Play play{window, input};
    play.frames(2);
    input.tap(GLFW_KEY_F12);
    Picture shown = play.frames(1);
    for (std::size_t alpha = 3; alpha < shown.rgba.size(); alpha += 4)
        shown.rgba[alpha] = 255;
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "crumbrise" / "screenshots";
    const std::filesystem::directory_iterator file(folder);
    ASSERT_NE(file, std::filesystem::directory_iterator());
    Picture saved;
    ASSERT_TRUE(testsupport::readPng(file->path().string(), saved.width, saved.height, saved.rgba));
    EXPECT_EQ(testsupport::differingBytes(saved.rgba, shown.rgba), 0u) << file->path();
}
