// Model files become trees of meshes carrying every corner's attributes, with
// textures loaded once and the exact messages for what is left out or broken.

#include "modelLoader/model_loader.h"

#include "collada_scene.h"
#include "datastructures/mesh.h"
#include "datastructures/tree_node.h"
#include "support/gl_context.h"
#include "support/offscreen.h"
#include "support/test_programs.h"

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <unistd.h>

using frosk::datastructures::Mesh;
using frosk::datastructures::TreeNode;
using frosk::datastructures::Vertex;
using frosk::modelLoader::ModelLoader;

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own with "Textures/" beside the model
// files, as the game does from its data root.
struct ScratchFolder {
    ScratchFolder()
    {
        fs::create_directories(folder / "Textures");
        fs::current_path(folder);
    }
    ~ScratchFolder()
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    const fs::path folder = fs::temp_directory_path() / ("crumbrise_models_" + std::to_string(getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path previous = fs::current_path();
};

// The meshes of the tree in order, each with the matrix the traversal hands it.
std::vector<std::pair<Mesh*, glm::mat4>> meshesOf(TreeNode& node, glm::mat4 matrix = glm::mat4(1.0f))
{
    matrix *= node.transform;
    std::vector<std::pair<Mesh*, glm::mat4>> out;
    for (auto& mesh : node.meshes)
        out.emplace_back(mesh.get(), matrix);
    for (auto& child : node.children)
        for (const auto& placed : meshesOf(*child, matrix))
            out.push_back(placed);
    return out;
}

glm::mat4 translation(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

// Every triangle corner of `loaded` carries what the file gives that corner
// (colour from the material where it has none, uv flipped to the images'
// upper-left origin), a normal smoothed over the corners at its place, and
// corners alike in everything are one vertex.
void expectCorners(const Mesh& loaded, const testscene::Mesh& file, const glm::vec3& material, std::size_t vertices)
{
    const std::vector<unsigned> corners = file.triangleIndices();
    ASSERT_EQ(loaded.indices.size(), corners.size());
    EXPECT_EQ(loaded.vertices.size(), vertices);
    for (std::size_t c = 0; c < corners.size(); ++c) {
        ASSERT_LT(loaded.indices[c], loaded.vertices.size());
        const Vertex& v = loaded.vertices[loaded.indices[c]];
        const unsigned i = corners[c];
        glm::vec3 smooth(0.0f);
        for (std::size_t j = 0; j < file.positions.size(); ++j)
            smooth += file.positions[j] == file.positions[i] ? file.normals[j] : glm::vec3(0.0f);
        EXPECT_EQ(v.position, file.positions[i]) << "corner " << c;
        EXPECT_EQ(v.normal, file.normals[i]) << "corner " << c;
        EXPECT_LT(glm::distance(v.smoothNormal, glm::normalize(smooth)), 1e-6f) << "corner " << c;
        EXPECT_EQ(v.color, file.colours.empty() ? material : file.colours[i]) << "corner " << c;
        EXPECT_EQ(v.uv, file.uvs.empty() ? glm::vec2(0.0f) : glm::vec2(file.uvs[i].x, 1.0f - file.uvs[i].y))
            << "corner " << c;
    }
}

class ModelLoaderTest : public testsupport::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        program = testprograms::plainTexture();
    }
    std::unique_ptr<TreeNode> load(const testscene::Scene& scene, const std::string& file, std::string* out = nullptr)
    {
        EXPECT_TRUE(testscene::write(scene, file));
        testing::internal::CaptureStdout();
        auto root = loader.loadModel(program->programHandle, file);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (out)
            *out = printed;
        return root;
    }

    ScratchFolder scratch;
    std::unique_ptr<frosk::Shader> program;
    ModelLoader loader{nullptr, nullptr};
};

} // namespace

