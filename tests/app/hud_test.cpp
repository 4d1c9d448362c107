// The HUD beyond what the key frames show: the clock text at its edges, the
// frame rate's place, and codes without a glyph.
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

class Text : public GameWorld {};

// The frame rate (F2) is in no key frame: it sits in the bottom-right corner,
// on the score's line (S / 2 - 10 = 40 from the bottom on a 600-unit canvas).
TEST_F(Text, FrameRateSitsInTheBottomRightCorner)
{
    frosk::HudSwitches fps;
    fps.showFps = true;
    const auto shown = frosk::hudTexts(*frosk::textRenderer, {}, 0.0, fps, "FPS:60", 1600, 600);
    ASSERT_EQ(shown.back().text, "FPS:60");
    EXPECT_EQ(glm::ivec2(shown.back().x, shown.back().y),
              glm::ivec2(1600 - frosk::textRenderer->measureText("FPS:60", 40), 560));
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
