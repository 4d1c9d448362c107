// The physics world: step lengths, sleep and contact reports, ids recorded on bounds, no tunnelling, averaged
// bounces, moving targets, refused shapes and the startup failure messages.

#include "world_fixture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace testworld;
using frosk::actorsToRemove;
using frosk::touchedCakeIds;

namespace {

const glm::vec3 still(0.0f);
const testscene::Mesh board = testscene::box({-2, -2, -0.1f}, {2, 2, 0.1f});

} // namespace

TEST_F(WorldTest, LongFramesStepOneSixtiethAndAFrameOfATenthStepsItsLength)
{
    Body* cake = physics->throwCake({0, 100, 0}, still, 1);
    const std::pair<double, float> steps[] = {{0.25, -9.8f / 60.0f}, {0.1, -0.98f}, {-0.5, 0.0f}, {NAN, 0.0f}};
    for (const auto& [dt, change] : steps) {
        const float before = physics->linearVelocity(cake).y;
        physics->step(dt);
        EXPECT_NEAR(physics->linearVelocity(cake).y - before, change, 1e-4f) << dt;
    }
}

TEST_F(WorldTest, ACakeAtRestOnACollisionModelSleepsOnceWithinASecondOfStopping)
{
    addGround();
    Body* cake = physics->throwCake({0, 2.5f, 0}, {1, 0, 0}, 7);
    double stopped = -1.0, asleep = -1.0;
    for (int frame = 1; frame <= 600 && asleep < 0.0; ++frame) {
        physics->step(1.0 / 60.0);
        if (glm::length(physics->linearVelocity(cake)) >= 0.1f)
            stopped = -1.0;
        else if (stopped < 0.0)
            stopped = frame / 60.0;
        if (!reports.slept.empty())
            asleep = frame / 60.0;
    }
    ASSERT_GT(asleep, 0.0) << "the cake never slept";
    EXPECT_LE(asleep - stopped, 1.0) << "stopped at " << stopped;
    EXPECT_GE(asleep - stopped, 0.3) << "stopped at " << stopped;
    EXPECT_NEAR(physics->position(cake).y, 0.5f, 0.05f);
    run(2.0);
    EXPECT_EQ(reports.slept, std::vector<Body*>{cake});
}

