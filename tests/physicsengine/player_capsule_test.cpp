// The player's capsule: falling, landing, walking, stopped by walls, high steps, steep slopes and cakes it does not
// push, resting on steep faces, and meeting, riding and pushed by moving targets where they were just put.

#include "world_fixture.h"

#include <cmath>

using namespace testworld;
using frosk::physicsengine::collisionDown;
using frosk::physicsengine::collisionSides;

namespace {

constexpr double frame = 1.0 / 60.0;
// Centre height of the capsule standing on y = 0: half of 1.85 plus the
// radius 0.3, plus the contact offset it keeps.
constexpr double standing = 0.925 + 0.3 + 0.01;

// A ramp rising along +x from x = 2 to x = 6 at `degrees`, between z0 and z1, with a vertical back.
testscene::Mesh ramp(float degrees, float z0, float z1)
{
    const float h = 4.0f * std::tan(glm::radians(degrees));
    return testscene::triangles({{2, 0, z0}, {6, h, z0}, {6, h, z1}, {2, 0, z1}, {6, 0, z0}, {6, 0, z1}},
                                {0, 2, 1, 0, 3, 2, 1, 2, 5, 1, 5, 4});
}

class CapsuleTest : public WorldTest {
protected:
    // Frames of the controller: a walk, then the fall; the flags of the last.
    unsigned walk(const glm::vec3& velocity, double seconds)
    {
        unsigned flags = 0;
        const float dt = static_cast<float>(frame);
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            flags = physics->movePlayer(velocity * dt, 0.0f, dt);
            flags |= physics->movePlayer({0.0f, -9.8f * dt, 0.0f}, 0.001f, dt);
            sides |= flags & collisionSides;
        }
        return flags;
    }
    glm::dvec3 player() const { return physics->playerPosition(); }
    unsigned sides = 0;
};

struct Walk {
    const char* what;
    float ground; // its size
    testscene::Mesh obstacle; // on it
    glm::vec3 velocity;
    double seconds;
    glm::dvec2 x, y; // where the walk ends, y over standing height
    bool grounded, blocked;
};

void PrintTo(const Walk& walk, std::ostream* out)
{
    *out << walk.what;
}

class CapsuleWalk : public CapsuleTest, public ::testing::WithParamInterface<Walk> {};

} // namespace

