// Particle bursts on the GPU: their records as read back (flying, then retired
// where they end), their clock, the image of each kind and the GL objects they free.
#include "particlesystem/particle_system.h"

#include "common/camera.h"
#include "shader/shader.h"
#include "support/gl_context.h"

#include <memory>

using frosk::particlesystem::ParticleSystem;

// Read back by glGetBufferSubData straight into these structs, so the fields follow the order of
// the records in the particle buffers.
struct Particle {
    float type;
    glm::vec3 position;
    float age, velocity, lifetime;
    glm::vec3 flydirection;
};

// GL errors are checked after every test, by GlTest.
class Burst : public testsupport::GlTest {
protected:
    std::unique_ptr<ParticleSystem> burst(int type, const glm::vec3& at = glm::vec3(1, 2, 3))
    {
        // The shaders are built on the first burst and shared by every later burst in the same
        // test.
        if (update == nullptr) {
            update = std::make_unique<frosk::Shader>("Shader/particle_update.vert", "Shader/particle_update.geo", true);
            draw = std::make_unique<frosk::Shader>("Shader/particle_draw.vert", "Shader/particle_draw.geo",
                                                   "Shader/particle_draw.frag");
        }
        return std::make_unique<ParticleSystem>(at, type, update.get(), draw.get());
    }

    static std::vector<Particle> records(GLuint buffer)
    {
        // Reads all particleCount records of one buffer, then unbinds it.
        std::vector<Particle> out(ParticleSystem::particleCount);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, ParticleSystem::particleCount * ParticleSystem::recordSize, out.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }

    std::unique_ptr<frosk::Shader> update;
    std::unique_ptr<frosk::Shader> draw;
};

TEST_F(Burst, FiveHundredRandomParticlesStartAtTheEmitterAgeInShortFramesOnlyAndReleaseTheirGlObjects)
{
    auto system = burst(1);
    // Both buffers are read before any update, so they hold the records as the burst made them.
    const std::vector<Particle> first = records(system->particleBuffers[0]);
    const std::vector<Particle> second = records(system->particleBuffers[1]);
    float slowest = 10.0f, fastest = 0.0f;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Particle& p = first[i];
        ASSERT_EQ(p.type + p.age, 0.0f);
        ASSERT_EQ(p.position, glm::vec3(1, 2, 3));
        ASSERT_TRUE(p.velocity >= 2.5f && p.velocity <= 4.0f && p.lifetime >= 0.5f && p.lifetime <= 1.0f) << i;
        // Clamping to [-1, 1] changes nothing only when every component of the direction is
        // already in that range.
        ASSERT_LE(glm::length(glm::clamp(p.flydirection, -1.0f, 1.0f) - p.flydirection), 0.0f) << i;
        ASSERT_EQ(p.velocity, second[i].velocity) << "both buffers start alike";
        slowest = std::min(slowest, p.velocity);
        fastest = std::max(fastest, p.velocity);
    }
    // Velocities lie in [2.5, 4], a range of 1.5, so a spread above 1 shows they are not bunched
    // together.
    EXPECT_GT(fastest - slowest, 1.0f) << "spread over the range";
    EXPECT_NE(records(burst(1)->particleBuffers[0])[0].velocity, first[0].velocity) << "every burst draws anew";

    system->update(0.15f);
    system->update(0.1f);
    EXPECT_EQ(system->time, 0.0f) << "0.1 s in float is already above 0.1";
    EXPECT_EQ(system->current, 0) << "two passes swap twice";
    EXPECT_EQ(records(system->particleBuffers[0])[7].age, 0.0f);
    // Unlike the 0.1 before, 0.099 is kept in the time, and one pass flips current to 1.
    system->update(0.099f);
    EXPECT_FLOAT_EQ(system->time, 0.099f);
    EXPECT_EQ(system->current, 1);
    // The newest records are in the buffer the next update reads; the type
    // carries the phase of life.
    int moved = 0;
    for (const Particle& p : records(system->particleBuffers[0])) {
        EXPECT_FLOAT_EQ(p.age, 0.099f);
        EXPECT_NEAR(p.type, 0.099f / p.lifetime, 1e-5f);
        // A particle counts as moved when it is more than 0.05 from the emitter; more than 400 of
        // them must be.
        moved += glm::length(p.position - glm::vec3(1, 2, 3)) > 0.05f ? 1 : 0;
    }
    EXPECT_GT(moved, 400);
    // Each retires in the step that reaches its lifetime, and stays where it ended.
    int updates = 0;
    for (std::vector<Particle> before = records(system->particleBuffers[0]); system->time <= 1.5f; ++updates) {
        system->update(1.0f / 60.0f);
        // After an update the newest records are in the buffer that is not current.
        const std::vector<Particle> after = records(system->particleBuffers[1 - system->current]);
        for (std::size_t i = 0; i < after.size(); ++i) {
            // A type of exactly 1.0 marks a retired particle, and it must coincide with age having
            // reached lifetime.
            ASSERT_EQ(after[i].type == 1.0f, after[i].age >= after[i].lifetime) << i << " at " << after[i].age;
            ASSERT_TRUE(before[i].type != 1.0f || after[i].position == before[i].position) << i;
        }
        before = after;
    }
    EXPECT_EQ(updates, 85) << "0.099 s and then 85 sixtieths pass 1.5 s";

    // How the sprites look is the key frame of a throw; what goes with the
    // burst is every GL object it made.
    const GLuint buffers[] = {system->particleBuffers[0], system->particleBuffers[1]};
    const GLuint arrays[] = {system->updateVAO[0], system->updateVAO[1], system->drawVAO[0], system->drawVAO[1]};
    const GLuint texture = system->texture, feedback = system->transformFeedback;
    system.reset();
    for (GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    for (GLuint array : arrays)
        EXPECT_FALSE(glIsVertexArray(array));
    EXPECT_FALSE(glIsTexture(texture) || glIsTransformFeedback(feedback));
}

TEST_F(Burst, KindsOneAndFourShareAnImageTwoAndThreeTheOtherAndOthersNone)
{
    // Reads level 0 of a burst's texture as RGBA bytes, four per texel, sized from that level's
    // width and height.
    const auto texels = [this](int kind) {
        auto system = burst(kind);
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, system->texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<unsigned char> out(static_cast<std::size_t>(width * height * 4));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    // Equal texels stand for a shared image; kinds 1 and 2 must differ.
    EXPECT_EQ(texels(1), texels(4));
    EXPECT_EQ(texels(2), texels(3));
    EXPECT_NE(texels(1), texels(2));

    testing::internal::CaptureStdout();
    auto none = burst(7);
    // Kind 7 has no image, so the loader names an empty path and the texture stays 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not load Image: ");
    EXPECT_EQ(none->texture, 0u);
    // A burst without image still runs.
    none->update(0.016f);
    // An identity view at 800 x 600 is enough to run the draw path without an image.
    none->draw(frosk::Camera::looking(glm::mat4(1.0f), glm::vec3(0.0f), 800, 600));
}