// Cakes that report no contact: one through a target's bounds but past its
// triangle (only its id is recorded), cakes on terrain, against scenery and
// on each other, and one through the player's capsule.
TEST_F(WorldTest, CakesPastTargetBoundsOnSceneryOnEachOtherOrThroughThePlayerReportNoContact)
{
    struct Case {
        const char* what;
        std::function<void(WorldTest&)> scenery;
        glm::vec3 from, velocity;
        std::vector<std::uint32_t> ids;
        bool fliesOn;
    };
    const Case cases[] = {
        {"a board whose upper right half is empty", [](WorldTest& w) {
             w.addTarget(testscene::triangles({{-2, 0, 0}, {2, 0, 0}, {-2, 4, 0}}, {0, 1, 2}), glm::mat4(1.0f));
         }, {1.5f, 3.3f, -5}, {0, 0, 30}, {7}, true},
        {"terrain, a trunk and two stacked cakes", [](WorldTest& w) {
             w.addGround();
             w.addStatic(testscene::box({-1, 0, -1}, {1, 4, 1}), at(0, 0, 6));
             w.physics->throwCake({3, 1, 0}, still, 2);
             w.physics->throwCake({3, 3, 0}, still, 3);
         }, {0, 2, 0}, {0, 0, 12}, {}, false},
        {"the player", [](WorldTest& w) { w.physics->setPlayerPosition({0, 5, 10}); }, {0, 5, 4}, {0, 0, 20}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports = Reports{};
        physics.reset();
        physics = std::make_unique<Physics>();
        SetUp();
        c.scenery(*this);
        Body* cake = physics->throwCake(c.from, c.velocity, 7);
        run(c.fliesOn ? 0.6 : 2.0);
        EXPECT_TRUE(reports.contacts.empty());
        EXPECT_EQ(touchedCakeIds, c.ids);
        if (c.fliesOn) {
            EXPECT_NEAR(physics->linearVelocity(cake).z, c.velocity.z, 1e-3f);
        }
    }
}

// Fast throws at a board and a trunk thinner than a step's travel, starting
// from four places so that they are met at different points of a step.
TEST_F(WorldTest, AFastCakeDoesNotPassThroughAThinTargetOrTrunk)
{
    Body* target = addTarget(testscene::box({-2, -2, -0.05f}, {2, 2, 0.05f}), at(0, 3, 10));
    addStatic(testscene::box({-0.15f, 0, -0.15f}, {0.15f, 6, 0.15f}), at(20, 0, 10));
    for (const float speed : {40.0f, 80.0f, 120.0f})
        for (int phase = 0; phase < 4; ++phase) {
            const float start = speed / 60.0f * phase / 4.0f;
            reports.contacts.clear();
            for (const float x : {0.0f, 20.0f}) {
                Body* cake = physics->throwCake({x, 3, start}, {0, 0, speed}, 11);
                run(0.4);
                EXPECT_LT(physics->position(cake).z, 10.0f) << "through at x " << x << ", " << speed << " from " << start;
                physics->removeBody(cake);
            }
            ASSERT_EQ(reports.contacts.size(), 1u) << speed << " from " << start;
            EXPECT_TRUE(reports.contacts[0].first == target || reports.contacts[0].second == target);
        }
}

// Straight down onto the ground, restitutions 0.5 and 0.5 averaged (their
// product would give a quarter): 10 units/s at 60 steps a second moves the
// cake less than the quarter unit that has it swept against what lies ahead,
// the others more. Each speed starts from four heights so that the ground is
// met at different points of a step.
TEST_F(WorldTest, ASteepLandingReboundsAtHalfItsSpeedSweptOrNot)
{
    addGround();
    const std::pair<float, double> landings[] = {{10, 1.0 / 60.0}, {20, 1.0 / 60.0}, {40, 1.0 / 60.0}, {20, 1.0 / 20.0}};
    for (const auto& [speed, dt] : landings)
        for (int phase = 0; phase < 4; ++phase) {
            const float height = 0.5f + speed * static_cast<float>(dt) * (2.0f + phase / 4.0f);
            Body* cake = physics->throwCake({0, height, 0}, {0, -speed, 0}, 1);
            float impact = 0.0f, rebound = 0.0f;
            for (int frame = 0; frame < 6 && rebound <= 0.0f; ++frame) {
                physics->step(dt);
                impact = std::max(impact, -physics->linearVelocity(cake).y);
                rebound = std::max(rebound, physics->linearVelocity(cake).y);
            }
            EXPECT_NEAR(rebound / impact, 0.5f, 0.05f) << speed << " units/s at " << 1.0 / dt << " steps/s from " << height;
            physics->removeBody(cake);
        }
}

// A target still moves after standing still for seconds, and shoves a cake aside.
TEST_F(WorldTest, ATargetMovedAfterStandingStillShovesACakeAside)
{
    Body* pusher = addTarget(testscene::box({-0.5f, 0, -2}, {0.5f, 2, 2}), at(10, 0, 20));
    addStatic(testscene::grid(40, 4), at(10, 0, 20));
    Body* pushed = physics->throwCake({13, 0.6f, 20}, still, 2);
    run(3.0);
    for (int frame = 1; frame <= 120; ++frame) {
        physics->setKinematicPose(pusher, at(10 + frame * 0.05f, 0, 20));
        physics->step(1.0 / 60.0);
    }
    EXPECT_NEAR(physics->position(pusher).x, 16.0f, 0.06f);
    EXPECT_GT(physics->position(pushed).x, 16.0f);
}

TEST_F(WorldTest, ABodyListedTwiceIsRemovedOnceAndRemovalWakesWhatRestedOnIt)
{
    Body* shelf = addStatic(testscene::box({-3, -0.5f, -3}, {3, 0, 3}), at(0, 2, 0));
    Body* cake = physics->throwCake({0, 2.6f, 0}, still, 1);
    Body* other = physics->throwCake({20, 50, 0}, still, 2);
    run(3.0);
    ASSERT_TRUE(physics->isSleeping(cake));
    actorsToRemove = {shelf, shelf, nullptr};
    physics->removeBodies(actorsToRemove);
    EXPECT_EQ(physics->bodyCount(), 2u);
    EXPECT_FALSE(physics->isSleeping(cake));
    run(0.5);
    EXPECT_LT(physics->position(cake).y, 2.0f);
    // A handle that already left is skipped, not freed again.
    actorsToRemove = {shelf, other, other};
    physics->removeBodies(actorsToRemove);
    EXPECT_EQ(physics->bodyCount(), 1u);
}

TEST_F(WorldTest, ShapesWithoutUsableTrianglesGiveNoShapeAndNoBody)
{
    const glm::vec3 o(0, 0, 0), x(1, 0, 0), z(0, 0, 1);
    const std::pair<std::vector<glm::vec3>, std::vector<std::uint32_t>> refused[] = {
        {{}, {}}, {{o, x, z}, {0, 1}}, {{o, x, z}, {0, 1, 3}}, {{o, x, {2, 0, 0}}, {0, 1, 2}},
        {{o, x, {0, NAN, 1}}, {0, 1, 2}}, {{o, x, {0, INFINITY, 1}}, {0, 1, 2}}};
    for (const auto& [points, indices] : refused)
        EXPECT_EQ(physics->cookTriangleMesh(points, indices), nullptr) << points.size() << " " << indices.size();
    std::string why;
    physics->cookTriangleMesh({}, {}, &why);
    EXPECT_EQ(why, "no vertices");
    EXPECT_EQ(physics->addStaticBody(nullptr, glm::mat4(1.0f)), nullptr);
    EXPECT_EQ(physics->addTargetBody(nullptr, glm::mat4(1.0f), nullptr), nullptr);
    // A degenerate triangle among good ones is dropped, the rest is kept.
    EXPECT_NE(physics->cookTriangleMesh({o, x, z, {2, 0, 0}}, {0, 1, 2, 0, 1, 3}), nullptr);
}

TEST(PhysicsStartup, EachFailureEndsWithStatusOneAndItsMessage)
{
    using Stage = Physics::Stage;
    const std::pair<Stage, const char*> failures[] = {{Stage::sdk, "Error creating Bullet SDK object!"},
                                                      {Stage::scene, "Error creating Bullet Scene!"},
                                                      {Stage::cooking, "Cooking Library is not initialized"}};
    for (auto [stage, message] : failures)
        // The message goes to standard output; the check reads standard error.
        EXPECT_EXIT((std::fflush(stdout), dup2(2, 1), Physics(stage)), ::testing::ExitedWithCode(1), message);
}
