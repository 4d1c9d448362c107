// The HUD beyond what the key frames show: the clock text at its edges, the
// layout at 1280x720, the frame rate's place, and codes without a glyph.
#include "app/hud.h"
#include "app/text_renderer.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "shader/shader.h"
#include "support/game_world.h"
#include "support/offscreen.h"

#include <cmath>

namespace {

TEST(Hud, ClockTextIsMinutesAndSecondsAndNeverBelowZero)
{
    const struct { double milliseconds; const char* text; } cases[] = {
        {59999.0, "00:59"}, {600000.0, "10:00"}, {999.9, "00:00"}, {-5.0, "00:00"}, {std::nan(""), "00:00"},
        {-1e300, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(frosk::timeLeftText(c.milliseconds), c.text) << c.milliseconds;
    EXPECT_NE(frosk::timeLeftText(1e300).find(':'), std::string::npos);
}

// At 720 rows the side S of the cake image is 108: images and counters scale
// with the height, the target's image sits at 1280 - 1.7 S (truncated).
TEST(Hud, ImagesAndTextsScaleWithTheHeight)
{
    const frosk::HudLayout layout(1280, 720);
    EXPECT_EQ(glm::ivec3(layout.reticleSide, layout.cakeSide, layout.targetSide), glm::ivec3(86, 108, 98));
    EXPECT_EQ(glm::mat3x2(layout.reticlePosition, layout.cakePosition, layout.targetPosition),
              glm::mat3x2(597, 317, 10, 10, 1096, 15));
}

class Text : public GameWorld {};

TEST_F(Text, AtEachSizeTheTextsSitWhereTheTableSays)
{
    const frosk::TextRenderer& text = *frosk::textRenderer;
    frosk::HudSwitches fps;
    fps.showFps = true;
    const std::vector<frosk::HudText> shown[] = {frosk::hudTexts(text, {}, 0.0, {}, "", 1280, 720),
                                                 frosk::hudTexts(text, {}, 0.0, fps, "FPS:60", 800, 600)};
    // Counters at S / 2 - 10 = 44 from the top, the score 44 from the bottom.
    const struct { int shown; const char* text; int x, y; } lines[] = {
        {0, "20x", 128, 44},     {0, "10x", 1096 + 98 + 10, 44}, {0, "00:00", -1, 66}, {0, "LEVEL 1", -1, 22},
        {0, "Score: 0", 10, 676}, {1, "FPS:60", 800 - text.measureText("FPS:60", 40), 560}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        const auto found = std::find_if(shown[line.shown].begin(), shown[line.shown].end(),
                                        [&line](const frosk::HudText& t) { return t.text == line.text; });
        ASSERT_NE(found, shown[line.shown].end());
        const int x = line.x >= 0 ? line.x : 640 - text.measureText(line.text, 40) / 2;
        EXPECT_EQ(glm::ivec2(found->x, found->y), glm::ivec2(x, line.y));
    }
}

// Codes beyond the font's 128 glyphs (and controls) are skipped: measured and
// drawn, a string of them around an "A" is the "A" alone.
TEST_F(Text, CodesWithoutAGlyphAreSkipped)
{
    std::string odd = "\x01\n\t";
    for (int code = 128; code < 256; ++code)
        odd += static_cast<char>(code);
    odd += "A";
    frosk::TextRenderer& text = *frosk::textRenderer;
    EXPECT_EQ(text.measureText(odd, 40), text.measureText("A", 40));
    testsupport::OffscreenTarget target(800, 600);
    glUseProgram(frosk::textShader->programHandle);
    std::vector<unsigned char> pictures[2];
    for (int i = 0; i < 2; ++i) {
        target.clear(glm::vec4(0, 0, 0, 1));
        text.renderText(i == 0 ? "A" : odd, 10, 10, 40, glm::vec3(1, 1, 1));
        pictures[i] = target.readRgba();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(testsupport::glErrors(), "");
    target.unbind();
}

} // namespace
