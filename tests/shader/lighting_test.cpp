// What the key frames do not show of the lit programs, drawn through real
// meshes and effects: eight toon bands, soft shadows and their ambient light,
// highlights by squaring and the glow's brightness. (The sky is in the key
// frames: wireframe shows it standing around the player.)
// Pictures go to build/screenshots/.
#include "support/test_programs.h"

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace testprograms;

namespace {

const glm::vec3 toSun = glm::normalize(glm::vec3(10, 50, -40));

class Lighting : public EffectsTest {
protected:
    Lighting() : EffectsTest(256, 256) {}
};

// The fragment program `name` with its one-line highlight power `power`
// ("toThe16th") taking pow(x, exponent) instead, in a file of its own.
std::string withPow(const std::string& name, const std::string& power, const char* exponent)
{
    std::stringstream text;
    text << std::ifstream("Shader/" + name + ".frag").rdbuf();
    std::string source = text.str();
    const std::string head = "float " + power + "(float x) {";
    const std::size_t start = source.find(head);
    if (start == std::string::npos)
        return "";
    source.replace(start, source.find('\n', start) - start, head + " return pow(x, " + exponent + "); }");
    const auto path = std::filesystem::temp_directory_path() / ("pow_" + name + ".frag");
    std::ofstream(path) << source;
    return path.string();
}

} // namespace

TEST_F(Lighting, ToonShadingCutsASphereIntoEightFlatBandsAndASmallHighlight)
{
    const auto program = game("toon_material_shader");
    const auto ball = mesh(program->programHandle, sphere(glm::vec3(1)), {}, shadows.get(), toon.get());
    castShadows();
    // Across the line to the sun: the whole range from full sun to the dark side.
    look(glm::normalize(glm::cross(toSun, glm::vec3(1, 0, 0))) * 3.2f, glm::vec3(0), {program->programHandle});
    ball->drawToon(glm::mat4(1.0f));
    glDisable(GL_DEPTH_TEST);
    target->savePng("toon_sphere_bands");

    std::multiset<int> tones;
    for (const glm::u8vec4& p : pixels())
        if (p.r == p.g && p.g == p.b)
            tones.insert(p.r);
    ASSERT_EQ(std::set<int>(tones.begin(), tones.end()).size(), 9u) << "eight bands from dark to full sun, a highlight";
    EXPECT_EQ(*tones.rbegin(), 255);
    EXPECT_NEAR(*tones.begin(), 0.4 * 255, 1.5) << "the dark side keeps the ambient light";
    EXPECT_LT(tones.count(255) * 30, tones.size()) << "a small highlight";
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A box floating from 1.5 to 2.5 above a ground, both cast into the shadow map.
TEST_F(Lighting, ABoxCastsASoftEdgedShadowOnTheGround)
{
    const auto program = game("sm_material_shader_pass2");
    const glm::mat4 flat = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
    const glm::mat4 raised = glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0));
    const auto ground = mesh(program->programHandle, square(-10, -10, 10, 10, 0, glm::vec3(0.6f)), {}, shadows.get(), toon.get());
    const auto box = mesh(program->programHandle, cube(0.5f, glm::vec3(0.6f)), {}, shadows.get(), toon.get());
    castShadows({{ground.get(), flat}, {box.get(), raised}});
    // From the side away from the sun, so that the box does not hide its shadow.
    look({3, 8, 8}, {-0.4f, 0, 1}, {program->programHandle});
    glEnable(GL_DEPTH_TEST);
    ground->drawShadowed(flat);
    box->drawShadowed(raised);
    glDisable(GL_DEPTH_TEST);
    target->savePng("shadow_of_a_box");

    // The shadow falls away from the sun, 2 units up times the sun's slope.
    const glm::vec3 shadowCentre = glm::vec3(0, 2, 0) - toSun * (2.0f / toSun.y);
    const glm::vec3 sunny = shadowCentre + glm::vec3(2.5f, 0, 0);
    const int inShadow = at(shadowCentre).r, inSun = at(sunny).r;
    EXPECT_NEAR(inShadow, 0.35 * 0.6 * 255, 2.0) << "only the ambient light in the shadow";
    EXPECT_GT(inSun, 2 * inShadow);
    EXPECT_GT(at({0, 2.5f, 0}).r, 2 * inShadow) << "the box's sunlit top";

    // Across the shadow's edge the light rises through in-between values,
    // well below the sunlit ground beside it, which brightens only slowly.
    std::set<int> edge;
    const int beside = at(shadowCentre + glm::vec3(1.0f, 0, 0)).r;
    for (float dx = 0.2f; dx <= 1.0f; dx += 0.01f) {
        const int value = at(shadowCentre + glm::vec3(dx, 0, 0)).r;
        if (value > inShadow + 6 && value < beside - 6)
            edge.insert(value);
    }
    EXPECT_FALSE(edge.empty()) << "a soft edge, not a hard step";
    EXPECT_EQ(testsupport::glErrors(), "");
}

