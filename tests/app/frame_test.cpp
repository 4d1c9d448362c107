// The game's own frame: the hand, a cake in flight and a burst show; bursts are
// retired with their GL objects; a window beyond the game's size is cleared.
#include "support/game_world.h"

#include "app/config.h"
#include "app/game.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "particlesystem/particle_system.h"
#include "scene/cake.h"
#include "support/offscreen.h"

#include <GLFW/glfw3.h>

#include <vector>

class Frame : public GameWorld {
protected:
    // The scene's picture after one drawn frame; how many of its pixels are not dark.
    int colouredAfterAFrame(const std::string& screenshot)
    {
        frame(1.0 / 60.0, true);
        const std::vector<unsigned char> rgba = scenePicture();
        testsupport::writePng(testsupport::screenshotPath(screenshot), 800, 600, rgba);
        int count = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i] + rgba[i + 1] + rgba[i + 2] > 30;
        return count;
    }
};

TEST_F(Frame, TheHandWithItsCakeAndThenACakeInFlightAndABurstShow)
{
    addGround(-2.0f);
    settle();
    EXPECT_GT(colouredAfterAFrame("frame_hand_at_rest"), 5000) << "the hand and the cake in it";
    input.moveCursor({0.0, -30.0});
    input.press(GLFW_MOUSE_BUTTON_LEFT);
    frames(40);
    input.release(GLFW_MOUSE_BUTTON_LEFT);
    frames(12);
    ASSERT_EQ(frosk::thrownCakes.size(), 1u);
    EXPECT_FALSE(frosk::cake->visible) << "the held cake is gone from the hand";
    const glm::vec3 ahead = frosk::controller->position + 4.0f * frosk::controller->direction();
    frosk::particleSystems.push_back(
        new frosk::particlesystem::ParticleSystem(ahead, 2, frosk::particleUpdateShader, frosk::particleDrawShader));
    frames(8);
    EXPECT_GT(colouredAfterAFrame("frame_cake_in_flight"), 3000);
    EXPECT_EQ(testsupport::glErrors(), "");
}

TEST_F(Frame, RetiresABurstOnceItIsOlderThanOneAndAHalfSeconds)
{
    auto* burst = new frosk::particlesystem::ParticleSystem(glm::vec3(0.0f, 1.0f, 2.0f), 4, frosk::particleUpdateShader,
                                                           frosk::particleDrawShader);
    auto& systems = frosk::particleSystems;
    systems.push_back(burst);
    const GLuint buffers[2] = {burst->particleBuffers[0], burst->particleBuffers[1]};
    const GLuint arrays[4] = {burst->updateVAO[0], burst->updateVAO[1], burst->drawVAO[0], burst->drawVAO[1]};
    const GLuint texture = burst->texture, feedback = burst->transformFeedback;
    frames(91);
    ASSERT_EQ(systems.size(), 1u) << "updated on the 91st frame";
    EXPECT_GT(burst->time, 1.5f);
    frame();
    EXPECT_TRUE(systems.empty()) << "retired at the next check";
    for (GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    for (GLuint array : arrays)
        EXPECT_FALSE(glIsVertexArray(array));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsTransformFeedback(feedback));
}

// The composite covers the configured size of the 800x600 window: what a
// frame shows is the scene, whatever the window held before, and what the
// window has beyond it (a full-screen mode larger than asked for) is cleared.
TEST_F(Frame, WhateverTheWindowHeldBeforeNeverShows)
{
    for (const int width : {800, 640}) {
        SCOPED_TRACE(width);
        frosk::Config settings("config.conf");
        settings.width = width;
        settings.height = width * 3 / 4;
        frosk::shutdown();
        frosk::initialize(window, input, settings);
        std::vector<unsigned char> shown[2];
        for (int i = 0; i < 2; ++i) {
            frosk::FrameHooks hooks;
            hooks.beforeSwap = [&shown, i] { shown[i] = testsupport::readPixels(0, 0, 800, 600); };
            // The window filled red, then green; the game's clear colour left as it was.
            GLfloat gameColour[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, gameColour);
            glClearColor(static_cast<float>(1 - i), static_cast<float>(i), 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(gameColour[0], gameColour[1], gameColour[2], gameColour[3]);
            ASSERT_TRUE(frosk::runFrame(window, input, width == 800 ? 0.0 : 1.0 / 60.0, hooks));
        }
        const auto at = [&shown](int x, int y) {
            const unsigned char* p = &shown[1][4 * static_cast<std::size_t>(y * 800 + x)];
            return glm::u8vec4(p[0], p[1], p[2], p[3]);
        };
        if (width == 800) {
            EXPECT_EQ(testsupport::differingBytes(shown[0], shown[1]), 0u);
        } else {
            int green = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    green += at(x, y) == glm::u8vec4(0, 255, 0, 255);
            EXPECT_EQ(green, 0);
            EXPECT_EQ(at(700, 300), glm::u8vec4(0, 0, 0, 255)) << "beside the picture";
            EXPECT_EQ(at(300, 550), glm::u8vec4(0, 0, 0, 255)) << "above it";
        }
        EXPECT_EQ(testsupport::glErrors(), "");
    }
}
