// The particle update program run for real: one step through transform
// feedback, read back record by record, retires what reaches its lifetime.
#include "shader/shader.h"
#include "support/gl_context.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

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
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        const std::pair<const char*, std::size_t> fields[] = {
            {"type", offsetof(Particle, type)},         {"position", offsetof(Particle, position)},
            {"age", offsetof(Particle, age)},           {"velocity", offsetof(Particle, velocity)},
            {"lifetime", offsetof(Particle, lifetime)}, {"flydirection", offsetof(Particle, flydirection)}};
        for (const auto& [name, offset] : fields) {
            const auto location = GLuint(glGetAttribLocation(update->programHandle, name));
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, name[0] == 'p' || name[0] == 'f' ? 3 : 1, GL_FLOAT, GL_FALSE,
                                  sizeof(Particle), reinterpret_cast<const void*>(offset));
        }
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

// Flight, drag, gravity and the sprites show in the throw's key frame; what
// no frame shows is a particle outliving its lifetime by a step or more.
TEST_F(ParticlePrograms, OneStepRetiresWhatReachesItsLifetimeAndWritesOneRecordEach)
{
    const struct {
        Particle in;
        bool expires;
    } cases[] = {
        {{0, glm::vec3(1, 2, 3), 0.0f, 3.0f, 0.8f, glm::vec3(1, 0, 0)}, false},      // just born
        {{0.9f, glm::vec3(0, 1, 0), 0.75f, 2.5f, 0.8f, glm::vec3(0, 1, 0)}, true},   // reaches it in this step
        {{1, glm::vec3(5, 5, 5), 2.0f, 4.0f, 0.6f, glm::vec3(-1, 1, 1)}, true},      // expired long ago
    };
    std::vector<Particle> in;
    for (const auto& c : cases)
        in.push_back(c.in);
    const std::vector<Particle> out = step(in, 0.1f);
    EXPECT_EQ(lastWritten, in.size());
    EXPECT_EQ(out[in.size()].age, -7.0f) << "a record beyond the last particle was written";
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i].age, in[i].age + 0.1f) << i;
        EXPECT_EQ(out[i].lifetime, in[i].lifetime) << i;
        if (cases[i].expires)
            EXPECT_EQ(std::make_tuple(out[i].type, out[i].position, out[i].velocity),
                      std::make_tuple(1.0f, in[i].position, in[i].velocity)) << "expired where it is, " << i;
        else
            EXPECT_NEAR(out[i].type, 0.1f / in[i].lifetime, 1e-5f) << "type carries the phase of life, " << i;
    }
    EXPECT_EQ(testsupport::glErrors(), "");
}
