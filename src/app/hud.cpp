/*
 * Lays out and draws the in-game HUD on a canvas measured in units rather than pixels. HudCanvas
 * turns the window size into units, HudLayout sizes and places the reticle, cake and target icons
 * from that canvas, and hudTexts lists every string with its position and colour. The icons live
 * in shared globals, so createHudImages must run before placeHudImages, and placeHudImages before
 * drawHud.
 */
#include "app/hud.h"

#include "app/hud_image.h"
#include "app/text_renderer.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "shader/shader.h"

#include <algorithm>
#include <cmath>

namespace frosk {

namespace {

const glm::vec3 black(0.0f, 0.0f, 0.0f);
const glm::vec3 grey(0.3f, 0.3f, 0.3f);
const glm::vec3 green(0.08f, 0.95f, 0.14f);
const glm::vec3 yellow(0.94f, 0.93f, 0.05f);
const glm::vec3 red(1.0f, 0.0f, 0.0f);

// Pads only single digits, so 7 gives "07" while 125 stays "125".
std::string twoDigits(long value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

const char* samplingText(int mode)
{
    return mode == 0 ? "TEXTURE SAMPLING: NEAREST NEIGHBOR" : "TEXTURE SAMPLING: BILINEAR";
}

const char* mipmapText(int mode)
{
    return mode == 0 ? "MIPMAP: OFF" : mode == 1 ? "MIPMAP: NEAREST NEIGHBOR" : "MIPMAP: LINEAR";
}

} // namespace

HudCanvas::HudCanvas(int windowWidth, int windowHeight)
{
    // The smaller ratio sets the unit so that all of 800 x 600 fits; a 1920 x 1080 window gives
    // min(2.4, 1.8) = 1.8 pixels per unit and a canvas of 1067 x 600.
    const double pixelsPerUnit = std::min(windowWidth / 800.0, windowHeight / 600.0);
    width = static_cast<int>(std::lround(windowWidth / pixelsPerUnit));
    height = static_cast<int>(std::lround(windowHeight / pixelsPerUnit));
}

HudLayout::HudLayout(int width, int height)
{
    // Sizes are integers that grow with canvas height; at 800 x 600 the reticle is 600/20 + 50 =
    // 80 units and sits at (360, 260), the cake icon is 100 units and the target icon 90.
    reticleSide = height / 20 + 50;
    reticlePosition = glm::vec2(width / 2 - reticleSide / 2, height / 2 - reticleSide / 2);
    cakeSide = height / 15 + 60;
    cakePosition = glm::vec2(10, 10);
    targetSide = cakeSide - 10;
    // The target sits 1.7 cake sides in from the right edge, cut to whole units, and is centred on
    // the cake row; at 800 x 600 it lands at (630, 15).
    targetPosition = glm::vec2(static_cast<float>(static_cast<int>(width - 1.7 * cakeSide)),
                               static_cast<float>(cakeSide / 2 - targetSide / 2 + 10));
}

std::string timeLeftText(double milliseconds)
{
    // Negative, NaN and absurdly large clocks all stay within what fits.
    long t = 0;
    if (milliseconds > 0.0)
        t = milliseconds < 1e12 ? static_cast<long>(milliseconds) : static_cast<long>(1e12);
    // 125500 ms gives 2 minutes and 125 - 120 = 5 seconds, which reads "02:05"; past 99 minutes
    // the minutes take more digits.
    const long minutes = t / 60000;
    const long seconds = t / 1000 - 60 * minutes;
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

std::vector<HudText> hudTexts(const TextRenderer& text, const GameState& state, double millisecondsLeft,
                              const HudSwitches& switches, const std::string& fps, int width, int height)
{
    const HudLayout layout(width, height);
    const int S = layout.cakeSide;
    const int T = layout.targetSide;
    const int size = TextRenderer::fontSize;
    auto centred = [&](const std::string& s) { return width / 2 - text.measureText(s, size) / 2; };

    std::vector<HudText> texts;
    // S / 2 - 10 is the top row's offset; with S = 100 the counters sit at y = 40, the clock at 60
    // and the level at 20, and the score row at height - 40.
    texts.push_back({state.cakesText(), S + 20, S / 2 - 10, black});
    texts.push_back({state.targetsText(), static_cast<int>(layout.targetPosition.x + static_cast<float>(T + 10)),
                     S / 2 - 10, black});
    const std::string time = timeLeftText(millisecondsLeft);
    texts.push_back({time, centred(time), 3 * ((S / 2 - 10) / 2), black});
    const std::string level = state.levelText();
    texts.push_back({level, centred(level), (S / 2 - 10) / 2, black});
    const std::string score = state.scoreText();
    texts.push_back({score, 10, height - (S / 2 - 10), black});
    // The best score follows the score's measured width with a 40-unit gap.
    if (switches.bestScore > 0)
        texts.push_back({"Best: " + std::to_string(switches.bestScore), 10 + text.measureText(score, size) + 40,
                         height - (S / 2 - 10), black});

    const std::string status = state.statusText();
    // Won and lost each add two centred lines, a quarter and three quarters down; any other status
    // adds none.
    if (state.status == GameState::won) {
        texts.push_back({status, centred(status), height / 4, green});
        const std::string wait = "Please wait for next level";
        texts.push_back({wait, centred(wait), 3 * height / 4, yellow});
    } else if (state.status == GameState::lost) {
        texts.push_back({status, centred(status), height / 4, red});
        const std::string yours = "Your " + score;
        texts.push_back({yours, centred(yours), 3 * height / 4, yellow});
    }

    if (switches.showTextureMessage) {
        const std::string sampling = samplingText(switches.samplingMode);
        texts.push_back({sampling, centred(sampling), 4 * height / 5, grey});
        const std::string mipmap = mipmapText(switches.mipmapMode);
        texts.push_back({mipmap, centred(mipmap), 4 * height / 5 + 50, grey});
    }
    if (switches.screenshotSaved) {
        const std::string saved = "SCREENSHOT SAVED";
        texts.push_back({saved, centred(saved), 4 * height / 5 - 50, grey});
    }
    if (switches.showFps)
        texts.push_back({fps, width - text.measureText(fps, size), height - (S / 2 - 10), black});
    return texts;
}

void createHudImages()
{
    reticle = new HudImage("reticle2.png", hudShader);
    cakeIcon = new HudImage("cake2.png", hudShader);
    targetIcon = new HudImage("Target_1.png", hudShader);
}

// This must run again whenever the canvas size changes, because each image keeps the vertices from
// its last placement.
void placeHudImages(int width, int height)
{
    const HudLayout layout(width, height);
    reticle->place(layout.reticleSide, layout.reticleSide, layout.reticlePosition);
    cakeIcon->place(layout.cakeSide, layout.cakeSide, layout.cakePosition);
    targetIcon->place(layout.targetSide, layout.targetSide, layout.targetPosition);
}

void destroyHudImages()
{
    delete reticle;
    delete cakeIcon;
    delete targetIcon;
    // Nulling the globals lets createHudImages run again and leaves no freed image reachable
    // through them.
    reticle = cakeIcon = targetIcon = nullptr;
}

void drawHud(TextRenderer& text, const GameState& state, double millisecondsLeft,
             const HudSwitches& switches, const std::string& fps, int width, int height)
{
    // With the depth test off, the flat icons draw over the 3D scene whatever the depth buffer
    // holds.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(hudShader->programHandle);
    if (switches.aiming)
        reticle->draw();
    cakeIcon->draw();
    targetIcon->draw();
    glEnable(GL_DEPTH_TEST);

    // The list is rebuilt every frame and drawn in order after the icons, so the text lies over
    // them.
    for (const HudText& item : hudTexts(text, state, millisecondsLeft, switches, fps, width, height))
        text.renderText(item.text, item.x, item.y, TextRenderer::fontSize, item.colour);
}

} // namespace frosk
