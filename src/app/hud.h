#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace frosk {

class GameState;
class HudImage;
class TextRenderer;

// What the HUD is laid out on: a canvas of at least 800 x 600 units shown over
// the whole window, a unit as many pixels as lets 800 x 600 fit. At 800 x 600
// a unit is a pixel; a smaller window shows the same HUD smaller, a larger one
// larger, and a wider or taller one spreads it to its edges.
struct HudCanvas {
    HudCanvas(int windowWidth, int windowHeight);

    int width;
    int height;
};

// Where the HUD's images go on a canvas of W x H units.
struct HudLayout {
    HudLayout(int width, int height);

    int reticleSide;
    glm::vec2 reticlePosition;
    int cakeSide;
    glm::vec2 cakePosition;
    int targetSide;
    glm::vec2 targetPosition;
};

// The player's display switches that decide what else the HUD shows.
struct HudSwitches {
    bool showFps = false;
    int samplingMode = 0;
    int mipmapMode = 0;
    // The texture-settings message shows while its timer runs.
    bool showTextureMessage = false;
    // A screenshot was saved a moment ago.
    bool screenshotSaved = false;
    // The player aims: the reticle shows (not under a menu).
    bool aiming = true;
    // The best score in the high scores, shown beside the score once there
    // is one.
    int bestScore = 0;
};

struct HudText {
    std::string text;
    int x;
    int y;
    glm::vec3 colour;
};

// "MM:SS" of the time left; a clock that has run out reads 00:00.
std::string timeLeftText(double milliseconds);

// Every string the HUD draws this frame, in drawing order, with its position.
std::vector<HudText> hudTexts(const TextRenderer& text, const GameState& state, double millisecondsLeft,
                              const HudSwitches& switches, const std::string& fps, int width, int height);

void createHudImages();
// The images where the layout of a W x H canvas puts them.
void placeHudImages(int width, int height);
void destroyHudImages();
// The 2D overlay: images, then text. Depth test off while drawing, on after.
void drawHud(TextRenderer& text, const GameState& state, double millisecondsLeft,
             const HudSwitches& switches, const std::string& fps, int width, int height);

} // namespace frosk
