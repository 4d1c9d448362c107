#include "app/game.h"

#include "app/hud.h"
#include "app/menu.h"
#include "app/pass_timings.h"
#include "app/scores.h"
#include "common/camera.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "datastructures/tree_node.h"
#include "effects/bloom.h"
#include "effects/render_pass.h"
#include "effects/shadow_mapping.h"
#include "effects/toon_shading.h"
#include "levels/level.h"
#include "particlesystem/particle_system.h"
#include "physicsengine/debug_view.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"
#include "scene/hand.h"
#include "scene/target.h"
#include "shader/names.h"
#include "shader/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <memory>

namespace frosk {

namespace {

// How bright the world shows under a menu.
constexpr float menuBrightness = 0.45f;

// Made when the player first asks for it.
std::unique_ptr<physicsengine::DebugView> physicsDebugView;

// The scene and glow targets hold the world as the last full frame drew it:
// a frame of a stopped game, and not since they were resized.
bool worldPictureKept = false;

GLenum polygonMode()
{
    return controller->wireframe ? GL_LINE : GL_FILL;
}

// A pass's GL state, given back to the frame's resting state when it ends.
effects::PassScope passScope()
{
    return effects::PassScope(screen.width, screen.height);
}

void setUniform(const Shader* program, const char* name, const glm::vec3& value)
{
    glUniform3fv(glGetUniformLocation(program->programHandle, name), 1, glm::value_ptr(value));
}

void setUniform(const Shader* program, const char* name, const glm::mat4& value)
{
    glUniformMatrix4fv(glGetUniformLocation(program->programHandle, name), 1, GL_FALSE, glm::value_ptr(value));
}

// The camera of this frame into the effects and into every program that
// draws with it; the bursts take it when they are drawn.
void useCamera(const Camera& camera)
{
    shadowMapping->camera = camera;
    toonShading->camera = camera;
    for (const Shader* program : {toonMaterialShader, toonTextureShader, shadowTextureShader, shadowMaterialShader}) {
        glUseProgram(program->programHandle);
        setUniform(program, uniform::cameraPosition, camera.position);
    }
    for (const Shader* program : {textureShader, basicShader}) {
        glUseProgram(program->programHandle);
        setUniform(program, uniform::viewMatrix, camera.view);
        setUniform(program, uniform::cameraPosition, camera.position);
    }
    for (const Shader* program : {skyShader, bloomShader, bloomCoverShader}) {
        glUseProgram(program->programHandle);
        setUniform(program, uniform::viewMatrix, camera.view);
    }
}

// The shadow casters of this frame, drawn from the light into the shadow map:
// those that never move only when they changed, into the map's cache.
void shadowPass()
{
    PassTimer timer("shadow");
    effects::PassScope pass = passScope();
    if (shadowMapping->cacheStaticCasters) {
        if (level->staticCastersChanged()) {
            shadowMapping->startStaticPass(pass);
            level->drawStaticDepth();
        }
        shadowMapping->startMovingPass(pass);
        level->drawMovingDepth();
        for (scene::Cake* thrown : thrownCakes)
            shadowMapping->drawMovingCaster(*thrown);
    } else {
        shadowMapping->startPass1(pass);
        level->drawDepth();
        for (scene::Cake* thrown : thrownCakes)
            thrown->drawDepth();
    }
}

// The glowing objects alone into the half-size glow target. Only the targets
// glow; everything else draws its shape in black, to hide the glow behind it.
void glowPass(const Camera& camera)
{
    PassTimer timer("glow");
    effects::PassScope pass = passScope();
    bloom->startBrightPass(pass);
    level->drawSecondary();
    hand->drawSecondary();
    if (cake->visible)
        cake->drawSecondary();
    for (scene::Cake* thrown : thrownCakes)
        thrown->drawSecondary();
    const glm::mat4 viewProjection = camera.viewProjection();
    for (const scene::Target* target : level->targets)
        bloom->coverGlowing(*target, viewProjection);
}

// The glow spread out, more often the wider the window.
void blurPass()
{
    PassTimer timer("blur");
    const int repetitions = effects::Bloom::blurRepetitions(screen.width);
    for (int i = 0; i < repetitions; ++i) {
        bloom->blurPass1();
        bloom->blurPass2();
    }
}

// Everything the player sees in the world: into the scene target when it is
// to be kept, else straight into the window.
void scenePass(const Camera& camera, bool kept)
{
    PassTimer timer("scene");
    effects::PassScope pass = passScope();
    if (kept)
        pass.into(*sceneTarget);
    pass.clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)).polygonMode(polygonMode()).opaque();

    // Outlines first, so that the shading covers their inner half.
    hand->drawSilhouette();
    if (cake->visible)
        cake->drawSilhouette();
    for (scene::Cake* thrown : thrownCakes)
        thrown->drawSilhouette();
    hand->drawToon();
    if (cake->visible)
        cake->drawToon();
    for (scene::Cake* thrown : thrownCakes)
        thrown->drawToon();
    level->drawToon();

