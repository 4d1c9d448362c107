#include "app/game.h"

#include "app/command_line.h"
#include "app/config.h"
#include "app/hud.h"
#include "app/scores.h"
#include "app/settings.h"
#include "app/text_renderer.h"
#include "common/camera.h"
#include "common/console.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "controls/input.h"
#include "effects/bloom.h"
#include "effects/render_pass.h"
#include "effects/shadow_mapping.h"
#include "effects/toon_shading.h"
#include "levels/level.h"
#include "levels/level_cycle.h"
#include "particlesystem/particle_system.h"
#include "physicsengine/physics.h"
#include "playerdata/player_files.h"
#include "physicsengine/px_callback.h"
#include "scene/cake.h"
#include "scene/flight.h"
#include "scene/hand.h"
#include "shader/names.h"
#include "shader/shader.h"

#include <AL/alut.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <chrono>
#include <iostream>
#include <thread>

namespace frosk {

namespace {

// Every program in start-up order; shut-down destroys them in the same order.
Shader** const programs[] = {
    &textureShader, &basicShader, &hudShader, &skyShader, &shadowDepthShader,
    &shadowCubeShader, &shadowMaterialShader, &shadowTextureShader, &silhouetteShader,
    &toonMaterialShader, &toonTextureShader, &particleUpdateShader, &particleDrawShader,
    &bloomShader, &bloomCoverShader, &compositeShader, &glowOntoWorldShader, &blurHorizontalShader,
    &blurVerticalShader, &textShader};

void createPrograms()
{
    textureShader = new Shader("Shader/texture.vert", "Shader/texture.frag");
    basicShader = new Shader("Shader/vertex.vert", "Shader/fragment.frag");
    hudShader = new Shader("Shader/2d.vert", "Shader/2d.frag");
    skyShader = new Shader("Shader/heaven.vert", "Shader/heaven.frag");
    shadowDepthShader = new Shader("Shader/sm_shader_pass1.vert", "Shader/sm_shader_pass1.frag");
    shadowCubeShader = new Shader("Shader/sm_cube_shader_pass2.vert", "Shader/sm_cube_shader_pass2.frag");
    shadowMaterialShader = new Shader("Shader/sm_material_shader_pass2.vert", "Shader/sm_material_shader_pass2.frag");
    shadowTextureShader = new Shader("Shader/sm_texture_shader_pass2.vert", "Shader/sm_texture_shader_pass2.frag");
    silhouetteShader = new Shader("Shader/toon_silhouette.vert", "Shader/toon_silhouette.frag");
    toonMaterialShader = new Shader("Shader/toon_material_shader.vert", "Shader/toon_material_shader.frag");
    toonTextureShader = new Shader("Shader/toon_texture_shader.vert", "Shader/toon_texture_shader.frag");
    particleUpdateShader = new Shader("Shader/particle_update.vert", "Shader/particle_update.geo", true);
    particleDrawShader = new Shader("Shader/particle_draw.vert", "Shader/particle_draw.geo", "Shader/particle_draw.frag");
    bloomShader = new Shader("Shader/bloom.vert", "Shader/bloom.frag");
    bloomCoverShader = new Shader("Shader/bloom.vert", "Shader/bloomcover.frag");
    compositeShader = new Shader("Shader/drawframebuffer.vert", "Shader/drawframebuffer.frag");
    glowOntoWorldShader = new Shader("Shader/drawframebuffer.vert", "Shader/glow_onto_world.frag");
    blurHorizontalShader = new Shader("Shader/gaussianblur.vert", "Shader/gaussianblur1.frag");
    blurVerticalShader = new Shader("Shader/gaussianblur.vert", "Shader/gaussianblur2.frag");
    textShader = new Shader("Shader/text_render.vert", "Shader/text_render.frag");
}

void setMatrix(const Shader* program, const char* name, const glm::mat4& matrix)
{
    glUseProgram(program->programHandle);
    glUniformMatrix4fv(glGetUniformLocation(program->programHandle, name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// Every uniform that depends on the screen's size.
void uploadScreenUniforms()
{
    setMatrix(textureShader, uniform::projectionMatrix, projectionMatrix);
    setMatrix(basicShader, uniform::projectionMatrix, projectionMatrix);
    setMatrix(hudShader, uniform::orthogonalMatrix, screenMatrix);
    setMatrix(textShader, uniform::orthogonalMatrix, screenMatrix);
    setMatrix(skyShader, uniform::projectionMatrix, projectionMatrix);
    setMatrix(bloomShader, uniform::projectionMatrix, projectionMatrix);
    setMatrix(bloomCoverShader, uniform::projectionMatrix, projectionMatrix);

    // One texel of the half-size glow target in each direction.
    glUseProgram(blurHorizontalShader->programHandle);
    glUniform1f(glGetUniformLocation(blurHorizontalShader->programHandle, uniform::blurSize),
                1.0f / static_cast<float>(bloom->halfWidth));
    glUseProgram(blurVerticalShader->programHandle);
    glUniform1f(glGetUniformLocation(blurVerticalShader->programHandle, uniform::blurSize),
                1.0f / static_cast<float>(bloom->halfHeight));
}

void destroyPrograms()
{
    for (auto program = std::rbegin(programs); program != std::rend(programs); ++program) {
        delete **program;
        **program = nullptr;
    }
}

// The GL state the frame loop starts from: blending on (F9 turns it off) and
// the clear colour; the viewport follows the screen.
void setLoopGlState()
{
    effects::useRestingBlendFunction();
    glEnable(GL_BLEND);
    glClearColor(0.25f, 0.35f, 0.45f, 1.0f);
}

// Says which GL errors `step` left behind, one line each.
void reportGlErrors(const char* step)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        std::cout << "OpenGL error 0x" << std::hex << error << std::dec << " after " << step << std::endl;
}

template <typename T>
void destroy(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

// The physics debug view's GL objects, released while the context still exists.
void releasePhysicsDebugView();

levels::LevelResources levelResources()
{
    return {textureShader,      basicShader,       bloomShader,   bloomCoverShader, skyShader, shadowMaterialShader,
            toonMaterialShader, toonTextureShader, shadowMapping, toonShading,      physics};
}

void initialize(GLFWwindow* window, controls::InputSource& input, const Config& settings)
{
    config = new Config(settings);
    glfwSetWindowTitle(window, "Crumbrise");
    glEnable(GL_DEPTH_TEST);

    createPrograms();
    textRenderer = new TextRenderer(textShader);
    physics = new physicsengine::Physics();
    gameRules = new GameRules();
    eventCallback = new physicsengine::pxCallback(*physics, *gameRules);
    physics->setSimulationEventCallback(eventCallback);
    bloom = new effects::Bloom(bloomShader, compositeShader, blurHorizontalShader, blurVerticalShader);
    shadowMapping = new effects::ShadowMapping(shadowDepthShader);
    toonShading = new effects::ToonShading(silhouetteShader);
    controller = new controls::Controller(input, glm::vec3(0.0f, 0.0f, -2.0f), glm::vec3(0.0f), physics);
    // A game started in play has its run from the start; the title has none.
    if (place == Place::playing)
        run.emplace();
    level = levels::buildLevel(1, levelResources());
    applySettings();
    hand = new scene::Hand(toonTextureShader, bloomCoverShader, shadowMapping, toonShading, glm::mat4(1.0f));
    cake = new scene::Cake(toonTextureShader, bloomCoverShader, 5, shadowMapping, toonShading, glm::mat4(1.0f));

    createHudImages();
    // Sized with everything else that follows the window.
    sceneTarget = new effects::RenderTarget(1, 1, GL_RGBA, false);
    setLoopGlState();
    watchWindow(window);
    // The high scores are the player's file's once runGame says so.
    keepHighScoresIn(std::nullopt);
    // The title shows the landscape from where play will start.
    controller->placeView();
    // A game started in play hears its level at once; the title is silent.
    if (place == Place::playing)
        level->startMusic();
}

void resizeDrawable(int width, int height, int windowWidth, int windowHeight)
{
    // A minimised window may have no pixels; nothing is drawn until it has.
    if (width <= 0 || height <= 0)
        return;
    screen = Screen{width, height, windowWidth, windowHeight};
    projectionMatrix = Camera::perspective(width, height);
    shadowMapping->camera.projection = projectionMatrix;
    toonShading->camera.projection = projectionMatrix;
    const HudCanvas canvas(width, height);
    screenMatrix = glm::ortho(0.0f, static_cast<float>(canvas.width), static_cast<float>(canvas.height), 0.0f,
                              -1.0f, 1.0f);
    placeHudImages(canvas.width, canvas.height);
    bloom->resize(width, height);
    sceneTarget->resize(width, height);
    forgetWorldPicture();
    uploadScreenUniforms();
    glViewport(0, 0, width, height);
    // In play the cursor rests in the middle of the window, wherever that is
    // now; over a menu it is the player's.
    if (place == Place::playing)
        controller->forgetCursorMotion();
    reportGlErrors("resizing the picture");
}

void shutdown()
{
    // What lives for a throw goes first: cakes in flight take their bodies
    // out of the world, bursts release their GL objects.
    scene::endFlights();
    releasePhysicsDebugView();

    destroy(sceneTarget);
    destroyHudImages();
    destroy(cake);
    destroy(hand);
    destroy(level);
    destroy(controller);
    destroy(toonShading);
    destroy(shadowMapping);
    destroy(bloom);
    physics->setSimulationEventCallback(nullptr);
    destroy(eventCallback);
    destroy(gameRules);
    destroy(physics);
    run.reset();
    destroy(textRenderer);
    destroyPrograms();
    // Every sound bank has released its sources by now.
    alutExit();
    destroy(config);
    screen = Screen();
    nextCakeId = 0;
    place = Place::playing;
}

int runGame(int argc, char** argv)
{
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (commandLine.action != CommandLine::Action::play)
        return answerWithoutPlaying(commandLine);
    const std::string configFile = configFileName();
    Config settings(configFile);
    applyCommandLine(commandLine, settings);

    if (!glfwInit()) {
        std::cerr << "GLFW Initialization failed" << std::endl;
        fatalExit(-1);
    }
    std::string failure;
    GLFWwindow* window = openWindow(settings, true, failure);
    if (window == nullptr) {
        std::cout << failure << std::endl;
        fatalExit(-1);
    }

    controls::GlfwInput input(window);
    // The game opens on the title, its level silent until play.
    place = Place::title;
    initialize(window, input, settings);
    const std::optional<std::filesystem::path> data = playerdata::dataFolder();
    keepHighScoresIn(data ? std::optional<std::filesystem::path>(*data / "highscores") : std::nullopt);
    goTo(window, Place::title);

    FrameClock clock;
    FrameLimiter limiter;
    // The limit is the settings' as they are now: the player may change it.
    while (runFrame(window, input, clock.tick(glfwGetTime())))
        std::this_thread::sleep_for(
            std::chrono::duration<double>(limiter.waitAfterFrame(glfwGetTime(), config->maxFramesPerSecond)));

    rememberWindow();
    shutdown();
    glfwTerminate();
    return 0;
}

} // namespace frosk
