// The game's own frame: bursts are retired with their GL objects.
#include "support/game_world.h"

#include "app/game.h"
#include "common/globals.h"
#include "particlesystem/particle_system.h"

class Frame : public GameWorld {};

TEST_F(Frame, RetiresABurstOnceItIsOlderThanOneAndAHalfSeconds)
{
    auto* burst = new frosk::particlesystem::ParticleSystem(glm::vec3(0.0f, 1.0f, 2.0f), 4, frosk::particleUpdateShader,
                                                           frosk::particleDrawShader);
    frosk::particleSystems.push_back(burst);
    // The handles are copied now, so the last check needs nothing from the burst after it is
    // retired.
    const GLuint buffer = burst->particleBuffers[1], array = burst->drawVAO[1], texture = burst->texture;
    // At 1/60 s a frame, 91 frames reach about 1.52 s, just past 1.5 s, yet the burst is still
    // listed.
    frames(91);
    ASSERT_EQ(frosk::particleSystems.size(), 1u) << "updated on the 91st frame, at 1.52 s";
    frame();
    EXPECT_TRUE(frosk::particleSystems.empty()) << "retired at the next check";
    // Each of the burst's GL names must be deleted.
    EXPECT_FALSE(glIsBuffer(buffer) || glIsVertexArray(array) || glIsTexture(texture));
}
