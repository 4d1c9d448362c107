// The scene tree: every draw hands each mesh parent x child matrices, depth
// first, meshes before children; meshes die before children; footprints
// through the eye and the light. (Whether the plain, glow and filter walks
// reach every mesh shows in the key frames and the level-change filter test.)
#include "datastructures/tree_node.h"
#include "support/test_programs.h"

#include <glm/gtc/matrix_transform.hpp>

using frosk::datastructures::Mesh;
using frosk::datastructures::TreeNode;
using namespace testprograms;

namespace {

using Calls = std::vector<std::pair<std::string, glm::mat4>>;

// A unit square that notes each virtual draw it receives ("toon b1") with its
// matrix, and its destruction.
class RecordingMesh : public Mesh {
public:
    RecordingMesh(std::string name, Calls& calls, GLuint program)
        : Mesh(program, square(0, 0, 1, 1, 0, {1, 1, 1}).vertices, {0, 1, 2, 0, 2, 3}, {}, nullptr, nullptr),
          name(std::move(name)), calls(calls)
    {
    }
    ~RecordingMesh() override { note("destroyed", glm::mat4(1.0f)); }
    void drawDepth(glm::mat4 model) override { note("depth", model); }
    void drawShadowed(glm::mat4 model) override { note("shadowed", model); }
    void drawSilhouette(glm::mat4 model) override { note("silhouette", model); }
    void drawToon(glm::mat4 model) override { note("toon", model); }
    void note(const std::string& what, const glm::mat4& model) { calls.emplace_back(what + " " + name, model); }

    std::string name;
    Calls& calls;
};

glm::mat4 translation(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

class TreeNodeTest : public testsupport::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        program = plainTexture();
    }

    std::unique_ptr<TreeNode> node(const glm::mat4& transform, std::vector<std::string> meshNames)
    {
        auto result = std::make_unique<TreeNode>(transform);
        for (std::string& name : meshNames)
            result->meshes.push_back(std::make_unique<RecordingMesh>(name, calls, program->programHandle));
        return result;
    }

    std::unique_ptr<frosk::Shader> program;
    Calls calls;
};

} // namespace

TEST_F(TreeNodeTest, TraversalsComposeParentTimesChildDepthFirstMeshesBeforeChildren)
{
    // root (turned, "root") -> a (x + 1, no mesh) -> b (y + 2, "b1" "b2"); root -> c (z + 3, "c")
    std::unique_ptr<TreeNode> root = node(glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0, 1, 0)), {"root"});
    auto a = node(translation(1, 0, 0), {});
    a->children.push_back(node(translation(0, 2, 0), {"b1", "b2"}));
    root->children.push_back(std::move(a));
    root->children.push_back(node(translation(0, 0, 3), {"c"}));

    const glm::mat4 model = glm::scale(translation(5, 0, 0), glm::vec3(2.0f));
    const glm::mat4 b = model * translation(1, 0, 0) * translation(0, 2, 0), c = model * translation(0, 0, 3);
    // The root's own transform is for the caller to apply.
    for (const auto& [traversal, what] : {std::pair{&TreeNode::drawDepth, "depth"}, {&TreeNode::drawShadowed, "shadowed"},
                                          {&TreeNode::drawSilhouette, "silhouette"}, {&TreeNode::drawToon, "toon"}}) {
        calls.clear();
        ((*root).*traversal)(model);
        const std::string w = what;
        EXPECT_EQ(calls, (Calls{{w + " root", model}, {w + " b1", b}, {w + " b2", b}, {w + " c", c}}));
    }
    calls.clear();
    root.reset();
    EXPECT_EQ(calls, (Calls{{"destroyed root", glm::mat4(1)}, {"destroyed b1", glm::mat4(1)},
                            {"destroyed b2", glm::mat4(1)}, {"destroyed c", glm::mat4(1)}}));
}

// Before the eye a square shows where it lies; wholly behind it, nothing; a
// tree reaching behind the eye may show anywhere once the near plane cuts it.
// Through the light's orthographic view every vertex counts as it lies.
TEST_F(TreeNodeTest, FootprintThroughAPerspectiveKnowsWhatLiesBehindTheEye)
{
    const glm::mat4 eye = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    TreeNode before, behind, both;
    before.children.push_back(node(translation(0, 0, -2), {"square"}));
    behind.children.push_back(node(translation(0, 0, 2), {"square"}));
    both.children.push_back(node(translation(0, 0, -2), {"square"}));
    both.children.push_back(node(translation(0, 0, 2), {"square"}));
    using Corners = std::pair<glm::vec2, glm::vec2>;
    const glm::mat4 light = glm::ortho(-4.0f, 4.0f, -4.0f, 4.0f, 0.0f, 10.0f);
    const std::tuple<const TreeNode*, glm::mat4, Corners> cases[] = {
        {&before, eye, {glm::vec2(0), glm::vec2(0.5f)}},
        {&both, eye, {glm::vec2(-1), glm::vec2(1)}},
        {&both, light, {glm::vec2(0), glm::vec2(0.25f)}}};
    for (const auto& [tree, toClip, want] : cases) {
        const auto [low, high] = tree->footprint(toClip);
        EXPECT_LT(glm::length(low - want.first) + glm::length(high - want.second), 1e-6f) << low.x << " " << high.x;
    }
    const auto [low, high] = behind.footprint(eye);
    EXPECT_GT(low.x, high.x) << "nothing of it is drawn";
}
