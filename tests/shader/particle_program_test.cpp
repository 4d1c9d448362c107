// The particle programs run for real: an update step through transform
// feedback read back record by record, and sprites drawn facing the eye.
#include "support/test_programs.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>

using namespace testprograms;

namespace {

// The 40-byte record of the particle buffers.
struct Particle {
    float type;
    glm::vec3 position;
    float age;
    float velocity;
    float lifetime;
    glm::vec3 flydirection;
};

class ParticlePrograms : public testsupport::GlTest {
protected:
    // A vertex array over `buffer` feeding the record's fields by name.
    static GLuint particleArray(GLuint program, GLuint buffer)
    {
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const std::pair<const char*, std::size_t> fields[] = {
            {"type", offsetof(Particle, type)},         {"position", offsetof(Particle, position)},
            {"age", offsetof(Particle, age)},           {"velocity", offsetof(Particle, velocity)},
            {"lifetime", offsetof(Particle, lifetime)}, {"flydirection", offsetof(Particle, flydirection)}};
        for (const auto& [name, offset] : fields) {
            const GLint location = glGetAttribLocation(program, name);
            if (location < 0)
                continue;
            glEnableVertexAttribArray(GLuint(location));
            glVertexAttribPointer(GLuint(location), name[0] == 'p' || name[0] == 'f' ? 3 : 1, GL_FLOAT, GL_FALSE,
                                  sizeof(Particle), reinterpret_cast<const void*>(offset));
        }
        glBindVertexArray(0);
        return vertexArray;
    }

    // One update step by `deltaT`, as the particle system runs it, into an
    // output one record longer and full of garbage, so that a record written
    // wrongly or beyond the last particle shows.
    std::vector<Particle> step(const std::vector<Particle>& particles, float deltaT)
    {
        std::vector<Particle> out(particles.size() + 1, Particle{-7, glm::vec3(-7), -7, -7, -7, glm::vec3(-7)});
        GLuint buffers[2], written = 0;
        glGenBuffers(2, buffers);
        for (GLuint i : {0u, 1u}) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((particles.size() + i) * sizeof(Particle)), i ? out.data() : particles.data(), GL_STATIC_DRAW);
        }
        const GLuint vertexArray = particleArray(update->programHandle, buffers[0]);
        glUseProgram(update->programHandle);
        glUniform1f(glGetUniformLocation(update->programHandle, "deltaT"), deltaT);
        glEnable(GL_RASTERIZER_DISCARD);
        glBindVertexArray(vertexArray);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1]);
        glGenQueries(1, &written);
        glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, written);
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, GLsizei(particles.size()));
        glEndTransformFeedback();
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        glDisable(GL_RASTERIZER_DISCARD);
        glGetQueryObjectuiv(written, GL_QUERY_RESULT, &lastWritten);
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(out.size() * sizeof(Particle)), out.data());
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(2, buffers);
        glDeleteQueries(1, &written);
        return out;
    }

    void SetUp() override
    {
        GlTest::SetUp();
        update = std::make_unique<frosk::Shader>("Shader/particle_update.vert", "Shader/particle_update.geo", true);
    }

    std::unique_ptr<frosk::Shader> update;
    GLuint lastWritten = 0;
};

} // namespace