// With the highlight in view, each lit program paints what pow painted, to
// one step of 255, but for a few pixels where a banded highlight's edge moves.
// (The hand's and cake's program shows its highlight in the key frames.)
TEST_F(Lighting, HighlightsBySquaringPaintWhatPowPainted)
{
    const struct {
        const char* name;
        const char* power;
        const char* exponent;
        bool toonDraw;
    } programs[] = {{"toon_material_shader", "toThe16th", "16.0", true},
                    {"sm_material_shader_pass2", "toThe32nd", "32.0", false}};
    const GLuint white = rgbTexture(1, 1, {255, 255, 255});
    castShadows();
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        const std::string powFile = withPow(program.name, program.power, program.exponent);
        ASSERT_FALSE(powFile.empty());
        std::vector<glm::u8vec4> pictures[2];
        for (int usePow : {0, 1}) {
            const auto lit = usePow ? std::make_unique<frosk::Shader>(std::string("Shader/") + program.name + ".vert", powFile)
                                     : game(program.name);
            const auto ball = mesh(lit->programHandle, sphere({1.0f, 0.7f, 0.5f}, 96, 128), {white}, shadows.get(), toon.get());
            look(toSun * 3.0f + glm::vec3(1.0f, 0.0f, 0.6f), glm::vec3(0), {lit->programHandle});
            target->clear(sky);
            glEnable(GL_DEPTH_TEST);
            program.toonDraw ? ball->drawToon(glm::mat4(1.0f)) : ball->drawShadowed(glm::mat4(1.0f));
            glDisable(GL_DEPTH_TEST);
            pictures[usePow] = pixels();
        }
        int bright = 0, differing = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i) {
            const glm::ivec4 d = glm::abs(glm::ivec4(pictures[0][i]) - glm::ivec4(pictures[1][i]));
            bright += pictures[0][i].r == 255;
            differing += std::max(std::max(d.r, d.g), std::max(d.b, d.a)) > 1;
        }
        EXPECT_GT(bright, 50) << "a highlight in view to compare";
        EXPECT_LE(differing, 12);
    }
    glDeleteTextures(1, &white);
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A red board, half hidden behind a nearer box that does not glow.
TEST_F(Lighting, GlowingObjectsShineInTheirColourAndOthersHideThem)
{
    const auto bloom = game("bloom");
    const auto cover = game("bloom", "bloomcover");
    const auto board = mesh(bloom->programHandle, cube(1.0f, {0.6f, 0.1f, 0.1f}));
    const auto wall = mesh(cover->programHandle, cube(1.0f, glm::vec3(0.8f)));
    look({0, 0, 5}, glm::vec3(0), {bloom->programHandle, cover->programHandle});
    target->clear(glm::vec4(0));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(bloom->programHandle);
    board->draw(glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, 0.1f)));
    glUseProgram(cover->programHandle);
    wall->draw(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 1.1f)), glm::vec3(1, 2, 0.1f)));
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    target->savePng("glow_pass");

    const glm::u8vec4 glowing = target->pixel(104, 128);
    EXPECT_GT(glowing.r, 0.6 * 255 + 20) << "brighter than its own colour";
    EXPECT_LT(glowing.g, glowing.r / 3);
    EXPECT_EQ(target->pixel(152, 128), glm::u8vec4(0, 0, 0, 255)) << "covered";
    EXPECT_EQ(target->pixel(20, 128), glm::u8vec4(0, 0, 0, 0)) << "nothing drawn there";
    EXPECT_EQ(testsupport::glErrors(), "");
}
