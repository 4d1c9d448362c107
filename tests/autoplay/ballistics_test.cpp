// The autoplay's aim against the real physics world: a cake launched with the
// solved angles, flat or lobbed, passes through the point it was aimed at.
#include "ballistics.h"

#include "physicsengine/physics.h"

#include <gtest/gtest.h>

using autoplay::Ballistics;

constexpr double step = 1.0 / 60.0;

TEST(AutoplayBallistics, FlatAndLobbedLaunchesArriveWhereTheyWereAimedInTheWorld)
{
    struct Case {
        glm::vec3 eye, aim;
        float speed;
    };
    const Case cases[] = {
        {{0, 0.74f, -2}, {3, -0.15f, 12}, 14.0f},  // near and a little below
        {{0, 0.74f, -2}, {-9, 0.8f, -36}, 22.0f},  // far
        {{0, 0.74f, 0}, {8, 9.05f, -27}, 21.0f},   // far and high up
        {{5, 3.0f, 5}, {-12, -0.15f, 7}, 16.0f},   // from a hill, down
    };
    frosk::physicsengine::Physics world;
    const Ballistics ballistics(step);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        float flatPitch = 0.0f;
        for (bool lob : {false, true}) {
            const std::optional<autoplay::Launch> launch = ballistics.solve(c.eye, c.aim, c.speed, lob);
            ASSERT_TRUE(launch) << lob;
            EXPECT_GE(launch->pitch, Ballistics::lowestPitch);
            EXPECT_LE(launch->pitch, Ballistics::highestPitch);
            EXPECT_TRUE(!lob || launch->pitch > flatPitch) << "the lob flies higher";
            flatPitch = launch->pitch;
            // Thrown as the controller throws, one unit in front of the eye.
            const glm::vec3 d = Ballistics::direction(launch->yaw, launch->pitch);
            frosk::physicsengine::Body* cake = world.throwCake(c.eye + d, d * launch->speed, 0);
            for (int i = 0; i < launch->steps; ++i)
                world.step(step);
            const glm::vec3 arrived = world.position(cake);
            world.removeBody(cake);
            // Within a fraction of the cake's own size (2 x 1 x 2).
            EXPECT_LT(glm::length(arrived - c.aim), 0.35f) << lob;
            EXPECT_LT(glm::length(ballistics.positionAfter(c.eye, *launch, launch->steps) - arrived), 0.05f)
                << "the predicted flight is the world's";
        }
    }
}

TEST(AutoplayBallistics, OutOfReachHasNoSolutionAndTheSpeedSearchFindsTheSlowestThatReaches)
{
    const Ballistics ballistics(step);
    const glm::vec3 eye(0, 0.74f, 0), aim(0, 0, 40);
    EXPECT_FALSE(ballistics.solve(eye, aim, 8.0f, false)) << "8 units/s reach about 6.5 units";
    const float speed = ballistics.speedFor(eye, aim, 0.35f, false, 5.5f);
    EXPECT_GT(speed, 19.0f);
    EXPECT_LT(speed, 40.0f);
    const auto launch = ballistics.solve(eye, aim, speed, false);
    ASSERT_TRUE(launch);
    EXPECT_LE(launch->pitch, 0.35f + 1e-3f);
    EXPECT_GT(launch->pitch, 0.2f) << "no slower speed has a flat throw this shallow";
}
