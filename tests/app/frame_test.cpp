// The game's own frame: bursts are retired with their GL objects, and a window
// beyond the game's size never shows what it held before.
#include "support/game_world.h"

#include "app/config.h"
#include "app/game.h"
#include "common/globals.h"
#include "particlesystem/particle_system.h"
#include "support/offscreen.h"

#include <vector>

class Frame : public GameWorld {};

TEST_F(Frame, RetiresABurstOnceItIsOlderThanOneAndAHalfSeconds)
{
    auto* burst = new frosk::particlesystem::ParticleSystem(glm::vec3(0.0f, 1.0f, 2.0f), 4, frosk::particleUpdateShader,
                                                           frosk::particleDrawShader);
    frosk::particleSystems.push_back(burst);
    const GLuint buffer = burst->particleBuffers[1], array = burst->drawVAO[1], texture = burst->texture;
    frames(91);
    ASSERT_EQ(frosk::particleSystems.size(), 1u) << "updated on the 91st frame, at 1.52 s";
    frame();
    EXPECT_TRUE(frosk::particleSystems.empty()) << "retired at the next check";
    EXPECT_FALSE(glIsBuffer(buffer) || glIsVertexArray(array) || glIsTexture(texture));
}

// The composite covers the configured 640x480 of the 800x600 window, and the
// rest (a full-screen mode larger than asked for) is cleared: no pixel shows
// the green the window held before the frame.
TEST_F(Frame, WhateverTheWindowHeldBeforeNeverShows)
{
    frosk::Config settings("config.conf");
    settings.width = 640;
    settings.height = 480;
    frosk::shutdown();
    frosk::initialize(window, input, settings);
    std::vector<unsigned char> shown;
    frosk::FrameHooks hooks;
    hooks.beforeSwap = [&shown] { shown = testsupport::readPixels(0, 0, 800, 600); };
    GLfloat gameColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, gameColour);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(gameColour[0], gameColour[1], gameColour[2], gameColour[3]);
    ASSERT_TRUE(frosk::runFrame(window, input, 1.0 / 60.0, hooks));
    int green = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4)
        green += shown[i] == 0 && shown[i + 1] == 255 && shown[i + 2] == 0;
    EXPECT_EQ(green, 0);
    EXPECT_EQ(testsupport::glErrors(), "");
}
