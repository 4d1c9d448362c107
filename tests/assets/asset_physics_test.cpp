// The generated collision models in the game's physics world: the player lands at the start, cakes rest on the
// ground and on what carries the targets, and thrown cakes meet targets and snowmen.

#include "assetgen.h"

#include "modelLoader/physic_model.h"
#include "physicsengine/physics.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using frosk::modelLoader::PhysicModel;
using frosk::physicsengine::Body;
using frosk::physicsengine::Physics;

const glm::mat4 terrainPlace = glm::translate(glm::mat4(1.0f), glm::vec3(0, -2, 0));

void run(Physics& physics, double seconds, bool walkPlayer)
{
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
        if (walkPlayer)
            physics.movePlayer({0.0f, -9.8f / 60.0f, 0.0f}, 0.001f, 1.0f / 60.0f);
        physics.step(1.0 / 60.0);
    }
}

class LevelGround : public ::testing::TestWithParam<int> {};

TEST_P(LevelGround, PlayerLandsAndCakesRestOnTheGroundAndOnWhatCarriesTheTargets)
{
    const int level = GetParam();
    Physics physics;
    PhysicModel terrain;
    terrain.loadStaticActors(physics, level == 1 ? "Models/level1_boundingbox3.dae" : "Models/level2_boundingbox.dae",
                             terrainPlace);
    ASSERT_FALSE(terrain.actors.empty());

    // Cakes dropped beside the start and on top of every standing target's place.
    std::vector<std::pair<Body*, float>> cakes;
    cakes.emplace_back(physics.throwCake({4.0f, 0.0f, 3.0f}, glm::vec3(0.0f), 0), -2.0f);
    uint32_t id = 1;
    for (const assetgen::TargetPlacement& t : assetgen::levelTargets(level))
        if (!t.moving())
            cakes.emplace_back(physics.throwCake(t.position + glm::vec3(0, 1.5f, 0), glm::vec3(0.0f), id++), t.position.y);

    run(physics, 4.0, true);
    // The capsule's centre stands 0.3 + 1.85 / 2 above the ground at y -2.
    EXPECT_NEAR(physics.playerPosition().y, -2.0 + 1.225, 0.15);
    for (const auto& [cake, ground] : cakes) {
        SCOPED_TRACE(ground);
        EXPECT_NEAR(physics.position(cake).y, ground + 0.5f, 0.35f) << "the cake did not come to rest on it";
        EXPECT_LT(glm::length(physics.linearVelocity(cake)), 0.2f);
    }
    physics.removeBodies(terrain.actors);
}

INSTANTIATE_TEST_SUITE_P(BothLevels, LevelGround, ::testing::Values(1, 2));

// Thrown at 20 units/s at a collision model placed as the game places it:
// the cake stops on the near side of a target's board and of each snowman's
// middle ball, and flies on over a snowman's head.
TEST(ThrownCakes, StopAtATargetAndEachSnowmanAndFlyOverTheirHeads)
{
    const glm::mat4 board = assetgen::targetMatrix(assetgen::levelTargets(1)[1], 0.0f);
    const glm::vec3 centre(board * glm::vec4(0, assetgen::targetBoardCentre, 0, 1));
    struct Throw {
        const char* file;
        glm::mat4 pose;
        glm::vec3 from, at;
        bool stops;
    };
    const glm::vec3 front(board * glm::vec4(8, assetgen::targetBoardCentre, 0, 1));
    std::vector<Throw> throws{{"Models/target5.dae", board, front, centre, true}};
    const glm::mat4 snowman = glm::translate(glm::mat4(1.0f), glm::vec3(0, -1.95f, 0));
    for (const auto& [file, scale] : {std::pair{"Models/snowman_boundingbox2.dae", 1.0f},
                                      {"Models/snowman_boundingbox_woman.dae", 0.9f},
                                      {"Models/snowman_boundingbox_child.dae", 0.5f}})
        for (const float height : {1.06f * scale, 1.75f * scale + 0.7f})
            throws.push_back({file, snowman, {3, -1.95f + height, 0}, {0, -1.95f + height, 0}, height < 1.5f * scale});
    for (const Throw& t : throws) {
        SCOPED_TRACE(std::string(t.file) + (t.stops ? " at its middle" : " over it"));
        Physics physics;
        PhysicModel model;
        const auto shape = model.loadShape(physics, t.file, t.pose);
        const bool target = std::string(t.file).find("target") != std::string::npos;
        ASSERT_NE(target ? physics.addTargetBody(shape, t.pose, nullptr) : physics.addStaticBody(shape, t.pose), nullptr);
        Body* cake = physics.throwCake(t.from, glm::normalize(t.at - t.from) * 20.0f, 0);
        run(physics, 1.0, false);
        const float beyond = glm::dot(physics.position(cake) - t.at, glm::normalize(t.at - t.from));
        if (t.stops)
            EXPECT_LT(beyond, 0.0f) << "it passed through";
        else
            EXPECT_GT(beyond, 2.0f) << "it did not fly on";
    }
}

} // namespace
