// The player in the running game, from scripted keys, buttons, cursor and pads:
// looking, walking, flying, the display toggles (once per press or tap), throwing.
#include "support/game_world.h"

#include "app/config.h"
#include "app/game.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"
#include "scene/hand.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/constants.hpp>

using frosk::controller;
using frosk::thrownCakes;

class Player : public GameWorld {
protected:
    // Held for `count` frames, then let go before one more.
    void hold(int keyOrButton, int count)
    {
        input.press(keyOrButton);
        frames(count);
        input.release(keyOrButton);
        frame();
    }
    void tilt(int axis, float value)
    {
        pad.axes[axis] = value;
        input.setGamepad(pad);
    }
    void padButton(int button, bool down)
    {
        pad.buttons[button] = down ? GLFW_PRESS : GLFW_RELEASE;
        input.setGamepad(pad);
    }

    GLFWgamepadstate pad = frosk::controls::restingGamepad();
};

// The configuration's mouse settings, taken by the game at start-up.
TEST_F(Player, CursorTurnsTheCameraAsConfiguredWithinItsLimits)
{
    constexpr float pi = glm::pi<float>();
    frosk::Config settings("config.conf");
    settings.mouseSensitivity = 250;
    settings.invertMouse = true;
    frosk::shutdown();
    input.releaseAll();
    frosk::initialize(window, input, settings);
    frame();
    input.moveCursor({100.0, -40.0});
    frame();
    EXPECT_NEAR(controller->horizontalAngle, -1.25f, 1e-5f) << "100 px right at 250 % turns by -1.25 rad";
    EXPECT_NEAR(controller->verticalAngle, -0.5f, 1e-5f) << "40 px up at 250 % looks down by 0.5 rad";
    input.moveCursor({0.0, 1000.0});
    frame();
    EXPECT_FLOAT_EQ(controller->verticalAngle, pi / 2.0f) << "looking up stops straight up";
    input.moveCursor({0.0, -5000.0});
    frame();
    EXPECT_FLOAT_EQ(controller->verticalAngle, -pi / 4.0f) << "looking down stops at 45 degrees";
    // Yaw stays within [-pi, pi]: -1.25 + 5 wraps round.
    input.moveCursor({-400.0, 0.0});
    frame();
    EXPECT_NEAR(controller->horizontalAngle, 3.75f - 2.0f * pi, 1e-4f);
}

TEST_F(Player, WalksAlongTheViewAndSidewaysOnTheGroundAndFliesWithG)
{
    addGround(-2.0f);
    settle();
    const glm::vec3 start = controller->position;
    hold(GLFW_KEY_W, 60);
    EXPECT_NEAR(glm::length(controller->position - start - glm::vec3(0.0f, 0.0f, 3.0f)), 0.0f, 0.1f)
        << "3 units a second along +z, the start view, and kept on the ground";
    const glm::vec3 before = controller->position;
    hold(GLFW_KEY_D, 30);
    hold(GLFW_KEY_S, 30);
    EXPECT_NEAR(glm::length(controller->position - before - glm::vec3(-1.5f, 0.0f, -1.5f)), 0.0f, 0.1f)
        << "right of +z is -x, S walks back";

    // Flying and looking straight up it climbs at 3 a second, and hangs without W.
    input.moveCursor({0.0, -1000.0});
    input.tap(GLFW_KEY_G);
    frame();
    const float y = controller->position.y;
    hold(GLFW_KEY_W, 60);
    EXPECT_NEAR(controller->position.y - y, 3.0f, 0.1f);
    const float hanging = controller->position.y;
    frames(30);
    EXPECT_NEAR(controller->position.y, hanging, 1e-4f);
    input.tap(GLFW_KEY_G);
    frames(60);
    EXPECT_LT(controller->position.y, hanging - 2.5f) << "gravity again";
}

// Held for frames, tapped between two frames or tapped twice within one: each
// press toggles exactly once (every toggle key goes through the same latch).
TEST_F(Player, AToggleKeyTogglesOncePerPressOrTap)
{
    hold(GLFW_KEY_F2, 4);
    EXPECT_TRUE(controller->showFps) << "held";
    input.tap(GLFW_KEY_F2);
    frames(3);
    EXPECT_FALSE(controller->showFps) << "tapped";
    input.tap(GLFW_KEY_F2);
    input.tap(GLFW_KEY_F2);
    frame();
    EXPECT_TRUE(controller->showFps) << "tapped twice within a frame";
}

