// Each program the frame draws with links with exactly the inputs its users
// feed, every uniform they look up in the type they upload, output 0
// "fragColor", and the locations that mesh programs share. (The four that no
// draw uses are built by start-up, which every key frame runs.)
#include "shader/names.h"
#include "shader/shader.h"
#include "support/gl_context.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace attribute = frosk::attribute;
namespace uniform = frosk::uniform;

// One row per program: the files it is built from, how it is built, and exactly which inputs and
// uniforms must be active in it.
struct ProgramInterface {
    const char* program;
    std::vector<std::string> files;  // vertex, [geometry,] fragment; two for transform feedback
    // Built as a transform feedback program from the first two files; such a program has no
    // fragment output, so fragColor must resolve to -1.
    bool feedback;
    // Drawn from a mesh's vertex arrays: position 0, normal 1, color 2, uv 3.
    bool meshArrays;
    // The full set of active inputs: their count is compared with GL_ACTIVE_ATTRIBUTES, so listing
    // too few or too many fails.
    std::vector<const char*> attributes;
    // Each uniform's name with the GL type that glGetActiveUniformsiv must report for it.
    std::vector<std::pair<const char*, GLenum>> uniforms;
};

// Lets googletest print a failing parameter by its program name instead of its raw bytes.
void PrintTo(const ProgramInterface& p, std::ostream* out)
{
    *out << p.program;
}

// Short names for the GL type enums keep each table row on one line.
const GLenum mat4 = GL_FLOAT_MAT4, vec3 = GL_FLOAT_VEC3, scalar = GL_FLOAT, sampler = GL_SAMPLER_2D;
const GLenum shadowSampler = GL_SAMPLER_2D_SHADOW;
// Uniforms that several programs share, each paired with its expected type.
const std::pair<const char*, GLenum> model{uniform::modelMatrix, mat4}, view{uniform::viewMatrix, mat4},
    projection{uniform::projectionMatrix, mat4}, eye{uniform::cameraPosition, vec3}, VP{uniform::VP, mat4},
    depthScaled{uniform::depthTranslScalVP, mat4}, shadowMap{uniform::shadowMap, shadowSampler},
    colour{uniform::colorTexture, sampler}, fbo{uniform::fboTexture, sampler}, blur{uniform::blurSize, scalar};
using namespace attribute;

// Each row becomes one test instance, named by its program field.
const std::vector<ProgramInterface> programs = {
    {"hudShader", {"2d.vert", "2d.frag"}, false, false, {position, uv}, {{uniform::orthogonalMatrix, mat4}, colour}},
    {"skyShader", {"heaven.vert", "heaven.frag"}, false, true, {position, color, uv}, {projection, view, model, colour}},
    {"shadowDepthShader", {"sm_shader_pass1.vert", "sm_shader_pass1.frag"}, false, true, {position}, {{uniform::depthVP, mat4}, model}},
    {"shadowMaterialShader", {"sm_material_shader_pass2.vert", "sm_material_shader_pass2.frag"}, false, true, {position, normal, color}, {VP, depthScaled, model, shadowMap, eye}},
    {"silhouetteShader", {"toon_silhouette.vert", "toon_silhouette.frag"}, false, true, {position, normal}, {VP, model, {uniform::color1, vec3}, {uniform::offset1, scalar}}},
    {"toonMaterialShader", {"toon_material_shader.vert", "toon_material_shader.frag"}, false, true, {position, normal, color}, {VP, depthScaled, model, {uniform::numShades, scalar}, shadowMap, eye}},
    {"toonTextureShader", {"toon_texture_shader.vert", "toon_texture_shader.frag"}, false, true, {position, normal, color, uv}, {VP, depthScaled, model, {uniform::numShades, scalar}, colour, shadowMap, eye}},
    {"particleUpdateShader", {"particle_update.vert", "particle_update.geo"}, true, false, {type, position, age, velocity, lifetime, flydirection}, {{uniform::deltaT, scalar}}},
    {"particleDrawShader", {"particle_draw.vert", "particle_draw.geo", "particle_draw.frag"}, false, false, {type, position}, {model, view, projection, eye, colour}},
    {"bloomShader", {"bloom.vert", "bloom.frag"}, false, true, {position, color}, {projection, view, model}},
    // The cover paints plain black, so the vertex colour is not among its inputs.
    {"bloomCoverShader", {"bloom.vert", "bloomcover.frag"}, false, true, {position}, {projection, view, model}},
    {"compositeShader", {"drawframebuffer.vert", "drawframebuffer.frag"}, false, false, {position, texcoord}, {{uniform::scene, sampler}, fbo}},
    {"glowOntoWorldShader", {"drawframebuffer.vert", "glow_onto_world.frag"}, false, false, {position, texcoord}, {fbo}},
    {"blurHorizontalShader", {"gaussianblur.vert", "gaussianblur1.frag"}, false, false, {position, texcoord}, {fbo, blur}},
    {"blurVerticalShader", {"gaussianblur.vert", "gaussianblur2.frag"}, false, false, {position, texcoord}, {fbo, blur}},
    {"textShader", {"text_render.vert", "text_render.frag"}, false, false, {position, texcoord}, {{uniform::orthogonalMatrix, mat4}, {uniform::textColor, vec3}, {uniform::textTexture, sampler}}},
};

