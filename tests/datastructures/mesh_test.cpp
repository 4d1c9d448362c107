// The mesh: which attributes of the 56-byte record each of its vertex arrays
// feeds, what each draw uploads, binds and leaves behind, and what it leaves
// out of view. (Texture filters: tree_node_test.)
#include "support/test_programs.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

using frosk::datastructures::Mesh;
using frosk::datastructures::Vertex;
using namespace testprograms;

namespace {

using Layout = std::map<GLuint, std::uintptr_t>;

// The float attributes a vertex array feeds from 56-byte records, as location -> offset.
Layout layoutOf(GLuint vertexArray)
{
    Layout layout;
    glBindVertexArray(vertexArray);
    for (GLuint i = 0; i < 8; ++i) {
        GLint enabled = 0, stride = 0, type = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        void* offset = nullptr;
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        if (enabled)
            layout[i] = stride == 56 && type == GL_FLOAT ? reinterpret_cast<std::uintptr_t>(offset) : 999;
    }
    glBindVertexArray(0);
    return layout;
}

GLint integer(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

GLint boundTexture(GLenum unit)
{
    glActiveTexture(unit);
    return integer(GL_TEXTURE_BINDING_2D);
}

GLint uniformInt(GLuint program, const char* name)
{
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

float matrixError(GLuint program, const char* name, const glm::mat4& want)
{
    glm::mat4 got(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(got));
    return glm::length(got[0] - want[0]) + glm::length(got[1] - want[1]) + glm::length(got[2] - want[2]) +
           glm::length(got[3] - want[3]);
}

class MeshTest : public EffectsTest {};

} // namespace

TEST_F(MeshTest, VertexArraysFeedEachProgramItsAttributesAndDestructionFreesThem)
{
    const auto toonProgram = game("toon_texture_shader");
    const auto second = secondary();
    const Shape shape = cube(1.0f, {1, 0.5f, 0});
    GLuint texture = rgbTexture(1, 1, {1, 2, 3});
    std::vector<GLuint> arrays;
    GLuint buffers[2];
    {
        Mesh full(toonProgram->programHandle, second->programHandle, shape.vertices, shape.indices, {texture},
                  shadows.get(), toon.get());
        // A program with only "position" and no effects: no depth or second array.
        const auto bare = mesh(depthProgram->programHandle, shape);
        const std::pair<GLuint, Layout> cases[] = {{full.mainVAO, {{0, 0}, {1, 12}, {2, 24}, {3, 36}}},
                                                   {full.silhouetteVAO, {{0, 0}, {1, 44}}},
                                                   {full.toonVAO, {{0, 0}, {1, 44}, {2, 24}, {3, 36}}},
                                                   {full.depthVAO, {{0, 0}}},
                                                   {full.secondaryVAO, {{0, 0}, {5, 24}}},
                                                   {bare->mainVAO, {{0, 0}}},
                                                   {bare->toonVAO, {{0, 0}}}};
        for (const auto& [vertexArray, layout] : cases)
            EXPECT_EQ(layoutOf(vertexArray), layout) << &layout - &cases[0].second;
        EXPECT_EQ(bare->depthVAO + bare->secondaryVAO, 0u);
        arrays = {full.depthVAO, full.mainVAO, full.silhouetteVAO, full.toonVAO, full.secondaryVAO};
        buffers[0] = full.vertexBuffer;
        buffers[1] = full.indexBuffer;
    }
    EXPECT_FALSE(glIsBuffer(buffers[0]) || glIsBuffer(buffers[1]));
    for (GLuint vertexArray : arrays)
        EXPECT_FALSE(glIsVertexArray(vertexArray)) << vertexArray;
    EXPECT_TRUE(glIsTexture(texture)) << "textures belong to others";
    glDeleteTextures(1, &texture);
    EXPECT_EQ(testsupport::glErrors(), "");
}

// Two textures, so that the shadow map's unit (one past a free one) shows;
// the toon effect's camera differs from the shadow effect's.
TEST_F(MeshTest, EachDrawUploadsItsCamerasBindsItsUnitsAndLeavesItsState)
{
    const auto program = game("toon_texture_shader");
    const GLuint p = program->programHandle;
    const GLuint textures[] = {rgbTexture(1, 1, {128, 128, 128}), rgbTexture(1, 1, {255, 255, 255})};
    const Shape shape = square(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f, {0, 1, 0});
    const auto textured = mesh(p, shape, {textures[0], textures[1]}, shadows.get(), toon.get());
    look({0, 3, 5}, {0, 0, 0});
    toon->camera.view = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const glm::mat4 light = shadows->lightProjection * glm::lookAt(glm::vec3(10, 50, -40), glm::vec3(0), glm::vec3(0, 1, 0));

    glUseProgram(p);
    textured->draw(glm::mat4(1.0f));
    EXPECT_EQ(std::make_pair(boundTexture(GL_TEXTURE0), boundTexture(GL_TEXTURE1)),
              std::make_pair(GLint(textures[0]), GLint(textures[1])));
    EXPECT_EQ(uniformInt(p, "colorTexture"), 1) << "the sampler ends on the last texture";
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    for (bool toonDraw : {false, true}) {
        SCOPED_TRACE(toonDraw ? "toon" : "shadowed");
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        toonDraw ? textured->drawToon(glm::mat4(1.0f)) : textured->drawShadowed(glm::mat4(1.0f));
        EXPECT_EQ(boundTexture(GL_TEXTURE0), GLint(textures[0]));
        EXPECT_LT(matrixError(p, "VP", (toonDraw ? toon->camera : shadows->camera).viewProjection()), 1e-5f);
        EXPECT_LT(matrixError(p, "depthTranslScalVP", bias * light), 1e-5f);
        EXPECT_EQ(uniformInt(p, "shadowMap"), 3);
        EXPECT_EQ(boundTexture(GL_TEXTURE3), GLint(shadows->depthTexture));
    }
    GLfloat shades = 0.0f;
    glGetUniformfv(p, glGetUniformLocation(p, "numShades"), &shades);
    EXPECT_EQ(shades, 8.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) && integer(GL_DEPTH_WRITEMASK)) << "the toon draw tests and writes depth";
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    textured->drawSilhouette(glm::mat4(1.0f));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);

