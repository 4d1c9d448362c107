// The HUD: clock text, where images and texts (win, loss, pause) sit at each size, glyphs
// texel for texel as FreeType renders them, codes without a glyph, a missing image's message.
#include "app/hud.h"
#include "app/hud_image.h"
#include "app/text_renderer.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "shader/shader.h"
#include "support/game_world.h"
#include "support/offscreen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

TEST(Hud, ClockTextIsMinutesAndSecondsAndNeverBelowZero)
{
    const struct { double milliseconds; const char* text; } cases[] = {
        {120000.0, "02:00"}, {59999.0, "00:59"}, {600000.0, "10:00"},    {58500.0, "00:58"},
        {999.9, "00:00"},    {-5.0, "00:00"},    {std::nan(""), "00:00"}, {-1e300, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(frosk::timeLeftText(c.milliseconds), c.text) << c.milliseconds;
    EXPECT_NE(frosk::timeLeftText(1e300).find(':'), std::string::npos);
}

TEST(Hud, ImagesSitWhereTheTableSays)
{
    // Sides of the reticle, cake and target images, then their positions.
    const struct { int width, height; glm::ivec3 sides; glm::mat3x2 positions; } cases[] = {
        {800, 600, {80, 100, 90}, {360, 260, 10, 10, 630, 15}},
        // 1280 - 1.7 * 108 = 1096.4, truncated.
        {1280, 720, {86, 108, 98}, {597, 317, 10, 10, 1096, 15}}};
    for (const auto& c : cases) {
        const frosk::HudLayout layout(c.width, c.height);
        EXPECT_EQ(glm::ivec3(layout.reticleSide, layout.cakeSide, layout.targetSide), c.sides) << c.width;
        EXPECT_EQ(glm::mat3x2(layout.reticlePosition, layout.cakePosition, layout.targetPosition), c.positions);
    }
}

// FreeType's own answer for one character of the game's font at 40 pixels.
struct Glyph {
    int advance, bearingX, width, rows;
    std::vector<unsigned char> bitmap;  // width x rows, top row first
};

Glyph freeType(char c)
{
    FT_Library library;
    FT_Face face;
    FT_Init_FreeType(&library);
    FT_New_Face(library, "Fonts/CantoraOne-Regular.ttf", 0, &face);
    FT_Set_Pixel_Sizes(face, 0, 40);
    FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
    const FT_Bitmap& b = face->glyph->bitmap;
    Glyph g{static_cast<int>(face->glyph->advance.x >> 6), static_cast<int>(face->glyph->metrics.horiBearingX >> 6),
            static_cast<int>(b.width), static_cast<int>(b.rows), {}};
    for (unsigned row = 0; row < b.rows; ++row)
        for (unsigned col = 0; col < b.width; ++col)
            g.bitmap.push_back(b.buffer[row * static_cast<unsigned>(b.pitch) + col]);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return g;
}

// Text drawn by the started game's own renderer, program and font into an
// 800x600 target.
class Text : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (HasFatalFailure())
            return;
        text = frosk::textRenderer;
        glUseProgram(frosk::textShader->programHandle);
        target = std::make_unique<testsupport::OffscreenTarget>(800, 600);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        target.reset();
        GameWorld::TearDown();
    }

    // `s` in white at (x, y) on black; red(col, row) reads it in screen coordinates.
    void draw(const std::string& s, int x, int y, int size = 40)
    {
        target->clear(glm::vec4(0, 0, 0, 1));
        text->renderText(s, x, y, size, glm::vec3(1, 1, 1));
        pixels = target->readRgba();
    }
    int red(int col, int row) const
    {
        return pixels[(static_cast<size_t>(599 - row) * 800 + static_cast<size_t>(col)) * 4];
    }

    frosk::TextRenderer* text = nullptr;
    std::unique_ptr<testsupport::OffscreenTarget> target;
    std::vector<unsigned char> pixels;
};

// Each printable glyph alone, texel for texel against FreeType's bitmap (a
// wrong row stride would shear it, a wrong flip turn it over), and its advance.
TEST_F(Text, EveryGlyphLandsUnshearedAtTheBottomOfItsQuadAndAdvancesAsFreeTypeSays)
{
    EXPECT_EQ(text->measureText("", 40), 0);
    // Half size halves the bearing and the rest of the advance separately.
    const Glyph w = freeType('W');
    EXPECT_EQ(text->measureText("W", 20), (w.bearingX * 20) / 40 + ((w.advance - w.bearingX) * 20) / 40);
    const int x = 100, y = 100;
    for (char c = 33; c < 127; ++c) {
        const Glyph g = freeType(c);
        EXPECT_EQ(text->measureText(std::string(1, c), 40), g.advance) << c;
        const int top = y + text->textureHeight[static_cast<unsigned char>(c)] - g.rows;
        draw(std::string(1, c), x, y);
        int worst = 0, stray = 0;
        for (int row = 0; row < 600; ++row)
            for (int col = 0; col < 800; ++col) {
                const bool inside = col >= x && col < x + g.width && row >= top && row < top + g.rows;
                const int want = inside ? g.bitmap[static_cast<size_t>((row - top) * g.width + col - x)] : 0;
                if (inside)
                    worst = std::max(worst, std::abs(want - red(col, row)));
                else
                    stray += red(col, row) > 8 ? 1 : 0;
            }
        EXPECT_LE(worst, 3) << "glyph '" << c << "' (" << g.width << "x" << g.rows << ")";
        EXPECT_EQ(stray, 0) << "glyph '" << c << "'";
    }
}

