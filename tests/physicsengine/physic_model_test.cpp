// Collision models from files: a static body per mesh with the nodes' transforms baked in, the first mesh as a
// target's shape, unusable meshes skipped with messages naming the file, unreadable files fatal.

#include "world_fixture.h"

#include "modelLoader/physic_model.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <unistd.h>

using namespace testworld;
using frosk::modelLoader::PhysicModel;

namespace {

std::string modelPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / "crumbrise_physic_model" / name).string();
}

testscene::Mesh triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    return testscene::triangles({a, b, c}, {0, 1, 2});
}

// Writes the meshes in a tree: a root holding `children` (node i holding meshes[i]).
std::string writeModel(const std::string& name, std::vector<testscene::Mesh> meshes, const glm::mat4& root,
                       std::vector<testscene::Node> children)
{
    testscene::Scene scene;
    scene.meshes = std::move(meshes);
    scene.root.transform = root;
    scene.root.children = std::move(children);
    const std::string path = modelPath(name);
    EXPECT_TRUE(testscene::write(scene, path));
    return path;
}

using Point = std::tuple<long, long, long>; // millimetres

class PhysicModelTest : public WorldTest {
protected:
    // The corners of every shape in the world, from the debug view's lines.
    std::set<Point> outlinePoints()
    {
        std::vector<float> lines;
        physics->debugLines(lines);
        std::set<Point> points;
        for (std::size_t i = 0; i < lines.size(); i += 6)
            points.insert(mm({lines[i], lines[i + 1], lines[i + 2]}));
        return points;
    }
    static Point mm(const glm::vec3& p) { return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)}; }
};

} // namespace

// Three meshes in a tree moved 10 along x: its first node, lifted by 1, holds
// meshes 0 and 1; that node's child, moved 5 along x, holds mesh 2.
TEST_F(PhysicModelTest, StaticActorsOnePerMeshWithBakedPointsAndAShapeOfTheFirstMesh)
{
    testscene::Node child{"child", at(5, 0, 0), {2}, {}};
    const std::string path = writeModel("three_meshes.dae", {triangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}),
        triangle({0, 2, 0}, {1, 2, 0}, {0, 2, 1}), triangle({0, 0, 0}, {2, 0, 0}, {0, 0, 2})},
        at(10, 0, 0), {testscene::Node{"parent", at(0, 1, 0), {0, 1}, {child}}});
    PhysicModel model;
    model.loadStaticActors(*physics, path, at(100, 0, 0));
    ASSERT_EQ(model.actors.size(), 3u);
    for (Body* actor : model.actors) {
        EXPECT_EQ(physics->groupOf(actor), frosk::physicsengine::groupStatic);
        EXPECT_EQ(physics->position(actor), glm::vec3(100, 0, 0));
    }
    std::set<Point> points = outlinePoints();
    for (const glm::vec3& expected : {glm::vec3(110, 1, 0), glm::vec3(111, 1, 0), glm::vec3(110, 3, 1),
                                      glm::vec3(115, 1, 0), glm::vec3(117, 1, 0), glm::vec3(115, 1, 2)})
        EXPECT_TRUE(points.count(mm(expected))) << expected.x << ' ' << expected.y << ' ' << expected.z;

    // A target's shape: the first mesh of the first node holding any, placed
    // only by the body it is given to.
    physics->removeBodies(model.actors);
    physics->addStaticBody(model.loadShape(*physics, path, at(0, 0, 50)), glm::mat4(1.0f));
    EXPECT_EQ(physics->bodyCount(), 1u);
    points = outlinePoints();
    EXPECT_TRUE(points.count(mm({10, 1, 1})));
    EXPECT_FALSE(points.count(mm({11, 3, 0})) || points.count(mm({17, 1, 0}))) << "another mesh's shape";
}

// The first mesh cannot be used, so a target's shape from the file is none.
TEST_F(PhysicModelTest, MeshesThatCannotBeUsedAreSkippedWithAMessageNamingTheFile)
{
    testscene::Mesh lines = triangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    lines.faces = {{0, 1}, {1, 2}};
    const std::string path = writeModel("broken_meshes.dae", {triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}),
        triangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), lines, triangle({0, 0, 0}, {NAN, 0, 0}, {0, 0, 1})},
        glm::mat4(1.0f), {testscene::Node{"all", glm::mat4(1.0f), {0, 1, 2, 3}, {}}});
    PhysicModel model;
    ::testing::internal::CaptureStdout();
    model.loadStaticActors(*physics, path, glm::mat4(1.0f));
    EXPECT_EQ(model.actors.size(), 1u);
    EXPECT_EQ(physics->bodyCount(), 1u);
    const std::string output = ::testing::internal::GetCapturedStdout();
    for (const char* message : {"Collision mesh 0 of %s skipped: all of its triangles are degenerate\n",
                                "Collision mesh 2 of %s skipped: no triangles\n",
                                "Collision mesh 3 of %s skipped: a vertex position is not a finite number\n"}) {
        char expected[512];
        std::snprintf(expected, sizeof expected, message, path.c_str());
        EXPECT_NE(output.find(expected), std::string::npos) << output;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(model.loadShape(*physics, path, glm::mat4(1.0f)), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Collision mesh 0 of " + path + " skipped"), std::string::npos);
    EXPECT_EQ(model.shape, nullptr);
}

TEST(PhysicModelFiles, AFileThatCannotBeReadEndsTheProgramWithItsMessage)
{
    const std::string garbage = modelPath("garbage.dae");
    std::filesystem::create_directories(modelPath(""));
    std::ofstream(garbage) << "this is not a model";
    for (const std::string& path : {modelPath("missing.dae"), garbage}) {
        frosk::physicsengine::Physics physics;
        PhysicModel model;
        EXPECT_EXIT((std::fflush(stdout), dup2(2, 1), model.loadStaticActors(physics, path, glm::mat4(1.0f))),
                    ::testing::ExitedWithCode(255), "Failed to open Physic - Model\n.+\n");
    }
}