TEST_F(ParticlePrograms, OneStepAgesMovesAndRetiresWithOneRecordPerParticle)
{
    const std::vector<Particle> in = {
        {0, glm::vec3(1, 2, 3), 0.0f, 3.0f, 0.8f, glm::vec3(1, 0, 0)},      // just born
        {0.9f, glm::vec3(0, 1, 0), 0.75f, 2.5f, 0.8f, glm::vec3(0, 1, 0)},  // expires in this step
        {1, glm::vec3(5, 5, 5), 2.0f, 4.0f, 0.6f, glm::vec3(-1, 1, 1)},     // expired long ago
        {0, glm::vec3(0), 0.2f, 4.0f, 1.0f, glm::vec3(0.5f, 1.0f, -0.5f)},  // in mid-flight
    };
    const float dt = 0.1f;
    const std::vector<Particle> out = step(in, dt);
    EXPECT_EQ(lastWritten, in.size());
    EXPECT_EQ(out[in.size()].age, -7.0f) << "a record beyond the last particle was written";
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i].age, in[i].age + dt) << i;
        EXPECT_EQ(out[i].lifetime, in[i].lifetime) << i;
    }
    // Flies along its direction, slowed by the air, while gravity pulls it down.
    const glm::vec3 p = out[0].position;
    EXPECT_TRUE(p.x > 1.0f + 0.7f * 3.0f * dt && p.x < 1.0f + 3.0f * dt) << p.x;
    EXPECT_TRUE(p.y < 2.0f && p.y > 2.0f - 9.81f * dt * dt * 1.5f && std::abs(p.z - 3.0f) < 1e-6f) << p.y << " " << p.z;
    EXPECT_LT(out[0].flydirection.y, 0.0f);
    EXPECT_TRUE(out[0].velocity < in[0].velocity && out[0].velocity > 0.7f * in[0].velocity) << out[0].velocity;
    EXPECT_NEAR(out[0].type, dt / 0.8f, 1e-5f) << "type carries the phase of life";
    EXPECT_TRUE(out[3].position.y > 0.0f && out[3].type > 0.2f && out[3].type < 1.0f);
    for (size_t i : {1u, 2u})
        EXPECT_EQ(std::make_tuple(out[i].type, out[i].position, out[i].velocity),
                  std::make_tuple(1.0f, in[i].position, in[i].velocity)) << "expiring stops particle " << i << " where it is";
    // A long frame is passed on as 0: the burst freezes exactly.
    const std::vector<Particle> still = {{0.25f, glm::vec3(1, 2, 3), 0.2f, 3.0f, 0.8f, glm::vec3(0.3f, -0.9f, 0.1f)},
                                         {0, glm::vec3(-4, 0, 2), 0.0f, 2.5f, 0.5f, glm::vec3(-1, 1, 1)}};
    const std::vector<Particle> frozen = step(still, 0.0f);
    for (size_t i = 0; i < 2; ++i) {
        const Particle& before = still[i];
        EXPECT_EQ(std::make_tuple(frozen[i].position, frozen[i].flydirection, frozen[i].age, frozen[i].velocity),
                  std::make_tuple(before.position, before.flydirection, before.age, before.velocity)) << i;
        EXPECT_NEAR(frozen[i].type, before.type, 1e-6f) << i;
    }
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A living particle at the centre and an expired one right of it: seen from
// the front and from the side, the living one is the same square sprite.
TEST_F(ParticlePrograms, LivingParticlesBecomeCameraFacingSpritesAndExpiredOnesVanish)
{
    frosk::Shader shader("Shader/particle_draw.vert", "Shader/particle_draw.geo", "Shader/particle_draw.frag");
    const GLuint program = shader.programHandle;
    const GLuint texture = rgbTexture(4, 4, std::vector<unsigned char>(4 * 4 * 3, 255));
    const Particle particles[] = {{0.0f, glm::vec3(0, 0, 0), 0, 3, 1, glm::vec3(0)},
                                  {1.0f, glm::vec3(0.5f, 0, 0), 2, 3, 1, glm::vec3(0)}};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(particles), particles, GL_STATIC_DRAW);
    const GLuint vertexArray = particleArray(program, buffer);

    testsupport::OffscreenTarget target(200, 200);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    setMatrix(program, "modelMatrix", glm::mat4(1.0f));
    setMatrix(program, "projectionMatrix", glm::perspective(glm::radians(60.0f), 1.0f, 0.01f, 200.0f));
    glUniform1i(glGetUniformLocation(program, "colorTexture"), 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    int side[2] = {0, 0};
    for (int view = 0; view < 2; ++view) {
        const glm::vec3 eye = view == 0 ? glm::vec3(0, 0, 1) : glm::vec3(-1, 0, 0);
        target.clear(glm::vec4(0, 0, 0, 1));
        setMatrix(program, "viewMatrix", glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 1, 0)));
        glUniform3fv(glGetUniformLocation(program, "cameraPosition"), 1, &eye.x);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_POINTS, 0, 2);
        glBindVertexArray(0);
        target.savePng(view == 0 ? "particle_sprite_front" : "particle_sprite_side");
        int row = 0, column = 0;
        for (int i = 0; i < 200; ++i) {
            row += target.pixel(i, 100).r > 128;
            column += target.pixel(100, i).r > 128;
        }
        EXPECT_EQ(target.pixel(100, 100).r, 255) << view;
        EXPECT_NEAR(column, row, 1) << "a square sprite, view " << view;
        side[view] = row;
    }
    // The 0.09 half size at 1 unit with a 60 degree view spans about 31 of 200 pixels.
    EXPECT_NEAR(side[0], 31, 2);
    EXPECT_NEAR(side[1], side[0], 1);
    target.unbind();
    glDisable(GL_BLEND);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(testsupport::glErrors(), "");
}
