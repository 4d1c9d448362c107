// The full-screen programs and the HUD's: the two blur passes' weights and
// spread, the composite adding the glow to the scene, HUD images upright.
#include "support/test_programs.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace testprograms;

namespace {

class ScreenPass : public testsupport::GlTest {};

const float gaussian[5] = {0.2270270270f, 0.1945945946f, 0.1216216216f, 0.0540540541f, 0.0162162162f};

// One blur pass of `source` into `target`, with the state the bloom effect
// leaves around it: blending and culling on, a white transparent clear.
void blur(const frosk::Shader& shader, GLuint source, const testsupport::OffscreenTarget& target, float blurSize)
{
    target.clear(glm::vec4(1, 1, 1, 0));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(shader.programHandle);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(glGetUniformLocation(shader.programHandle, "fboTexture"), 0);
    glUniform1f(glGetUniformLocation(shader.programHandle, "blurSize"), blurSize);
    drawQuad(shader.programHandle);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

} // namespace

// One white texel in black: the horizontal pass spreads it along its row by
// the weights, the vertical one makes of that a round, symmetric glow.
TEST_F(ScreenPass, BlurPassesSpreadABrightTexelByTheGaussianWeights)
{
    const int width = 64, height = 48, x0 = 30, y0 = 20;
    std::vector<unsigned char> rgb(width * height * 3, 0);
    std::fill_n(rgb.begin() + (y0 * width + x0) * 3, 3, 255);
    const GLuint source = rgbTexture(width, height, rgb);
    testsupport::OffscreenTarget across(width, height), both(width, height);
    blur(*game("gaussianblur", "gaussianblur1"), source, across, 1.0f / width);
    glBindTexture(GL_TEXTURE_2D, across.colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    blur(*game("gaussianblur", "gaussianblur2"), across.colorTexture, both, 1.0f / height);
    both.savePng("blur_both");

    for (int d = 0; d <= 5; ++d) {
        EXPECT_NEAR(across.pixel(x0 + d, y0).g, d < 5 ? gaussian[d] * 255.0f : 0.0f, 1.0f) << d;
        EXPECT_EQ(across.pixel(x0 + d, y0), across.pixel(x0 - d, y0)) << d;
    }
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(across.pixel(x0, y).r, y == y0 ? 58 : 0) << "row " << y;
    EXPECT_EQ(across.pixel(0, 0), glm::u8vec4(0, 0, 0, 255)) << "opaque where nothing glows";

    // Products of the two weights, within the rounding of two 8-bit passes.
    int total = 0;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) {
            const int got = both.pixel(x0 + dx, y0 + dy).r;
            total += got;
            const bool near = std::abs(dx) <= 4 && std::abs(dy) <= 4;
            EXPECT_NEAR(got, near ? 255.0f * gaussian[std::abs(dx)] * gaussian[std::abs(dy)] : 0.0f, 1.01f) << dx << ", " << dy;
            EXPECT_EQ(got, both.pixel(x0 - dx, y0 + dy).r) << dx << ", " << dy;
            EXPECT_EQ(got, both.pixel(x0 + dx, y0 - dy).r) << dx << ", " << dy;
        }
    EXPECT_NEAR(total, 255, 12) << "the light is spread, not gained or lost";
    both.unbind();
    glDeleteTextures(1, &source);
}

TEST_F(ScreenPass, CompositeAddsTheGlowOverTheSceneWithoutClipping)
{
    const auto shader = game("drawframebuffer");
    // Left to right: plain scene, glow over black, glow over a bright scene.
    const GLuint scene = rgbTexture(3, 1, {100, 150, 200, 0, 0, 0, 230, 230, 230});
    const GLuint glow = rgbTexture(3, 1, {0, 0, 0, 120, 30, 0, 120, 120, 120});
    testsupport::OffscreenTarget target(3, 1);
    target.clear(glm::vec4(0.5f, 0.5f, 0.5f, 0.0f));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(shader->programHandle);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene);
    glUniform1i(glGetUniformLocation(shader->programHandle, "scene"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glow);
    glUniform1i(glGetUniformLocation(shader->programHandle, "fboTexture"), 0);
    drawQuad(shader->programHandle);
    glDisable(GL_BLEND);

    EXPECT_EQ(target.pixel(0, 0), glm::u8vec4(100, 150, 200, 255)) << "without glow the scene, opaque";
    // Over black the glow shows in its own hue at 0.9 of its strength, soft
    // enough that a glowing target keeps its rings.
    EXPECT_EQ(target.pixel(1, 0), glm::u8vec4(108, 27, 0, 255));
    const glm::u8vec4 onBright = target.pixel(2, 0);
    EXPECT_GT(onBright.r, 230) << "brighter";
    EXPECT_LT(onBright.r, 255) << "but not pure white";
    target.unbind();
    glDeleteTextures(1, &scene);
    glDeleteTextures(1, &glow);
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A HUD image quad in window pixels (y down), drawn as the HUD draws it.
TEST_F(ScreenPass, HudImageDrawsUprightAtItsPixelRectangle)
{
    const auto shader = game("2d");
    // Uploaded as the HUD loads images, bottom row first: blue below, red above.
    std::vector<unsigned char> rgb;
    for (int texel = 0; texel < 16; ++texel)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(texel < 8 ? 0 : 255), 0, static_cast<unsigned char>(texel < 8 ? 255 : 0)});
    const GLuint texture = rgbTexture(4, 4, rgb);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const auto quad = mesh(shader->programHandle, square(20, 10, 60, 50, 0, glm::vec3(1)), {texture});
    testsupport::OffscreenTarget target(80, 60);
    target.clear(glm::vec4(0, 0, 0, 1));
    glDisable(GL_DEPTH_TEST);
    glUseProgram(shader->programHandle);
    setMatrix(shader->programHandle, "orthogonalMatrix", glm::ortho(0.0f, 80.0f, 60.0f, 0.0f, -1.0f, 1.0f));
    quad->draw(glm::mat4(1.0f));

    // Screen row y is read-back row 59 - y.
    const std::pair<glm::ivec2, glm::u8vec4> expected[] = {
        {{40, 15}, {255, 0, 0, 255}}, {{40, 45}, {0, 0, 255, 255}}, {{59, 49}, {0, 0, 255, 255}},
        {{19, 30}, {0, 0, 0, 255}},   {{60, 30}, {0, 0, 0, 255}},   {{30, 50}, {0, 0, 0, 255}}};
    for (const auto& [at, colour] : expected)
        EXPECT_EQ(target.pixel(at.x, 59 - at.y), colour) << at.x << ", " << at.y;
    target.unbind();
    glDeleteTextures(1, &texture);
    EXPECT_EQ(testsupport::glErrors(), "");
}
