// Shutdown ends whatever initialize made, also mid-throw, so a game can start again in the
// same process, at the config's volumes; the window's swap interval follows CRUMBRISE_VSYNC.
#include "support/game_world.h"

#include "app/config.h"
#include "app/game.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "scene/cake.h"
#include "scene/flight.h"

#include <AL/al.h>
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

// Every swap interval this test program asks GLFW for, the game's included,
// is noted here on its way to GLFW.
std::vector<int> swapIntervals;

extern "C" void glfwSwapInterval(int interval)
{
    swapIntervals.push_back(interval);
    using SwapInterval = void (*)(int);
    static const auto glfws = reinterpret_cast<SwapInterval>(dlsym(RTLD_NEXT, "glfwSwapInterval"));
    glfws(interval);
}

namespace {

// GL objects of every kind the game makes, by name.
int glObjects()
{
    int count = 0;
    for (GLuint name = 1; name < 20000; ++name)
        count += (glIsBuffer(name) ? 1 : 0) + (glIsTexture(name) ? 1 : 0) + (glIsVertexArray(name) ? 1 : 0)
                 + (glIsFramebuffer(name) ? 1 : 0) + (glIsRenderbuffer(name) ? 1 : 0);
    return count;
}

} // namespace

class Startup : public GameWorld {
protected:
    // A game ended with a cake in the air and a splash still alive.
    void playAndEndMidThrow()
    {
        const frosk::scene::Cake& kind = *frosk::controller->cakeTemplates[0];
        frosk::scene::throwCake(*frosk::physics, kind, {0.0f, 8.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        frosk::scene::Cake* bursting =
            frosk::scene::throwCake(*frosk::physics, kind, {3.0f, 8.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        ASSERT_TRUE(frosk::scene::burstCake(static_cast<std::uint32_t>(bursting->id)));
        frame(1.0 / 60.0, true);
        ASSERT_EQ(frosk::thrownCakes.size(), 1u);
        ASSERT_EQ(frosk::particleSystems.size(), 1u);
        frosk::shutdown();
    }
};

TEST_F(Startup, ShutdownEndsEverythingInitializeMadeEvenMidThrow)
{
    playAndEndMidThrow();

    const void* const left[] = {frosk::config,     frosk::textRenderer,  frosk::physics,
                                frosk::eventCallback, frosk::bloom,  frosk::shadowMapping, frosk::toonShading,
                                frosk::controller, frosk::hand,      frosk::cake,          frosk::reticle,
                                frosk::sceneTarget, frosk::textShader, frosk::level,
                                frosk::gameRules};
    for (std::size_t i = 0; i < std::size(left); ++i)
        EXPECT_EQ(left[i], nullptr) << "global " << i << " of the list";
    EXPECT_TRUE(frosk::thrownCakes.empty() && frosk::particleSystems.empty() && frosk::actorsToRemove.empty());
    EXPECT_EQ(frosk::nextCakeId, 0);
    EXPECT_FALSE(frosk::run);

    // Images stay cached for the process once loaded, so count from the end
    // of the first game: a second one must leave exactly as much behind.
    const int afterFirstGame = glObjects();
    frosk::initialize(window, input, frosk::Config("config.conf"));
    playAndEndMidThrow();
    EXPECT_EQ(glObjects(), afterFirstGame);

    // The fixture ends the game it started, whose effects the config silenced.
    frosk::Config quiet("config.conf");
    quiet.soundVolume = 0;
    frosk::initialize(window, input, quiet);
    ALfloat gain = 1.0f;
    alGetSourcef(frosk::gameRules->sound.sources[frosk::GameRules::hitSlot], AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
}

// One picture per screen refresh, unless the environment says otherwise; the
// software renderer here does not wait for a refresh, so the call is what can
// be seen.
class WindowPacing : public testsupport::GlTest {};

TEST_F(WindowPacing, SwapIntervalOneUnlessCrumbriseVsyncIsZero)
{
    const char* before = std::getenv("CRUMBRISE_VSYNC");
    const std::string kept = before != nullptr ? before : "";
    const struct { const char* value; int interval; } cases[] = {{nullptr, 1}, {"1", 1}, {"yes", 1}, {"0", 0}};
    for (const auto& c : cases) {
        if (c.value != nullptr)
            setenv("CRUMBRISE_VSYNC", c.value, 1);
        else
            unsetenv("CRUMBRISE_VSYNC");
        swapIntervals.clear();
        std::string failure;
        GLFWwindow* opened = frosk::openWindow(frosk::Config("config.conf"), false, failure);
        ASSERT_NE(opened, nullptr) << failure;
        EXPECT_EQ(swapIntervals, std::vector<int>{c.interval}) << (c.value != nullptr ? c.value : "unset");
        glfwDestroyWindow(opened);
        glfwMakeContextCurrent(window);
    }
    if (before != nullptr)
        setenv("CRUMBRISE_VSYNC", kept.c_str(), 1);
    else
        unsetenv("CRUMBRISE_VSYNC");
}