// F5 cycles the mipmaps, F4 the sampling; each shows its message for two
// seconds of frames no longer than the long-frame limit.
TEST_F(Player, FilterKeysCycleAndShowTheirMessage)
{
    EXPECT_FALSE(controller->messageTimer);
    for (int i = 0; i < 3; ++i) {
        hold(GLFW_KEY_F5, 1);
        EXPECT_NEAR(*controller->messageTimer, 2000.0 - 1000.0 / 60.0, 1e-6);
    }
    EXPECT_EQ(controller->textureFilter(), GL_LINEAR_MIPMAP_LINEAR) << "three presses of F5 come back round";
    input.tap(GLFW_KEY_F4);
    frame();
    EXPECT_EQ(controller->textureFilter(), GL_NEAREST_MIPMAP_LINEAR);
    frame(0.5);
    EXPECT_TRUE(controller->showTextureMessage()) << "a long frame does not count down the message";
    frames(120);
    EXPECT_FALSE(controller->showTextureMessage());
}

TEST_F(Player, ThrowHeldForOneSecondLeavesAtEighteenFromInFrontOfTheEye)
{
    input.moveCursor({-60.0, -40.0});
    frame();
    input.press(GLFW_MOUSE_BUTTON_LEFT);
    frames(61);
    const glm::vec3 eye = controller->position;
    const glm::vec3 dir = controller->direction();
    input.release(GLFW_MOUSE_BUTTON_LEFT);
    frame();
    ASSERT_EQ(thrownCakes.size(), 1u);
    const auto* thrown = thrownCakes.front()->actor;
    EXPECT_NEAR(glm::length(frosk::physics->position(thrown) - (eye + dir)), 0.0f, 1e-4f) << "one unit ahead";
    EXPECT_NEAR(glm::length(frosk::physics->linearVelocity(thrown) - 18.0f * dir), 0.0f, 1e-3f);
}

