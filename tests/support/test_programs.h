#pragma once

// What the drawing tests share: small GLSL programs with the locations of the
// game's mesh programs (position 0, normal 1, colour 2, uv 3), the game's own
// programs, shapes in the game's vertex record, and the shadow and toon
// effects as start-up builds them around an off-screen target.

#include "datastructures/mesh.h"
#include "effects/shadow_mapping.h"
#include "effects/toon_shading.h"
#include "shader/shader.h"
#include "support/gl_context.h"
#include "support/offscreen.h"

#include <memory>
#include <string>
#include <vector>

namespace testprograms {

// The game's program of Shader/<vertex>.vert and Shader/<fragment>.frag.
std::unique_ptr<frosk::Shader> game(const std::string& vertex, const std::string& fragment = "");

// "modelMatrix" straight to clip space; the vertex colour times "colorTexture" at "uv".
std::unique_ptr<frosk::Shader> plainTexture();
// "position" at 0 and "color" at location 5, as a second program may have them.
std::unique_ptr<frosk::Shader> secondary();

struct Shape {
    std::vector<frosk::datastructures::Vertex> vertices;
    std::vector<GLuint> indices;
};
// From (x0, y0) to (x1, y1) at depth z, facing +z, uv from its corners.
Shape square(float x0, float y0, float x1, float y1, float z, const glm::vec3& colour);
// Half size h about the origin, a normal per face, smooth normals computed.
Shape cube(float h, const glm::vec3& colour);
// Unit radius about the origin.
Shape sphere(const glm::vec3& colour, int rings = 32, int segments = 48);

std::unique_ptr<frosk::datastructures::Mesh> mesh(GLuint program, const Shape& shape,
                                                  const std::vector<GLuint>& textures = {},
                                                  frosk::effects::ShadowMapping* shadows = nullptr,
                                                  frosk::effects::ToonShading* toon = nullptr);

// RGB bytes, linear filtering, clamped edges.
GLuint rgbTexture(int width, int height, const std::vector<unsigned char>& rgb);
void setMatrix(GLuint program, const char* name, const glm::mat4& matrix);

// The effects on the game's depth and outline programs, drawing into a
// `width` x `height` target that is bound and cleared to `sky`.
class EffectsTest : public testsupport::GlTest {
protected:
    explicit EffectsTest(int width = 200, int height = 150) : width(width), height(height) {}
    void SetUp() override;

    // The frame's camera from `eye` towards `at`, handed to both effects and to
    // `programs` as "cameraPosition", "projectionMatrix" and "viewMatrix".
    void look(const glm::vec3& eye, const glm::vec3& at, const std::vector<GLuint>& programs = {});
    // Draws the casters into the shadow map (none: every point is lit), then
    // binds and clears the target again.
    void castShadows(const std::vector<std::pair<frosk::datastructures::Mesh*, glm::mat4>>& casters = {});
    // The target's pixel where a world point lands.
    glm::u8vec4 at(const glm::vec3& world) const;
    std::vector<glm::u8vec4> pixels() const;

    const glm::vec4 sky{0, 0, 1, 1};
    int width;
    int height;
    std::unique_ptr<frosk::Shader> depthProgram;
    std::unique_ptr<frosk::Shader> outlineProgram;
    std::unique_ptr<frosk::effects::ShadowMapping> shadows;
    std::unique_ptr<frosk::effects::ToonShading> toon;
    std::unique_ptr<testsupport::OffscreenTarget> target;
};

} // namespace testprograms