// Each instance gets a GL context from GlTest and its row from GetParam.
class ProgramInterfaceTest : public testsupport::GlTest, public ::testing::WithParamInterface<ProgramInterface> {};

TEST_P(ProgramInterfaceTest, BuildsWithEveryNameItsUsersAskFor)
{
    const ProgramInterface& p = GetParam();
    std::vector<std::string> f;
    for (const std::string& file : p.files)
        f.push_back("Shader/" + file);
    // A feedback row takes the vertex and geometry files; otherwise three files mean vertex,
    // geometry and fragment, and two mean vertex and fragment.
    const auto shader = p.feedback ? std::make_unique<frosk::Shader>(f[0], f[1], true)
                        : f.size() == 3 ? std::make_unique<frosk::Shader>(f[0], f[1], f[2])
                                        : std::make_unique<frosk::Shader>(f[0], f[1]);
    const GLuint program = shader->programHandle;

    // Listed in location order, so a name's index is the location it must have: normal, for
    // example, must be at 1.
    const std::vector<std::string> meshNames = {position, normal, color, uv};
    for (const char* name : p.attributes) {
        const GLint location = glGetAttribLocation(program, name);
        EXPECT_GE(location, 0) << "attribute " << name;
        // Runs only for mesh-array programs; for each of the four shared names, an input with that
        // name must sit at its index.
        for (GLint shared = 0; p.meshArrays && shared < 4; ++shared)
            EXPECT_TRUE(meshNames[shared] != name || location == shared) << "attribute " << name << " not at " << shared;
    }
    // Every listed name was looked up above, so an equal count leaves no room for an extra, unfed
    // input.
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &active);
    EXPECT_EQ(std::size_t(active), p.attributes.size()) << "an input nobody feeds would read garbage";
    for (const auto& [name, type] : p.uniforms) {
        // If the name is not active, the index stays GL_INVALID_INDEX and found stays GL_NONE,
        // which equals no expected type, so a missing uniform fails on the same check as one with
        // the wrong type.
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(program, 1, &name, &index);
        GLint found = GL_NONE;
        if (index != GL_INVALID_INDEX)
            glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &found);
        EXPECT_EQ(GLenum(found), type) << "uniform " << name;
    }
    // Every other program must write fragColor to output 0.
    EXPECT_EQ(glGetFragDataLocation(program, frosk::output::fragColor), p.feedback ? -1 : 0);
    EXPECT_EQ(testsupport::glErrors(), "");
}

// The generator names each instance after its program, so a failure shows which program broke.
INSTANTIATE_TEST_SUITE_P(EachDrawingProgram, ProgramInterfaceTest, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<ProgramInterface>& info) { return std::string(info.param.program); });

} // namespace