// The pen moves on by each advance; codes without a glyph (beyond the font's
// 128 included) are skipped without touching GL.
TEST_F(Text, AStringCoversTheBoxItsAdvancesSpanAndSkipsCodesWithoutAGlyph)
{
    draw("LEVEL 1", 50, 200);
    target->savePng("text_level_1");
    int left = 800, right = -1, top = 600, bottom = -1;
    for (int row = 0; row < 600; ++row)
        for (int col = 0; col < 800; ++col)
            if (red(col, row) > 128) {
                left = std::min(left, col);
                right = std::max(right, col);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    EXPECT_NEAR(left, 50, 1);
    EXPECT_NEAR(right, 50 + text->measureText("LEVEL ", 40) + freeType('1').width - 1, 1);
    EXPECT_NEAR(bottom, 200 + text->textureHeight['L'] - 1, 1);
    EXPECT_NEAR(top, 200 + text->textureHeight['L'] - freeType('L').rows, 1);

    std::string odd = "\x01\n\t";
    for (int code = 128; code < 256; ++code)
        odd += static_cast<char>(code);
    odd += "A";
    EXPECT_EQ(text->measureText(odd, 40), text->measureText("A", 40));
    draw("A", 10, 10);
    const std::vector<unsigned char> a = pixels;
    draw(odd, 10, 10);
    EXPECT_EQ(pixels, a);
    EXPECT_EQ(testsupport::glErrors(), "");
}

TEST_F(Text, HudTextsSitWhereTheTableSaysInTheirColours)
{
    frosk::GameState playing, won, lost;
    won.status = frosk::GameState::won;
    lost.status = frosk::GameState::lost;
    lost.score = 300;
    frosk::HudSwitches all;
    all.showFps = all.showTextureMessage = all.paused = true;
    all.mipmapMode = 2;
    const std::vector<frosk::HudText> shown[] = {
        frosk::hudTexts(*text, playing, 120000.0, all, "FPS:60", 800, 600),
        frosk::hudTexts(*text, playing, 0.0, {}, "", 1280, 720),
        frosk::hudTexts(*text, won, 1000.0, {}, "", 800, 600), frosk::hudTexts(*text, lost, 1000.0, {}, "", 800, 600)};
    const std::size_t counts[] = {9, 5, 7, 7};
    const glm::vec3 black(0.0f), grey(0.3f), yellow(0.94f, 0.93f, 0.05f);
    constexpr int centred = -1, right = -2;
    const struct { int shown; std::size_t index; const char* text; int x, y; glm::vec3 colour; } lines[] = {
        {0, 0, "20x", 120, 40, black},
        {0, 1, "10x", 730, 40, black},
        {0, 2, "02:00", centred, 60, black},
        {0, 3, "LEVEL 1", centred, 20, black},
        {0, 4, "Score: 0", 10, 560, black},
        {0, 5, "TEXTURE SAMPLING: NEAREST NEIGHBOR", centred, 480, grey},
        {0, 6, "MIPMAP: LINEAR", centred, 530, grey},
        {0, 7, "PAUSED", centred, 280, black},
        {0, 8, "FPS:60", right, 560, black},
        // S = 108 at 720 rows: counters at S / 2 - 10 = 44, the score at 720 - 44.
        {1, 0, "20x", 128, 44, black},
        {1, 1, "10x", 1096 + 98 + 10, 44, black},
        {1, 2, "00:00", centred, 66, black},
        {1, 3, "LEVEL 1", centred, 22, black},
        {1, 4, "Score: 0", 10, 676, black},
        {2, 5, "YOU WIN !", centred, 150, {0.08f, 0.95f, 0.14f}},
        {2, 6, "Please wait for next level", centred, 450, yellow},
        {3, 5, "GAME OVER !", centred, 150, {1.0f, 0.0f, 0.0f}},
        {3, 6, "Your Score: 300", centred, 450, yellow},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown[i].size(), counts[i]) << "case " << i;
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        ASSERT_LT(line.index, shown[line.shown].size());
        const frosk::HudText& got = shown[line.shown][line.index];
        const int width = line.shown == 1 ? 1280 : 800;
        const int measured = text->measureText(line.text, 40);
        const int x = line.x == centred ? width / 2 - measured / 2 : line.x == right ? width - measured : line.x;
        EXPECT_EQ(got.text, line.text);
        EXPECT_EQ(glm::ivec2(got.x, got.y), glm::ivec2(x, line.y));
        EXPECT_EQ(got.colour, line.colour);
    }
}

TEST_F(Text, AMissingHudImageSaysSoAndStillBuildsItsQuad)
{
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    frosk::HudImage image("no-such-image.png", 40, 30, glm::vec2(5, 6), frosk::hudShader);
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(), "Could not load Image: no-such-image.png");
    EXPECT_EQ(image.texture, 0u);
    EXPECT_EQ(image.vertices,
              (std::vector<float>{5, 6, 0, 0, 45, 6, 1, 0, 5, 36, 0, 1, 45, 6, 1, 0, 5, 36, 0, 1, 45, 36, 1, 1}));
    glUseProgram(frosk::hudShader->programHandle);
    image.draw();
    EXPECT_EQ(testsupport::glErrors(), "");
}

} // namespace
