// Model files become trees of meshes: colours from the material where corners
// have none, textures loaded once, the exact messages for what is left out or broken.

#include "modelLoader/model_loader.h"

#include "collada_scene.h"
#include "datastructures/mesh.h"
#include "datastructures/tree_node.h"
#include "support/gl_context.h"
#include "support/offscreen.h"
#include "support/test_programs.h"

#include <filesystem>
#include <unistd.h>

using frosk::datastructures::TreeNode;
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

class ModelLoaderTest : public testsupport::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        program = testprograms::plainTexture();
    }
    // Loads the scene written as `file`; what the loader prints goes to `printed`.
    std::unique_ptr<TreeNode> load(const testscene::Scene& scene, const std::string& file, std::string& printed)
    {
        EXPECT_TRUE(testscene::write(scene, file));
        testing::internal::CaptureStdout();
        auto root = loader.loadModel(program->programHandle, file);
        printed = testing::internal::GetCapturedStdout();
        return root;
    }

    ScratchFolder scratch;
    std::unique_ptr<frosk::Shader> program;
    ModelLoader loader{nullptr, nullptr};
};

} // namespace

// What each mesh becomes: corners without colours take their material's
// diffuse colour (black when it has none); corners alike in everything are one
// vertex, colour alone keeps two apart; what cannot be drawn is left out with
// a message and the rest loads. Assimp's binary form keeps the scene as built:
// its COLLADA writer adds a diffuse colour, its reader refuses some of these.
// (Positions, normals, uvs, vertex colours, transforms: the key frames.)
TEST_F(ModelLoaderTest, MeshesTakeTheirMaterialsColourJoinAlikeCornersAndLeaveOutWhatCannotBeDrawn)
{
    testscene::Mesh plain = testscene::quad({}), black = plain, points = testscene::quad({1, 0, 0}), bareLines = points;
    testscene::Mesh mixed = points, twoTone = testscene::triangles({}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    plain.colours.clear();
    black.colours.clear();
    black.material = 1;
    // The second triangle differs from the first in colour only, the third repeats the first.
    for (int i = 0; i < 9; ++i) {
        twoTone.positions.emplace_back(i % 3 == 1, i % 3 == 2, 0);
        twoTone.normals.emplace_back(0, 0, 1);
        twoTone.colours.emplace_back(i / 3 == 1, 0, 1);
    }
    points.faces = {{0}, {1}, {2}};
    bareLines.normals.clear();
    bareLines.faces = {{0, 1}, {1, 2}};
    mixed.faces = {{0, 1, 2}, {2, 3}};
    testscene::Scene scene = testscene::flat({points, plain, bareLines, mixed, black, twoTone});
    scene.materials = {testscene::Material{{0.25f, 0.5f, 0.75f}, true, {}}, testscene::Material{{}, false, {}}};
    std::string printed;
    const auto root = load(scene, "meshes.assbin", printed);
    EXPECT_EQ(printed, "Model meshes.assbin, mesh 0 \"\": it has only points and lines; it is left out\n"
                       "Model meshes.assbin, mesh 2 \"\": it has no normals; it is left out\n"
                       "Model meshes.assbin, mesh 3 \"\": point and line faces left out: 1\n");
    ASSERT_EQ(root->meshes.size(), 4u);
    EXPECT_EQ(root->meshes[0]->vertices[0].color, glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(root->meshes[1]->indices, (std::vector<GLuint>{0, 1, 2}));
    EXPECT_EQ(root->meshes[2]->vertices[0].color, glm::vec3(0.0f));
    EXPECT_EQ(root->meshes[3]->vertices.size(), 6u);
}

// One image on two materials (one path with "./"), one with a texel just
// under the toon draw's alpha cut (127 of 255), one just at it (128), and one
// that does not exist: each image is one texture, the missing one is named
// once. (Images the right way up and filtered: the key frames; kept for the
// next load: the start-up test's second game.)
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
    std::string printed;
    const auto root = load(scene, "textured.assbin", printed);
    EXPECT_EQ(printed, "Could not load Image: Textures/missing.png");
    std::vector<std::vector<GLuint>> textures;
    std::vector<bool> cutOut;
    for (const auto& mesh : root->meshes) {
        textures.push_back(mesh->textures);
        cutOut.push_back(mesh->cutOutTexels);
    }
    ASSERT_EQ(textures.size(), 6u);
    const GLuint shared = textures[1].empty() ? 0 : textures[1][0], holed = textures[3].empty() ? 0 : textures[3][0];
    EXPECT_TRUE(glIsTexture(shared) && glIsTexture(holed) && shared != holed);
    EXPECT_EQ(textures, (std::vector<std::vector<GLuint>>{{}, {shared}, {shared}, {holed}, {}, {}}));
    EXPECT_EQ(cutOut, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(testsupport::glErrors(), "");
}

// A loader that gave a second (glow) program once gives none on its next plain
// load. (A glow program missing from its meshes: the glow key frame.)
TEST_F(ModelLoaderTest, SecondProgramGoesToTheMeshesOfThatLoadOnly)
{
    ASSERT_TRUE(testscene::write(testscene::flat({testscene::quad({1, 0, 0})}), "glow.assbin"));
    const auto second = testprograms::secondary();
    for (const GLuint expected : {second->programHandle, 0u}) {
        const auto root = expected ? loader.loadModel(program->programHandle, expected, "glow.assbin")
                                   : loader.loadModel(program->programHandle, "glow.assbin");
        EXPECT_EQ(root->meshes.at(0)->secondProgram, expected);
    }
}

// A file that cannot be read, or that Assimp refuses or reads incomplete,
// ends the program with status -1 and the message players and scripts read.
TEST(BrokenModel, EndsTheProgramWithTheReason)
{
    ScratchFolder scratch;
    testscene::Scene index = testscene::flat({testscene::quad({1, 1, 1})}), empty;
    index.meshes[0].faces[1] = {0, 2, 4};
    const struct {
        const testscene::Scene* scene;
        const char* file;
        const char* message;
    } cases[] = {
        {nullptr, "none.dae", "^Failed to open Model\nUnable to open file \"none.dae\"\\.\n$"},
        {&index, "index.assbin", "^Failed to open Model\nValidation failed: aiMesh::mFaces\\[1\\]::mIndices\\[2\\] is out of range\nin index.assbin\n$"},
        {&empty, "empty.dae", "^The file wasn't successfully opened: empty.dae\n$"},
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
