// The shadow map built on its cache of still casters equals the plain one, texel and
// picture, frame by frame, while things move, cakes fly, a target is hit, levels change.
#include "support/game_world.h"
#include "support/offscreen.h"

#include "app/config.h"
#include "app/game.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "effects/shadow_mapping.h"
#include "levels/level.h"
#include "particlesystem/particle_system.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"
#include "scene/flight.h"
#include "scene/target.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace {

// A cake of the first kind thrown at `speed` from `from` towards `to`.
void throwCake(const glm::vec3& from, const glm::vec3& to, float speed)
{
    frosk::scene::throwCake(*frosk::physics, *frosk::controller->cakeTemplates[0], from, glm::normalize(to - from),
                            speed);
}

// One cake straight at the board of `target` from four units in front of it,
// and three high over the level, in the light's view for a second or two.
void throwCakes(const frosk::scene::Target& target)
{
    throwCake(glm::vec3(target.modelMatrix * glm::vec4(4.0f, 1.05f, 0.0f, 1.0f)),
              glm::vec3(target.modelMatrix * glm::vec4(0.0f, 0.75f, 0.0f, 1.0f)), 15.0f);
    throwCake({2.0f, 3.0f, 2.0f}, {4.0f, 12.0f, 8.0f}, 9.0f);
    throwCake({-3.0f, 2.0f, 1.0f}, {-9.0f, 10.0f, -6.0f}, 10.0f);
    throwCake({0.0f, 4.0f, -5.0f}, {1.0f, 14.0f, -9.0f}, 8.0f);
}

struct Recorded {
    std::vector<std::vector<unsigned char>> pictures;
    // A hash of each map's texels: 64 MB a frame are too many to keep.
    std::vector<std::size_t> depths;
    int hitFrame = -1;
};

} // namespace

class ShadowCache : public GameWorld {
protected:
    // The game from its start: level 1 with a standing target hit, then level
    // 2 with its snowmen; every third frame drawn and kept. The map is drawn
    // with the frame, so `plainFrame`, drawn the plain way among cached ones,
    // is a drawn frame.
    Recorded play(bool cached, int plainFrame = -1)
    {
        Recorded recorded;
        throwCakes(*frosk::level->targets[1]);
        for (int index = 0; index < 48; ++index) {
            if (index == 30) {
                frosk::run->state.status = frosk::GameState::won;
                frosk::advanceLevel();
                throwCakes(*frosk::level->targets[0]);
            }
            frosk::update(1.0 / 60.0);
            if (recorded.hitFrame < 0 && frosk::level->targets.size() == 9)
                recorded.hitFrame = index;
            // Bursts start with random particles, which would tell the two
            // games apart; they cast no shadow.
            for (frosk::particlesystem::ParticleSystem* system : frosk::particleSystems)
                delete system;
            frosk::particleSystems.clear();
            if (index % 3 != 0)
                continue;
            frosk::shadowMapping->cacheStaticCasters = cached && index != plainFrame;
            frosk::drawFrame();
            recorded.pictures.push_back(scenePicture());
            std::vector<std::uint32_t> texels(std::size_t{4096} * 4096);
            glBindTexture(GL_TEXTURE_2D, frosk::shadowMapping->depthTexture);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            recorded.depths.push_back(std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(texels.data()), texels.size() * sizeof(texels[0]))));
        }
        return recorded;
    }
};

TEST_F(ShadowCache, CachedMapAndPicturesEqualThePlainOnesFrameByFrame)
{
    const Recorded plain = play(false);
    testsupport::writePng(testsupport::screenshotPath("shadow_plain_level1"), 800, 600, plain.pictures[2]);
    ASSERT_GT(plain.hitFrame, 0) << "the standing target was not hit";
    ASSERT_LT(plain.hitFrame, 21);
    EXPECT_NE(plain.depths[1], plain.depths[2]) << "the map changes as things move, or nothing was compared";

    // A plain frame after the hit leaves the cache's copy behind; the next
    // cached frame must not build on it.
    frosk::shutdown();
    input.releaseAll();
    frosk::initialize(window, input, frosk::Config("config.conf"));
    const Recorded cached = play(true, 21);
    testsupport::writePng(testsupport::screenshotPath("shadow_cached_level1"), 800, 600, cached.pictures[2]);
    testsupport::writePng(testsupport::screenshotPath("shadow_cached_level2"), 800, 600, cached.pictures.back());
    EXPECT_EQ(cached.hitFrame, plain.hitFrame);
    ASSERT_EQ(plain.pictures.size(), cached.pictures.size());
    for (std::size_t i = 0; i < plain.pictures.size(); ++i) {
        EXPECT_EQ(plain.depths[i], cached.depths[i]) << "shadow map of kept frame " << i;
        EXPECT_EQ(testsupport::differingBytes(plain.pictures[i], cached.pictures[i]), 0u) << "kept frame " << i;
    }
}
