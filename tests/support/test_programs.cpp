/*
 * Builds the GLSL programs, shapes, textures and effects fixture that the drawing tests share.
 * Inline shader text is written, behind a version line, to per-process scratch files and loaded
 * through frosk::Shader, while game() loads the game's own files from the Shader folder. The shape
 * builders fill Vertex records and index lists that mesh() hands to a Mesh. EffectsTest::SetUp
 * must run first to make the depth and outline programs, both effects and the off-screen target;
 * look() then sets the camera, castShadows() fills the shadow map and binds the target again, and
 * at() or pixels() read back what was drawn.
 */
#include "support/test_programs.h"

#include "effects/render_pass.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace testprograms {

using frosk::datastructures::Vertex;

namespace {

// Locations 0, 2 and 3 are position, colour and uv in the game's vertex layout; the normal at 1 is
// left unused. The text has no version line because scratchFile adds one.
const char* const plainVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 color;
layout(location = 3) in vec2 uv;
uniform mat4 modelMatrix;
out vec3 vColor;
out vec2 vUv;
void main() { vColor = color; vUv = uv; gl_Position = modelMatrix * vec4(position, 1.0); })";

std::string scratchFile(const std::string& name, const std::string& text)
{
    // The process id in the folder name keeps test processes that run at the same time from
    // writing over each other's files; calls within one process reuse the folder.
    const auto folder = std::filesystem::temp_directory_path() / ("crumbrise_programs_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the returned path is read by the shader loader.
    std::ofstream(folder / name) << "#version 330 core\n" << text;
    return (folder / name).string();
}

// A program from GLSL text (written to a scratch file first: programs are read from files).
std::unique_ptr<frosk::Shader> build(const std::string& vertexSource, const std::string& fragmentSource)
{
    // Each build gets its own numbered file pair, so the third call writes 3.vert and 3.frag and
    // leaves the programs built earlier untouched.
    static int count = 0;
    ++count;
    return std::make_unique<frosk::Shader>(scratchFile(std::to_string(count) + ".vert", vertexSource),
                                           scratchFile(std::to_string(count) + ".frag", fragmentSource));
}

} // namespace

std::unique_ptr<frosk::Shader> game(const std::string& vertex, const std::string& fragment)
{
    // An empty fragment name reuses the vertex name, so game("toon_silhouette") reads
    // Shader/toon_silhouette.vert and Shader/toon_silhouette.frag, relative to the working
    // directory.
    return std::make_unique<frosk::Shader>("Shader/" + vertex + ".vert",
                                           "Shader/" + (fragment.empty() ? vertex : fragment) + ".frag");
}

std::unique_ptr<frosk::Shader> plainTexture()
{
    // A white vertex colour shows the texture unchanged; any other colour tints it.
    return build(plainVertex, "in vec3 vColor; in vec2 vUv; uniform sampler2D colorTexture; out vec4 fragColor;\n"
                              "void main() { fragColor = texture(colorTexture, vUv) * vec4(vColor, 1.0); }");
}

std::unique_ptr<frosk::Shader> secondary()
{
    return build("layout(location = 0) in vec3 position; layout(location = 5) in vec3 color;\n"
                 "uniform mat4 modelMatrix; out vec3 vColor;\n"
                 "void main() { vColor = color; gl_Position = modelMatrix * vec4(position, 1.0); }",
                 "in vec3 vColor; out vec4 fragColor; void main() { fragColor = vec4(vColor, 1.0); }");
}

Shape square(float x0, float y0, float x1, float y1, float z, const glm::vec3& colour)
{
    // The triangles 0-1-2 and 0-2-3 run counter-clockwise when seen from +z.
    Shape shape{std::vector<Vertex>(4), {0, 1, 2, 0, 2, 3}};
    const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each corner's 0 or 1 picks x0 or x1 and y0 or y1 and also serves as its uv, so corner (1, 0)
    // sits at (x1, y0, z) with uv (1, 0). The normal and the last field are both (0, 0, 1).
    for (int i = 0; i < 4; ++i)
        shape.vertices[i] = {{corners[i].x ? x1 : x0, corners[i].y ? y1 : y0, z}, {0, 0, 1}, colour, corners[i],
                             {0, 0, 1}};
    return shape;
}