    // A mesh built for plain drawing only is never drawn through an effect or
    // a second program it lacks; nor is one without triangles.
    target->clear(sky);
    const auto plain = mesh(p, shape), empty = mesh(p, {});
    for (auto draw : {&Mesh::drawDepth, &Mesh::drawShadowed, &Mesh::drawSilhouette, &Mesh::drawToon})
        ((*plain).*draw)(glm::mat4(1.0f));
    plain->drawSecondary(glm::mat4(1.0f));
    glUseProgram(p);
    empty->draw(glm::mat4(1.0f));
    EXPECT_EQ(target->pixel(100, 75), glm::u8vec4(sky * 255.0f));
    glDeleteTextures(2, textures);
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A field seen from inside it, as the player sees a landscape: most of it
// lies behind or beside the camera, and the camera draws leave that out.
// (That they leave out nothing in view, the key frames show.)
TEST_F(MeshTest, CameraDrawsLeaveOutWhatLiesOutsideTheView)
{
    const auto program = game("toon_material_shader");
    Shape field;
    for (int row = 0; row < 48; ++row)
        for (int column = 0; column < 48; ++column) {
            const Shape quad = square(column - 24.0f, row - 24.0f, column - 23.0f, row - 23.0f, 0.0f, {1, 1, 1});
            const auto base = static_cast<GLuint>(field.vertices.size());
            for (Vertex v : quad.vertices) {
                v.position = {v.position.x, 0.0f, -v.position.y};
                field.vertices.push_back(v);
            }
            for (GLuint i : quad.indices)
                field.indices.push_back(base + i);
        }
    const auto ground = mesh(program->programHandle, field, {}, shadows.get(), toon.get());
    const auto triangles = static_cast<GLsizei>(field.indices.size() / 3);
    look({0, 2, 0}, {6, 0, -6});
    ground->drawToon(glm::mat4(1.0f));
    EXPECT_GT(ground->lastTrianglesLeftOut(), triangles / 2);
    EXPECT_LT(ground->lastTrianglesLeftOut(), triangles);
    ground->drawSilhouette(glm::mat4(1.0f));
    EXPECT_GT(ground->lastTrianglesLeftOut(), triangles) << "the outline draws the field twice";
    Mesh glowCover(program->programHandle, program->programHandle, field.vertices, field.indices, {}, shadows.get(),
                   toon.get());
    glowCover.drawSecondary(glm::mat4(1.0f));
    EXPECT_GT(glowCover.lastTrianglesLeftOut(), triangles / 2);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A cube just beside the view, nearer to its edge than the outline's push-out:
// the toon draw may leave it out, the outline draw may not.
TEST_F(MeshTest, WhatThePushedOutOutlineCouldReachIntoTheViewIsKept)
{
    const auto program = game("toon_material_shader");
    shadows->camera = toon->camera = frosk::Camera::looking(glm::mat4(1.0f), glm::vec3(0), width, height);
    // The right side of the view from the origin down -z: x = slope * depth;
    // the cube's far left edge lies 0.01 beyond it, square to it.
    const float slope = std::tan(glm::radians(30.0f)) * width / height, half = 0.25f;
    const float left = slope * (2.0f + half) + 0.01f * std::sqrt(1.0f + slope * slope);
    const Shape shape = cube(half, {1, 0.5f, 0});
    const auto box = mesh(program->programHandle, shape, {}, shadows.get(), toon.get());
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(left + half, 0.0f, -2.0f));
    box->drawToon(model);
    EXPECT_EQ(box->lastTrianglesLeftOut(), 12);
    box->drawSilhouette(model);
    EXPECT_GE(box->lastTrianglesLeftOut(), 12) << "the front faces in place are as far out as the toon draw's";
    EXPECT_LT(box->lastTrianglesLeftOut(), 24) << "some pushed-out back faces must be drawn";

    // A position that is not a number leaves the box unknown: drawn whole.
    Shape broken = shape;
    broken.vertices[0].position.x = std::numeric_limits<float>::quiet_NaN();
    const auto unknown = mesh(program->programHandle, broken, {}, shadows.get(), toon.get());
    unknown->drawToon(model);
    EXPECT_EQ(unknown->lastTrianglesLeftOut(), 0);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(testsupport::glErrors(), "");
}
