// Without the focus nothing moves, the music and the picture ("PAUSED" over it) stand still and
// Escape or close still end the game; with the focus back everything goes on where it stood.
#include "support/game_world.h"

#include "app/game.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "levels/level.h"
#include "particlesystem/particle_system.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"
#include "scene/hand.h"
#include "scene/target.h"
#include "sound/sound.h"
#include "support/offscreen.h"

#include <AL/al.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr double frameTime = 1.0 / 60.0;

float musicSeconds()
{
    ALfloat seconds = -1.0f;
    alGetSourcef(frosk::level->sound->sources[0], AL_SEC_OFFSET, &seconds);
    return seconds;
}

// Everything of the world that moves by itself, and where the player looks.
struct Moving {
    double timeLeft;
    glm::vec3 cakeInFlight;
    float burstAge;
    glm::mat4 hand;
    std::vector<glm::mat4> targets;
    glm::vec2 view;
};
Moving now()
{
    Moving moving{*frosk::timeLeft, frosk::physics->position(frosk::thrownCakes.front()->actor),
                  frosk::particleSystems.front()->time, frosk::hand->modelMatrix, {},
                  {frosk::controller->horizontalAngle, frosk::controller->verticalAngle}};
    for (const frosk::scene::Target* target : frosk::level->targets)
        moving.targets.push_back(target->modelMatrix);
    return moving;
}

// Pixels that differ between two 800x600 pictures, inside the middle (where
// "PAUSED" shows) and outside it.
glm::ivec2 differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    glm::ivec2 insideOutside(0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * 800 + x) * 4);
            const bool middle = x > 250 && x < 550 && y > 250 && y < 350;
            (middle ? insideOutside.x : insideOutside.y) += !std::equal(&a[i], &a[i] + 3, &b[i]);
        }
    return insideOutside;
}

} // namespace

class Pause : public GameWorld {
protected:
    // One pass of the game's loop; the picture it shows, when asked for.
    bool loop(std::vector<unsigned char>* picture = nullptr)
    {
        frosk::FrameHooks hooks;
        if (picture != nullptr)
            hooks.beforeSwap = [picture] { *picture = testsupport::readPixels(0, 0, 800, 600); };
        return frosk::runFrame(window, input, frameTime, hooks);
    }
};

TEST_F(Pause, WithoutTheFocusNothingMovesAndWithItEverythingGoesOnWhereItStood)
{
    // A cake in flight, a burst, the hand winding up again and the targets moving.
    addGround(-2.0f);
    settle();
    input.moveCursor({0.0, -200.0});
    input.press(GLFW_MOUSE_BUTTON_LEFT);
    frames(20);
    input.release(GLFW_MOUSE_BUTTON_LEFT);
    frames(3);
    const glm::vec3 ahead = frosk::controller->position + 4.0f * frosk::controller->direction();
    frosk::particleSystems.push_back(
        new frosk::particlesystem::ParticleSystem(ahead, 2, frosk::particleUpdateShader, frosk::particleDrawShader));
    std::vector<unsigned char> playing, pausing, paused, resumed;
    loop(&playing);
    ASSERT_EQ(frosk::thrownCakes.size(), 1u);
    const Moving before = now();
    ASSERT_GE(musicSeconds(), 0.0f) << "the level's music plays";

    input.setFocused(false);
    EXPECT_TRUE(loop(&pausing));
    for (int i = 0; i < 4; ++i) {
        // The mouse wanders where the game cannot see it; frames keep coming.
        input.moveCursor({37.0, -11.0});
        EXPECT_TRUE(loop(&paused));
    }
    EXPECT_TRUE(frosk::paused);
    testsupport::writePng(testsupport::screenshotPath("frame_paused"), 800, 600, paused);
    const float musicPaused = musicSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Moving still = now();
    EXPECT_EQ(still.timeLeft, before.timeLeft) << "the level clock";
    EXPECT_EQ(still.cakeInFlight, before.cakeInFlight) << "the cake in flight";
    EXPECT_EQ(still.burstAge, before.burstAge) << "the burst";
    EXPECT_EQ(still.hand, before.hand) << "the hand";
    EXPECT_EQ(still.targets, before.targets) << "the targets";
    EXPECT_EQ(still.view, before.view) << "the view";
    EXPECT_EQ(musicSeconds(), musicPaused) << "the music stands still";
    EXPECT_EQ(differing(pausing, paused), glm::ivec2(0)) << "the paused frames show the same picture";
    const glm::ivec2 overPlaying = differing(playing, paused);
    EXPECT_EQ(overPlaying.y, 0) << "the picture stays as the pause found it";
    EXPECT_GT(overPlaying.x, 500) << "with PAUSED written over the middle";

    input.setFocused(true);
    EXPECT_TRUE(loop(&resumed));
    EXPECT_FALSE(frosk::paused);
    const Moving after = now();
    EXPECT_NEAR(after.timeLeft, before.timeLeft - 1000.0 * frameTime, 1e-9) << "one frame long";
    EXPECT_EQ(after.view, before.view) << "no turn from the mouse moved during the pause";
    EXPECT_NE(after.cakeInFlight, before.cakeInFlight) << "the cake flies on";
    EXPECT_GT(after.burstAge, before.burstAge) << "the burst goes on";
    EXPECT_GT(differing(resumed, paused).x, 500) << "the word goes with the pause";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(musicSeconds(), musicPaused + 0.1f) << "the music goes on";
}

TEST_F(Pause, EscapeOrClosingTheWindowStillEndTheGame)
{
    input.setFocused(false);
    EXPECT_TRUE(loop());
    input.tap(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(loop()) << "Escape";
    EXPECT_TRUE(loop());
    glfwSetWindowShouldClose(window, GLFW_TRUE);
    EXPECT_FALSE(loop()) << "the window closed";
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}