TEST_F(ModelLoaderTest, TreeKeepsTheTransformsAndEveryCornersAttributes)
{
    testscene::Scene scene;
    scene.materials[0].diffuse = {0.25f, 0.5f, 0.75f};
    scene.materials.push_back(testscene::Material{});
    scene.materials[1].hasDiffuse = false;
    testscene::Mesh plain = testscene::quad({0, 0, 0}), black = plain;
    plain.colours.clear();
    plain.uvs.clear();
    black.colours.clear();
    black.material = 1;
    // Two triangles on the same corners told apart only by colour, and a third
    // that repeats the first.
    testscene::Mesh twoTone = testscene::quad({1, 0, 0});
    twoTone.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    twoTone.normals.assign(9, {0, 0, 1});
    twoTone.colours = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    twoTone.uvs.assign(9, {0.5f, 0.25f});
    twoTone.faces = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    scene.meshes = {testscene::quad({1, 0, 0}), plain, testscene::cube(1, {0, 1, 0}), black, twoTone};
    testscene::Node a, b;
    a.transform = translation(1, 0, 0);
    a.meshes = {0};
    b.transform = translation(0, 2, 0);
    b.meshes = {1, 2, 3};
    a.children.push_back(b);
    scene.root.meshes = {4};
    scene.root.children.push_back(a);

    // Assimp's binary form: its COLLADA writer puts in a diffuse colour of its own.
    const auto root = load(scene, "tree.assbin");
    const auto meshes = meshesOf(*root);
    ASSERT_EQ(meshes.size(), 5u);
    const glm::vec3 places[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 0}, {1, 2, 0}};
    const unsigned order[] = {4, 0, 1, 2, 3};
    const std::size_t vertices[] = {6, 4, 4, 24, 4};
    const glm::vec3 materials[] = {{}, {}, {0.25f, 0.5f, 0.75f}, {}, {0, 0, 0}};
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        SCOPED_TRACE(m);
        const Mesh& mesh = *meshes[m].first;
        EXPECT_EQ(meshes[m].second[3], glm::vec4(places[m], 1));
        EXPECT_EQ(mesh.program, program->programHandle);
        EXPECT_EQ(mesh.secondProgram, 0u);
        EXPECT_TRUE(mesh.textures.empty());
        expectCorners(mesh, scene.meshes[order[m]], materials[m], vertices[m]);
    }
    EXPECT_EQ(testsupport::glErrors(), "");
}

// One image on two materials (one path with "./"), one with a texel just
// under the toon draw's alpha cut (127 of 255), one just at it (128), and one
// that does not exist: each image is one texture for the run, the missing one
// is named once. (Images the right way up and filtered: the key frames.)
TEST_F(ModelLoaderTest, TexturesAreSharedCutOutTexelsKnownAndAMissingOneNamedOnce)
{
    const auto writeImage = [](const std::string& file, unsigned char lowestAlpha) {
        std::vector<unsigned char> image(64 * 4, 255);
        image[9 * 4 + 3] = lowestAlpha;
        return testsupport::writePng("Textures/" + file, 8, 8, image);
    };
    ASSERT_TRUE(writeImage("shared.png", 128));
    ASSERT_TRUE(writeImage("holed.png", 127));
    testscene::Scene scene;
    for (const char* file : {"shared.png", "./shared.png", "holed.png", "missing.png"})
        scene.materials.push_back(testscene::Material{glm::vec3(1.0f), true, {file}});
    for (unsigned i = 0; i < 6; ++i) {
        scene.meshes.push_back(testscene::quad({1, 1, 0}));
        scene.meshes.back().material = std::min(i, 4u);
        scene.root.meshes.push_back(i);
    }
    std::vector<GLuint> first;
    for (int load = 0; load < 2; ++load) { // the second takes the images from the run's cache
        SCOPED_TRACE(load);
        std::string printed;
        const auto root = this->load(scene, "textured.dae", &printed);
        EXPECT_EQ(printed, "Could not load Image: Textures/missing.png");
        const auto meshes = meshesOf(*root);
        ASSERT_EQ(meshes.size(), 6u);
        ASSERT_EQ(meshes[1].first->textures.size(), 1u);
        const GLuint shared = meshes[1].first->textures[0];
        EXPECT_TRUE(glIsTexture(shared));
        EXPECT_EQ(meshes[2].first->textures, std::vector<GLuint>{shared});
        EXPECT_EQ(meshes[3].first->textures.size(), 1u);
        EXPECT_NE(meshes[3].first->textures, meshes[1].first->textures);
        for (unsigned m : {0u, 4u, 5u})
            EXPECT_TRUE(meshes[m].first->textures.empty()) << m;
        for (unsigned m = 0; m < 6; ++m)
            EXPECT_EQ(meshes[m].first->cutOutTexels, m == 3) << m;
        // The mesh whose image is missing keeps its colours.
        EXPECT_EQ(meshes[4].first->vertices[0].color, glm::vec3(1, 1, 0));
        if (load == 0)
            first = {shared, meshes[3].first->textures[0]};
        else
            EXPECT_EQ(first, (std::vector<GLuint>{shared, meshes[3].first->textures[0]}));
    }
    EXPECT_EQ(testsupport::glErrors(), "");
}