Shape cube(float h, const glm::vec3& colour)
{
    Shape shape;
    const glm::vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f}) {
            // n is the face's outward normal and u, v span the face. Flipping u with the side
            // keeps u × v equal to n, so every face winds counter-clockwise seen from outside.
            const glm::vec3 n = axes[axis] * side, u = axes[(axis + 1) % 3] * side, v = axes[(axis + 2) % 3];
            // base is the index of this face's first vertex, so the six faces give 24 vertices and
            // 36 indices.
            const auto base = static_cast<GLuint>(shape.vertices.size());
            for (const glm::vec2& c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                shape.vertices.push_back({h * (n + c.x * u + c.y * v), n, colour, (c + 1.0f) * 0.5f, {}});
            shape.indices.insert(shape.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    frosk::datastructures::computeSmoothNormals(shape.vertices);
    return shape;
}

Shape sphere(const glm::vec3& colour, int rings, int segments)
{
    Shape shape;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            // theta runs from 0 at the top pole (y = 1) to π at the bottom, and phi goes once
            // round. Each ring holds segments + 1 vertices, so the seam is duplicated with u of 0
            // and 1.
            const float theta = 3.14159265f * r / rings, phi = 6.2831853f * s / segments;
            const glm::vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // On a unit sphere the position doubles as the normal.
            shape.vertices.push_back({p, p, colour, {float(s) / segments, float(r) / rings}, p});
        }
    const auto row = static_cast<GLuint>(segments + 1);
    for (GLuint r = 0; r < GLuint(rings); ++r)
        for (GLuint s = 0; s < GLuint(segments); ++s) {
            // a is a vertex on ring r and b the one below it on ring r + 1; each cell makes two
            // triangles. With the defaults that is 33·49 = 1617 vertices and 32·48·6 = 9216
            // indices.
            const GLuint a = r * row + s, b = a + row;
            shape.indices.insert(shape.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return shape;
}

std::unique_ptr<frosk::datastructures::Mesh> mesh(GLuint program, const Shape& shape,
                                                  const std::vector<GLuint>& textures,
                                                  frosk::effects::ShadowMapping* shadows,
                                                  frosk::effects::ToonShading* toon)
{
    return std::make_unique<frosk::datastructures::Mesh>(program, shape.vertices, shape.indices, textures, shadows,
                                                         toon);
}

GLuint rgbTexture(int width, int height, const std::vector<unsigned char>& rgb)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // RGB rows are not always a multiple of 4 bytes (width 3 is 9 bytes), so alignment 1 reads
    // them packed; 4, the GL default, is restored for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // No mipmaps are made, so a plain linear minifying filter is needed for the texture to sample.
    for (const auto& [name, value] : {std::pair{GL_TEXTURE_MIN_FILTER, GL_LINEAR}, {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                      {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}})
        glTexParameteri(GL_TEXTURE_2D, name, value);
    return texture;
}

void setMatrix(GLuint program, const char* name, const glm::mat4& matrix)
{
    // The uniform is set on the program in use, so callers must have bound `program` first. A name
    // the program lacks gives location -1, which GL ignores.
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(matrix));
}

void EffectsTest::SetUp()
{
    // The GL context has to exist before any program is built. The effects keep pointers to the
    // programs held in members, and the target is bound last so that drawing goes to it.
    GlTest::SetUp();
    depthProgram = game("sm_shader_pass1");
    outlineProgram = game("toon_silhouette");
    shadows = std::make_unique<frosk::effects::ShadowMapping>(depthProgram.get());
    toon = std::make_unique<frosk::effects::ToonShading>(outlineProgram.get());
    target = std::make_unique<testsupport::OffscreenTarget>(width, height);
    target->bind();
    target->clear(sky);
}

void EffectsTest::look(const glm::vec3& eye, const glm::vec3& at, const std::vector<GLuint>& programs)
{
    // Both effects get the same camera, and each program is made current before its uniforms are
    // set.
    shadows->camera = toon->camera =
        frosk::Camera::looking(glm::lookAt(eye, at, glm::vec3(0, 1, 0)), eye, width, height);
    for (GLuint program : programs) {
        glUseProgram(program);
        glUniform3fv(glGetUniformLocation(program, "cameraPosition"), 1, &eye.x);
        setMatrix(program, "projectionMatrix", shadows->camera.projection);
        setMatrix(program, "viewMatrix", shadows->camera.view);
    }
}

void EffectsTest::castShadows(const std::vector<std::pair<frosk::datastructures::Mesh*, glm::mat4>>& casters)
{
    {
        // The inner braces end the pass before the target is bound again. The depth draws go
        // elsewhere, so the target must be bound and cleared again afterwards.
        frosk::effects::PassScope pass(width, height);
        shadows->startPass1(pass);
        for (const auto& [caster, model] : casters)
            caster->drawDepth(model);
    }
    target->bind();
    target->clear(sky);
}

glm::u8vec4 EffectsTest::at(const glm::vec3& world) const
{
    const glm::vec4 clip = shadows->camera.viewProjection() * glm::vec4(world, 1.0f);
    // The clip point is divided by w to get [-1, 1] and then scaled to pixels, so the screen
    // centre on 200x150 lands at (100, 75); the conversion truncates.
    const glm::ivec2 p((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(width, height));
    return target->pixel(p.x, p.y);
}

std::vector<glm::u8vec4> EffectsTest::pixels() const
{
    const std::vector<unsigned char> rgba = target->readRgba();
    std::vector<glm::u8vec4> result(rgba.size() / 4);
    // readRgba gives four bytes per pixel, matching the size of each u8vec4, so one copy fills
    // every entry.
    std::memcpy(result.data(), rgba.data(), rgba.size());
    return result;
}

} // namespace testprograms