TEST_F(Player, AClickBetweenFramesThrowsTheShortestChargeAndTheNextWaitsForTheReload)
{
    input.tap(GLFW_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_TRUE(controller->charging) << "the click is seen in the next frame";
    frame();
    ASSERT_EQ(thrownCakes.size(), 1u);
    EXPECT_FLOAT_EQ(glm::length(frosk::physics->linearVelocity(thrownCakes.front()->actor)), 5.0f);
    // Held through the wind-up (about 0.57 s) and the reload (about 1.43 s).
    input.press(GLFW_MOUSE_BUTTON_LEFT);
    int count = 0;
    for (; !controller->charging && count < 200; ++count)
        frame();
    EXPECT_NEAR(count / 60.0, 2.0, 0.1) << "a charge starts on the frame the held cake is ready";
    EXPECT_TRUE(frosk::cake->visible);
}

// The last cake, thrown up and away: while it flies the game goes on, pressing
// on starts no charge, and past the play area it is gone with its body.
TEST_F(Player, TheLastCakeFarAwayIsGoneWithItsBodyAndOnlyThenTheGameIsLost)
{
    frosk::run->state.cakesLeft = 1;
    input.moveCursor({0.0, -80.0});
    frame();
    const std::size_t bodies = frosk::physics->bodyCount();
    hold(GLFW_MOUSE_BUTTON_LEFT, 120);
    ASSERT_EQ(thrownCakes.size(), 1u);
    EXPECT_EQ(frosk::run->state.status, frosk::GameState::inProcess) << "not while it flies";
    input.press(GLFW_MOUSE_BUTTON_LEFT);
    // About 31 units a second upwards and forwards: past 50 within two seconds.
    for (int i = 0; i < 240 && !thrownCakes.empty(); ++i) {
        frame();
        ASSERT_FALSE(controller->charging);
    }
    EXPECT_TRUE(thrownCakes.empty());
    EXPECT_EQ(frosk::physics->bodyCount(), bodies);
    EXPECT_EQ(frosk::run->state.cakesLeft, 0);
    EXPECT_EQ(frosk::run->state.status, frosk::GameState::lost);
}

// Each row holds the sticks for its frames from where the last left off: the
// left stick walks (along +z, the start view, like W), the right one looks at
// 2.5 rad/s, each beyond its dead zone and as fast as it is tilted past it.
TEST_F(Player, TheSticksWalkAndLookAsFarAsTheyAreTilted)
{
    addGround(-2.0f);
    settle();
    // The sticks' x and y, left then right; frames held; the walk and the turn (yaw, pitch) they give.
    const struct { const char* what; glm::vec4 sticks; int frames; glm::vec3 walked; glm::vec2 turned; } rows[] = {
        {"inside the dead zones nothing moves", {0.1f, 0.1f, 0.15f, -0.1f}, 30, {0, 0, 0}, {0, 0}},
        {"left pushed forward", {0, -1, 0, 0}, 60, {0, 0, 3}, {0, 0}},
        {"left half tilted right: half speed", {0.6f, 0, 0, 0}, 60, {-1.5f, 0, 0}, {0, 0}},
        {"right full right for half a second", {0, 0, 1, 0}, 30, {0, 0, 0}, {-1.25f, 0}},
        {"right pushed half way up looks up", {0, 0, 0, -0.6f}, 30, {0, 0, 0}, {0, 0.625f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int axes[] = {GLFW_GAMEPAD_AXIS_LEFT_X, GLFW_GAMEPAD_AXIS_LEFT_Y, GLFW_GAMEPAD_AXIS_RIGHT_X,
                            GLFW_GAMEPAD_AXIS_RIGHT_Y};
        for (int i = 0; i < 4; ++i)
            tilt(axes[i], row.sticks[i]);
        const glm::vec3 position = controller->position;
        const glm::vec2 view(controller->horizontalAngle, controller->verticalAngle);
        frames(row.frames);
        const float walkTolerance = row.walked == glm::vec3(0.0f) ? 1e-3f : 0.1f;
        EXPECT_NEAR(glm::length(controller->position - position - row.walked), 0.0f, walkTolerance);
        EXPECT_NEAR(glm::length(glm::vec2(controller->horizontalAngle, controller->verticalAngle) - view - row.turned),
                    0.0f, 1e-4f);
    }
    controller->lookSensitivity = 2.0f;
    controller->invertMouse = true;
    frames(15);
    EXPECT_NEAR(controller->verticalAngle, 0.0f, 1e-4f) << "inverted at 200 %: up looks down, twice as fast";
}

TEST_F(Player, TheTriggerOrAChargesAndThrowsYTogglesFlyingAndStartPauses)
{
    addGround(-2.0f);
    settle();
    tilt(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.8f);
    frames(30);
    EXPECT_TRUE(controller->charging) << "the right trigger held charges";
    tilt(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, -1.0f);
    frame();
    ASSERT_EQ(thrownCakes.size(), 1u) << "let go, it throws";
    EXPECT_GT(thrownCakes.front()->strength, frosk::controls::Controller::startStrength + 5.0f);
    frames(120);
    padButton(GLFW_GAMEPAD_BUTTON_A, true);
    frames(10);
    EXPECT_TRUE(controller->charging) << "so does A";
    padButton(GLFW_GAMEPAD_BUTTON_A, false);
    frame();
    EXPECT_EQ(thrownCakes.size(), 2u);

    padButton(GLFW_GAMEPAD_BUTTON_Y, true);
    frames(10);
    EXPECT_TRUE(controller->flying) << "Y held toggles flying once";

    EXPECT_TRUE(frosk::runFrame(window, input, 1.0 / 60.0));
    padButton(GLFW_GAMEPAD_BUTTON_START, true);
    EXPECT_TRUE(frosk::runFrame(window, input, 1.0 / 60.0));
    EXPECT_EQ(frosk::place, frosk::Place::paused) << "Start pauses, like P";
}

// Two pads at once, as GLFW reports them: either can play.
TEST(Pads, SeveralPadsPlayAsOne)
{
    using frosk::controls::combinedGamepads;
    EXPECT_EQ(combinedGamepads({}).axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER], -1.0f) << "no pad: at rest";
    GLFWgamepadstate idle = frosk::controls::restingGamepad();
    GLFWgamepadstate played = idle;
    played.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.8f;
    played.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.5f;
    played.buttons[GLFW_GAMEPAD_BUTTON_Y] = GLFW_PRESS;
    idle.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = 0.05f;
    using Pads = std::vector<GLFWgamepadstate>;
    for (const Pads& pads : {Pads{idle, played}, Pads{played, idle}}) {
        const GLFWgamepadstate both = combinedGamepads(pads);
        EXPECT_EQ(both.axes[GLFW_GAMEPAD_AXIS_LEFT_Y], -0.8f) << "the stick tilted furthest";
        EXPECT_EQ(both.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER], 0.5f) << "the trigger pulled furthest";
        EXPECT_EQ(both.buttons[GLFW_GAMEPAD_BUTTON_Y], GLFW_PRESS);
        EXPECT_EQ(both.buttons[GLFW_GAMEPAD_BUTTON_A], GLFW_RELEASE);
    }
}