TEST_F(ModelLoaderTest, SecondProgramGoesToEveryMeshOfThatLoadOnly)
{
    testscene::Scene scene = testscene::flat({testscene::quad({1, 0, 0})});
    scene.root.children.push_back(scene.root);
    ASSERT_TRUE(testscene::write(scene, "glow.dae"));
    const auto second = testprograms::secondary();
    for (const GLuint expected : {second->programHandle, 0u}) {
        const auto root = expected ? loader.loadModel(program->programHandle, expected, "glow.dae")
                                   : loader.loadModel(program->programHandle, "glow.dae");
        EXPECT_EQ(loader.secondProgram, expected);
        const auto meshes = meshesOf(*root);
        ASSERT_EQ(meshes.size(), 2u);
        for (const auto& [mesh, world] : meshes) {
            EXPECT_EQ(mesh->secondProgram, expected);
            EXPECT_EQ(mesh->secondaryVAO != 0u, expected != 0u);
        }
    }
}

// Assimp's binary form keeps what its COLLADA reader would already refuse or
// turn into an incomplete scene.
TEST_F(ModelLoaderTest, MeshesWithNothingToDrawAreLeftOutWithAMessageAndTheRestLoads)
{
    testscene::Mesh points = testscene::quad({1, 0, 0}), bareLines = points, mixed = testscene::quad({0, 0, 1});
    points.faces = {{0}, {1}, {2}};
    bareLines.normals.clear();
    bareLines.faces = {{0, 1}, {1, 2}};
    mixed.faces = {{0, 1, 2}, {2, 3}};
    std::string printed;
    const auto root = load(testscene::flat({points, testscene::quad({0, 1, 0}), bareLines, mixed}), "sparse.assbin",
                           &printed);
    EXPECT_EQ(printed, "Model sparse.assbin, mesh 0 \"\": it has only points and lines; it is left out\n"
                       "Model sparse.assbin, mesh 2 \"\": it has no normals; it is left out\n"
                       "Model sparse.assbin, mesh 3 \"\": point and line faces left out: 1\n");
    const auto meshes = meshesOf(*root);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].first->vertices[0].color, glm::vec3(0, 1, 0));
    EXPECT_EQ(meshes[1].first->indices, (std::vector<GLuint>{0, 1, 2}));
}

// A file that cannot be read, or that Assimp refuses or reads incomplete,
// ends the program with status -1 and the message players and scripts read.
TEST(BrokenModel, EndsTheProgramWithTheReason)
{
    ScratchFolder scratch;
    const testscene::Scene good = testscene::flat({testscene::quad({1, 1, 1})});
    testscene::Scene index = good, material = good, node = good, empty, faceless = good, points = good;
    index.meshes[0].faces[1] = {0, 2, 4};
    material.meshes[0].material = 3;
    node.root.meshes = {0, 4};
    faceless.meshes[0].faces.clear();
    points.meshes[0].faces = {{0}, {1}};
    const struct {
        const testscene::Scene* scene;
        const char* file;
        const char* message;
    } cases[] = {
        {nullptr, "none.dae", "^Failed to open Model\nUnable to open file \"none.dae\"\\.\n$"},
        {&index, "index.assbin", "^Failed to open Model\nValidation failed: aiMesh::mFaces\\[1\\]::mIndices\\[2\\] is out of range\nin index.assbin\n$"},
        {&index, "index.dae", "^Failed to open Model\n.*Invalid data index.*\nin index.dae\n$"},
        {&material, "material.assbin", "^Failed to open Model\nValidation failed: aiMesh::mMaterialIndex is invalid"},
        {&node, "node.assbin", "^Failed to open Model\nValidation failed: aiNode::mMeshes\\[4\\] is out of range for node"},
        {&empty, "empty.assbin", "^Failed to open Model\nValidation failed: aiScene::mNumMeshes is 0"},
        {&faceless, "faceless.assbin", "^Failed to open Model\nValidation failed: .*no faces"},
        {&empty, "empty.dae", "^The file wasn't successfully opened: empty.dae\n$"},
        {&points, "points.dae", "^The file wasn't successfully opened: points.dae\n$"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.file);
        if (broken.scene) {
            ASSERT_TRUE(testscene::write(*broken.scene, broken.file));
        }
        ModelLoader loader(nullptr, nullptr);
        // The message goes to standard output; the check reads standard error.
        EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), loader.loadModel(1, broken.file)),
                    ::testing::ExitedWithCode(255), broken.message);
    }
}