    // The bursts alone are translucent.
    pass.blendingAsSet();
    for (particlesystem::ParticleSystem* system : particleSystems)
        system->draw(camera);
}

// The kept world and its glow, darkened, onto the window: a stopped game's
// picture under its menu.
void keptWorldPass()
{
    PassTimer timer("composite");
    effects::PassScope pass = passScope();
    const GLuint program = compositeShader->programHandle;
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sceneTarget->colorTexture);
    glUniform1i(glGetUniformLocation(program, uniform::scene), 1);
    glUniform1f(glGetUniformLocation(program, uniform::brightness), menuBrightness);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bloom->glow.colorTexture);
    glUniform1i(glGetUniformLocation(program, uniform::fboTexture), 0);

    pass.withoutDepthTest().opaque();
    glBindVertexArray(bloom->compositeVAO);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

// Onto the world in the window: in play, the glow, blended in only where
// there is any; under the title's menus, no glow but a darkening of it all.
// Copying a whole world picture into the window would cost a software
// rasteriser more than either.
void onWorldPass()
{
    PassTimer timer("composite");
    effects::PassScope pass = passScope();
    const GLuint program = glowOntoWorldShader->programHandle;
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bloom->glow.colorTexture);
    glUniform1i(glGetUniformLocation(program, uniform::fboTexture), 0);
    pass.withoutDepthTest();
    glBindVertexArray(bloom->compositeVAO);
    if (place == Place::playing) {
        pass.blended(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        for (const effects::TexelRect& area : bloom->compositeAreas()) {
            pass.onlyWithin(area);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    } else {
        // What the program draws counts for nothing here.
        pass.blended(GL_ZERO, GL_CONSTANT_COLOR, glm::vec4(glm::vec3(menuBrightness), 1.0f));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindVertexArray(0);
}

// HUD images and text over the finished picture.
void overlayPass()
{
    PassTimer timer("overlay");
    effects::PassScope pass = passScope();
    pass.polygonMode(polygonMode());
    HudSwitches switches;
    switches.showFps = controller->showFps;
    switches.samplingMode = controller->samplingMode;
    switches.mipmapMode = controller->mipmapMode;
    switches.showTextureMessage = controller->showTextureMessage();
    switches.screenshotSaved = screenshotMessageShowing();
    switches.aiming = place == Place::playing;
    switches.bestScore = bestHighScore();
    const HudCanvas canvas(screen.width, screen.height);
    // Only play and the pause menu show the game's HUD: the title's
    // landscape has no game yet.
    if (place == Place::playing || place == Place::paused)
        drawHud(*textRenderer, run->state, run->timeLeft, switches, fpsText, canvas.width, canvas.height);
    drawMenu(*textRenderer, canvas.width, canvas.height);
}

// Every collision shape outlined over the finished frame (F6).
void physicsDebugPass(const Camera& camera)
{
    if (!controller->physicsDebug) {
        physicsDebugView.reset();
        return;
    }
    PassTimer timer("physics debug");
    if (!physicsDebugView)
        physicsDebugView = std::make_unique<physicsengine::DebugView>();
    physicsDebugView->draw(*physics, camera.viewProjection());
}

// The player's eye after this frame's update.
Camera frameCamera()
{
    return Camera::looking(controller->viewMatrix, controller->position, screen.width, screen.height);
}

} // namespace

void releasePhysicsDebugView()
{
    physicsDebugView.reset();
}

// One frame's picture, pass after pass. Each pass starts from and returns to
// the frame's resting GL state: the window's framebuffer and viewport, filled
// polygons, depth test on, no face culling; blending stays as the player set
// it. The camera is the controller's after this frame's update. The world is
// kept in the scene target only while play has stopped: only then do the
// frames that follow show it again.
void drawFrame()
{
    const Camera camera = frameCamera();
    useCamera(camera);
    const bool kept = playStopped();

    shadowPass();
    // The title's landscape is only a dimmed backdrop to its menus: its glow
    // is not worth the third of a frame it costs.
    if (place == Place::playing || kept) {
        glowPass(camera);
        blurPass();
    }
    scenePass(camera, kept);
    if (kept)
        keptWorldPass();
    else
        onWorldPass();
    overlayPass();
    physicsDebugPass(camera);
    endPassTimingFrame();
    worldPictureKept = kept;
}

void forgetWorldPicture()
{
    worldPictureKept = false;
}

// The scene and glow targets still hold the world as play stopped, unless the
// screen changed size since or play has only just stopped; then the world is
// drawn again, as it stands.
void drawPausedFrame()
{
    if (!worldPictureKept) {
        drawFrame();
        return;
    }
    const Camera camera = frameCamera();
    keptWorldPass();
    overlayPass();
    physicsDebugPass(camera);
    endPassTimingFrame();
}

} // namespace frosk