TEST_P(CapsuleWalk, EndsWhereTheSceneryLetsIt)
{
    const Walk& w = GetParam();
    addGround(w.ground);
    if (!w.obstacle.positions.empty())
        addStatic(w.obstacle);
    const bool cake = std::string(w.what) == "a cake";
    Body* body = cake ? physics->throwCake({2.5f, 0.51f, 0}, {0, 0, 0}, 1) : nullptr;
    physics->setPlayerPosition({0, standing, 0});
    const unsigned flags = walk(w.velocity, w.seconds);
    EXPECT_GE(player().x, w.x[0]);
    EXPECT_LE(player().x, w.x[1]);
    EXPECT_NEAR(player().z, w.velocity.z * w.seconds, 0.1);
    EXPECT_GE(player().y - standing, w.y[0]);
    EXPECT_LE(player().y - standing, w.y[1]);
    EXPECT_EQ((flags & collisionDown) != 0, w.grounded);
    EXPECT_EQ(sides != 0, w.blocked);
    if (cake) {
        EXPECT_NEAR(physics->position(body).x, 2.5f, 0.05f) << "the capsule pushed the cake";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenery, CapsuleWalk, ::testing::Values(
    Walk{"off an edge", 10, {}, {3, 0, 0}, 2.5, {7, 8}, {-7.6, -7.2}, false, false},
    Walk{"along a wall", 200, testscene::box({2, 0, -10}, {3, 3, 10}), {2, 0, 2}, 1.5, {1.67, 1.73}, {-0.02, 0.02}, true, true},
    Walk{"up a low step", 200, testscene::box({2, 0, -10}, {6, 0.3f, 10}), {3, 0, 0}, 1.5, {4, 5}, {0.28, 0.32}, true, false},
    Walk{"at a high step", 200, testscene::box({2, 0, -10}, {6, 0.8f, 10}), {3, 0, 0}, 1.5, {1.67, 1.73}, {-0.02, 0.02}, true, true},
    Walk{"up a gentle slope", 200, ramp(20.0f, -10, 10), {3, 0, 0}, 1.5, {3.5, 5}, {0.4, 2}, true, false},
    Walk{"at a steep slope", 200, ramp(60.0f, -10, 10), {3, 0, 0}, 2.0, {1, 2.2}, {-0.02, 0.4}, true, true},
    Walk{"a cake", 200, {}, {3, 0, 0}, 1.0, {1, 1.25}, {-0.02, 0.02}, true, true}),
    [](const auto& info) { return std::to_string(info.index); });

// A face too steep to walk on stops the capsule climbing it, and does not
// drag it down either: it stays where its fall first met the face, at any
// frame rate, until walking takes it down.
TEST_F(CapsuleTest, RestsOnASteepFaceWithoutSlidingAndCannotClimbIt)
{
    addGround();
    addStatic(ramp(50.0f, -10, -1));
    addStatic(ramp(70.0f, 1, 10));
    for (const double z : {-5.0, 5.0})
        for (const double dt : {1.0 / 60.0, 1.0 / 15.0}) {
            const glm::vec3 gravity(0.0f, -9.8f * static_cast<float>(dt), 0.0f);
            physics->setPlayerPosition({3.5, 20, z});
            for (int frames = 0; frames < 300; ++frames)
                if (physics->movePlayer(gravity, 0.001f, static_cast<float>(dt)) & collisionDown)
                    break;
            const glm::dvec3 touched = player();
            ASSERT_GT(touched.y, standing + 1.0) << "the capsule did not come down on the face at z " << z;
            unsigned flags = collisionDown;
            for (double t = 0.0; t < 2.0; t += dt)
                flags &= physics->movePlayer(gravity, 0.001f, static_cast<float>(dt));
            EXPECT_LT(glm::distance(player(), touched), 1e-3) << "slid along the face at z " << z << ", " << 1.0 / dt
                                                              << " frames a second";
            EXPECT_TRUE(flags & collisionDown) << "the capsule does not rest on the face";
        }
    const glm::dvec3 resting = player();
    walk({3, 0, 0}, 1.0);
    EXPECT_LT(player().y, resting.y + 1e-3) << "the capsule climbed the face";
    walk({0, 0, 3}, 1.0);
    EXPECT_NEAR(player().z, resting.z + 3.0, 0.05) << "the capsule walks across the face";
    EXPECT_LT(player().y, resting.y + 1e-3);
    walk({-3, 0, 0}, 2.0);
    EXPECT_LT(player().x, 2.0);
    EXPECT_NEAR(player().y, standing, 0.02) << "walking down the face reaches the ground";
}

// The game moves its targets after the physics step and the player after
// them, so the capsule must meet a target where it was just put, in the same
// frame: blocked by it, pushed out of it, carried by it.
TEST_F(CapsuleTest, MeetsATargetAtThePoseItWasJustGiven)
{
    addGround();
    Body* wall = addTarget(testscene::box({-0.5f, 0, -2}, {0.5f, 3, 2}), at(0, 0, 30));
    Body* platform = addTarget(testscene::box({-2, 0, -2}, {2, 0.4f, 2}), at(0, 0, 10));
    physics->setPlayerPosition({0, standing, 0});
    walk({0, 0, 0}, 0.2);
    physics->step(frame);
    physics->setKinematicPose(wall, at(2, 0, 0));
    EXPECT_TRUE(physics->movePlayer({3, 0, 0}, 0.0f, frame) & collisionSides);
    EXPECT_NEAR(player().x, 1.5 - 0.3, 0.03) << "the capsule walked through where the target now stands";
    physics->setKinematicPose(wall, at(0.6f, 0, 0));
    physics->movePlayer({0, -0.01f, 0}, 0.0f, frame);
    EXPECT_NEAR(player().x, 1.1 + 0.3, 0.03) << "the capsule was not pushed out of the target";
    physics->setKinematicPose(wall, at(0, 0, 30));
    physics->movePlayer({3, 0, 0}, 0.0f, frame);
    EXPECT_NEAR(player().x, 4.4, 0.03) << "the capsule was stopped where the target no longer is";

    physics->setPlayerPosition({0, standing + 0.4, 10});
    walk({0, 0, 0}, 0.2);
    physics->step(frame);
    physics->setKinematicPose(platform, at(0.5f, 0.2f, 10));
    // Standing still on it, the next frame carries the capsule no further.
    physics->movePlayer({0, 0, 0}, 0.0f, frame);
    physics->movePlayer({0, 0, 0}, 0.0f, frame);
    EXPECT_NEAR(player().x, 0.5, 1e-3) << "the capsule did not ride the platform's move, or rode it twice";
    EXPECT_NEAR(player().y, standing + 0.6, 0.02);
}
