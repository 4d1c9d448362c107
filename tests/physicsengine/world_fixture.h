/*
 * Gives each test a fresh physics world whose reports go to a recording receiver, and builds
 * scenery from test meshes by cooking triangles, wrapping them in a shape and adding a static or
 * target body. SetUp empties the shared queues of touched cake ids and removals and attaches the
 * receiver, so a test that replaces the world must call it again. run advances time the way the
 * game loop does.
 */
#pragma once

// A real physics world for each test, with a receiver that records the
// reports, and helpers to build scenery from test meshes.

#include "../modelLoader/collada_scene.h"

#include "common/globals.h"
#include "physicsengine/physics.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace testworld {

using frosk::physicsengine::Body;
using frosk::physicsengine::Physics;

struct Reports : frosk::physicsengine::SimulationEventCallback {
    std::vector<std::pair<Body*, Body*>> contacts;
    std::vector<Body*> slept;

    void onWake(Body* const*, std::size_t) override {}
    // Appends the whole batch in order, so a body that falls asleep twice is listed twice.
    void onSleep(Body* const* bodies, std::size_t count) override { slept.insert(slept.end(), bodies, bodies + count); }
    void onContact(Body* first, Body* second) override { contacts.emplace_back(first, second); }
};

inline glm::mat4 at(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

class WorldTest : public ::testing::Test {
public:
    void SetUp() override
    {
        frosk::touchedCakeIds.clear();
        frosk::actorsToRemove.clear();
        physics->setSimulationEventCallback(&reports);
    }

    std::shared_ptr<frosk::physicsengine::Shape> shapeOf(const testscene::Mesh& mesh)
    {
        return physics->createMeshShape(physics->cookTriangleMesh(mesh.positions, mesh.triangleIndices()));
    }
    Body* addStatic(const testscene::Mesh& mesh, const glm::mat4& pose = glm::mat4(1.0f))
    {
        return physics->addStaticBody(shapeOf(mesh), pose, frosk::physicsengine::groupStatic);
    }
    Body* addGround(float size = 200.0f) { return addStatic(testscene::grid(size, 20)); }
    Body* addTarget(const testscene::Mesh& mesh, const glm::mat4& pose)
    {
        return physics->addTargetBody(shapeOf(mesh), pose, nullptr);
    }
    // Steps like the game loop: a step, then the queued removals.
    void run(double seconds, double dt = 1.0 / 60.0)
    {
        // The small margin keeps rounding from adding a step: half a second at 1/60 runs 30 steps,
        // not 31.
        for (double t = 0.0; t < seconds - 1e-9; t += dt) {
            physics->step(dt);
            physics->removeBodies(frosk::actorsToRemove);
        }
    }

    // Declared before the world, so it is destroyed after it and outlives every report.
    Reports reports;
    std::unique_ptr<Physics> physics = std::make_unique<Physics>();
};

} // namespace testworld
