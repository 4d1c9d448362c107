// Without the focus nothing moves (clock, cake in flight, burst, hand, targets,
// view, music) and closing still ends the game; with it back and "Resume"
// chosen everything goes on.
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

#include <AL/al.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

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
    Moving moving{frosk::run->timeLeft, frosk::physics->position(frosk::thrownCakes.front()->actor),
                  frosk::particleSystems.front()->time, frosk::hand->modelMatrix, {},
                  {frosk::controller->horizontalAngle, frosk::controller->verticalAngle}};
    for (const frosk::scene::Target* target : frosk::level->targets)
        moving.targets.push_back(target->modelMatrix);
    return moving;
}

} // namespace

class Pause : public GameWorld {};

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
    const auto loop = [this] { return frosk::runFrame(window, input, 1.0 / 60.0); };
    loop();
    ASSERT_EQ(frosk::thrownCakes.size(), 1u);
    const Moving before = now();

    input.setFocused(false);
    for (int i = 0; i < 5; ++i) {
        // The mouse wanders where the game cannot see it; frames keep coming.
        input.moveCursor({37.0, -11.0});
        EXPECT_TRUE(loop());
    }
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

    // With the focus back the pause menu stays until the player resumes.
    input.setFocused(true);
    EXPECT_TRUE(loop());
    EXPECT_EQ(now().timeLeft, before.timeLeft) << "still paused";
    input.tap(GLFW_KEY_ENTER);
    EXPECT_TRUE(loop());
    EXPECT_TRUE(loop());
    const Moving after = now();
    EXPECT_NEAR(after.timeLeft, before.timeLeft - 1000.0 / 60.0, 1e-9) << "one frame long";
    EXPECT_EQ(after.view, before.view) << "no turn from the mouse moved during the pause";
    EXPECT_NE(after.cakeInFlight, before.cakeInFlight) << "the cake flies on";
    EXPECT_GT(after.burstAge, before.burstAge) << "the burst goes on";
    // The silent device mixes on a thread of its own, late on a loaded machine.
    for (int wait = 0; wait < 500 && musicSeconds() <= musicPaused + 0.1f; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(musicSeconds(), musicPaused + 0.1f) << "the music goes on";

    // Paused, closing the window still ends the game (Escape: the binary's focus test).
    input.setFocused(false);
    EXPECT_TRUE(loop());
    glfwSetWindowShouldClose(window, GLFW_TRUE);
    EXPECT_FALSE(loop()) << "the window closed";
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}
