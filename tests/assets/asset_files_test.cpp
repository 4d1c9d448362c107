// The generated data set read back with the game's libraries (models, images, sounds, font, icons), its shapes
// where the game relies on them, and the same bytes from every run of the generator as in the build.

#include "model_scene.h"
#include "support/sound_device.h"

#include <AL/alut.h>
#include <IL/il.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using assettest::ModelRead;

namespace {

// Every model the game loads: drawn (or collision), textured on every mesh, its triangle budget.
const struct {
    const char* path;
    bool drawn, textured;
    std::size_t budget;
} models[] = {
    {"Models/level1_big_trees.dae", true, true, 25000},    {"Models/level1_boundingbox3.dae", false, false, 5000},
    {"Models/level2_trees.dae", true, true, 25000},        {"Models/level2_boundingbox.dae", false, false, 5000},
    {"Models/Terrain_3.dae", true, false, 25000},          {"Models/heaven.dae", true, true, 5000},
    {"Models/cakeTex_1.dae", true, true, 1500},            {"Models/cakeTex_2.dae", true, true, 1500},
    {"Models/cakeTex_3.dae", true, true, 1500},            {"Models/cakeTex_4.dae", true, true, 1500},
    {"Models/cakeTex_3_small.dae", true, true, 1500},      {"Models/handTex_46.dae", true, true, 2000},
    {"Models/snowman_animation.dae", true, false, 3000},   {"Models/snowman_boundingbox2.dae", false, false, 5000},
    {"Models/snowman_boundingbox_woman.dae", false, false, 5000}, {"Models/snowman_boundingbox_child.dae", false, false, 5000},
    {"Models/target6.dae", true, false, 1000},             {"Models/target5.dae", false, false, 1000},
};
const char* images[] = {"reticle2.png", "cake2.png", "Target_1.png", "Textures/particle-3.png", "Textures/particle-4.png"};
const char* sounds[] = {"Sounds/GoGoNaruto.wav", "Sounds/throw3.wav", "Sounds/smash1_lower.wav",
                        "Sounds/grenadeExplosion.wav", "Sounds/Fake.wav"};

struct DevilImage {
    ILuint id = 0;
    bool loaded = false;
    DevilImage(const std::string& path, ILenum origin = IL_ORIGIN_LOWER_LEFT)
    {
        ilInit();
        ilGenImages(1, &id);
        ilBindImage(id);
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(origin);
        loaded = ilLoadImage(path.c_str()) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    }
    ~DevilImage() { ilDeleteImages(1, &id); }
    int width() const { return ilGetInteger(IL_IMAGE_WIDTH); }
    int height() const { return ilGetInteger(IL_IMAGE_HEIGHT); }
    unsigned alpha(int x, int y) const { return ilGetData()[(static_cast<std::size_t>(y) * width() + x) * 4 + 3]; }
};

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the generator with `arguments`; the folder it writes to is made anew.
void generate(const fs::path& folder, const std::string& arguments)
{
    fs::remove_all(folder);
    const std::string command = std::string("\"") + ASSETGEN_BINARY + "\" " + arguments + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace

TEST(GeneratedModels, ReadBackWithTheGameFlagsWithinTheirBudgetsAndTheirTexturesLoad)
{
    for (const auto& m : models) {
        SCOPED_TRACE(m.path);
        const ModelRead read(m.path, m.drawn);
        ASSERT_NE(read.scene, nullptr) << read.importer.GetErrorString();
        EXPECT_FALSE(read.scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE);
        EXPECT_TRUE(read.scene->mRootNode->mTransformation.IsIdentity()) << "a non-identity root comes back wrapped";
        EXPECT_GT(read.triangles, 0u);
        EXPECT_LE(read.triangles, m.budget);
        for (unsigned i = 0; i < read.scene->mNumMeshes; ++i) {
            const aiMesh* mesh = read.scene->mMeshes[i];
            EXPECT_TRUE(mesh->HasNormals());
            EXPECT_TRUE(!m.drawn || (mesh->HasTextureCoords(0) && mesh->HasVertexColors(0))) << mesh->mName.C_Str();
        }
        // The toon texture program needs a texture on every mesh of a textured model.
        for (const std::string& texture : read.textures) {
            EXPECT_FALSE(m.textured && texture.empty());
            EXPECT_TRUE(texture.empty() || DevilImage("Textures/" + texture, IL_ORIGIN_UPPER_LEFT).loaded) << texture;
        }
    }
    // The target is drawn from its vertex colours: its face must be bright for the glow.
    const aiMesh& target = *ModelRead("Models/target6.dae").scene->mMeshes[0];
    float brightest = 0.0f;
    for (unsigned i = 0; i < target.mNumVertices; ++i)
        brightest = std::max(brightest, target.mColors[0][i].r + target.mColors[0][i].g + target.mColors[0][i].b);
    EXPECT_GT(brightest, 2.5f);
}

TEST(GeneratedModels, SnowmenTurnTheirArmsAtTheShoulderAndHaveCollisionModelsOfTheirSize)
{
    const ModelRead man("Models/snowman_animation.dae");
    ASSERT_GE(man.scene->mRootNode->mNumChildren, 1u);
    const aiNode* figure = man.scene->mRootNode->mChildren[0];
    ASSERT_GE(figure->mNumChildren, 2u);
    for (unsigned k = 0; k < 2; ++k) {
        // The arm turns about its own y axis: its node sits at shoulder
        // height and its mesh starts at the node's origin.
        const aiMatrix4x4& arm = figure->mChildren[k]->mTransformation;
        EXPECT_GT(figure->mChildren[k]->mNumMeshes, 0u);
        EXPECT_NEAR(arm.d4, 1.0f, 1e-6f);
        EXPECT_GT(arm.b4, 0.9f);
        EXPECT_LT(arm.b4, 1.4f);
    }
    EXPECT_NEAR(man.low.y, 0.0f, 0.1f);
    EXPECT_NEAR(man.high.y, 1.85f, 0.15f);
    // The man, the woman and the child; the game cooks only the first mesh.
    const std::pair<const char*, float> bodies[] = {{"Models/snowman_boundingbox2.dae", 1.0f},
                                                    {"Models/snowman_boundingbox_woman.dae", 0.9f},
                                                    {"Models/snowman_boundingbox_child.dae", 0.5f}};
    for (const auto& [path, scale] : bodies) {
        const ModelRead body(path, false);
        EXPECT_EQ(body.textures.size(), 1u) << path;
        EXPECT_NEAR(body.high.y, 1.75f * scale, 0.1f * scale) << path;
    }
}

TEST(GeneratedModels, CakesFillTheirPhysicsBoxAndDifferAndTheHandHoldsOneLowOnTheRight)
{
    std::vector<std::vector<std::string>> looks;
    for (int kind = 1; kind <= 4; ++kind) {
        const ModelRead cake("Models/cakeTex_" + std::to_string(kind) + ".dae");
        SCOPED_TRACE(kind);
        const glm::vec3 half(1.0f, 0.5f, 1.0f);
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(cake.high[a], half[a] + 1e-3f);
            EXPECT_GE(cake.low[a], -half[a] - 1e-3f);
            EXPECT_GT(cake.high[a] - cake.low[a], 1.8f * half[a]);
        }
        EXPECT_EQ(cake.textures.size(), 3u);
        for (const auto& earlier : looks)
            EXPECT_NE(cake.textures, earlier) << "two cakes look alike";
        looks.push_back(cake.textures);
    }
    const ModelRead hand("Models/handTex_46.dae"), held("Models/cakeTex_3_small.dae");
    for (const ModelRead* s : {&hand, &held}) {
        // The cocked pose moves it 0.5 towards the eye; the near plane is 0.01.
        EXPECT_GT(s->low.z - 0.5f, 0.01f);
        const glm::vec3 centre = (s->low + s->high) * 0.5f;
        EXPECT_LT(centre.x, -0.1f) << "the right of the view is -x";
        EXPECT_LT(centre.y, -0.1f);
    }
    // The cake rests on the palm: the hand reaches just under it.
    const float middle = (held.low.x + held.high.x) * 0.5f;
    EXPECT_GT(middle, hand.low.x);
    EXPECT_LT(middle, hand.high.x);
    EXPECT_LT(hand.low.y, held.low.y);
}

TEST(GeneratedImages, LoadWithDevilWithAlphaWhereTheHudNeedsIt)
{
    for (const char* path : images) {
        DevilImage image(path);
        ASSERT_TRUE(image.loaded) << path;
        EXPECT_GE(image.width(), 32) << path;
        // Transparent corners: the icons and sprites are not boxes.
        EXPECT_EQ(image.alpha(0, 0), 0u) << path;
        EXPECT_EQ(image.alpha(image.width() - 1, image.height() - 1), 0u) << path;
        if (std::string(path).find("particle") != std::string::npos) {
            // Opaque in the middle, fading towards the edge.
            const int w = image.width(), h = image.height();
            EXPECT_GT(image.alpha(w / 2, h / 2), 200u) << path;
            EXPECT_LT(image.alpha(w / 2, h / 8), image.alpha(w / 2, h / 3)) << path;
            EXPECT_LT(image.alpha(w / 2, h / 3), image.alpha(w / 2, h / 2) + 1) << path;
        }
    }
}

TEST(GeneratedSounds, LoadWithAlutAsMonoSixteenBitWithoutClicksAndTheMusicLoops)
{
    // ALUT's loaders want a current context; a silent device gives one.
    testsupport::useSilentSound();
    ASSERT_TRUE(alutInit(nullptr, nullptr)) << alutGetErrorString(alutGetError());
    for (const char* path : sounds) {
        SCOPED_TRACE(path);
        ALenum format = 0;
        ALsizei size = 0;
        ALfloat frequency = 0;
        void* data = alutLoadMemoryFromFile(path, &format, &size, &frequency);
        ASSERT_NE(data, nullptr) << alutGetErrorString(alutGetError());
        EXPECT_EQ(format, AL_FORMAT_MONO16) << "mono, so that OpenAL can place it";
        const short* samples = static_cast<const short*>(data);
        const std::size_t count = static_cast<std::size_t>(size) / 2;
        int peak = 0, largestStep = 0;
        for (std::size_t i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            largestStep = std::max(largestStep, i ? std::abs(samples[i] - samples[i - 1]) : 0);
        }
        EXPECT_GT(peak, 8000) << "too quiet";
        EXPECT_LT(peak, 32767) << "clips";
        if (std::string(path) == "Sounds/GoGoNaruto.wav") {
            EXPECT_GE(count / frequency, 20.0);
            // Across the loop point the wave goes on as smoothly as anywhere else.
            EXPECT_LE(std::abs(samples[0] - samples[count - 1]), largestStep);
        } else {
            EXPECT_GT(count / frequency, 0.2);
            EXPECT_LT(count / frequency, 3.0);
            EXPECT_LT(std::abs(samples[0]), 200) << "a click at the start";
            EXPECT_LT(std::abs(samples[count - 1]), 200) << "a click at the end";
        }
        std::free(data);
    }
    alutExit();
}

TEST(GeneratedFont, LoadsWithFreeTypeAndHasTheGameLetters)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, "Fonts/CantoraOne-Regular.ttf", 0, &face), 0);
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
    for (char c : std::string("YOU WIN ! GAME OVER ! Score: 0123456789 LEVEL x")) {
        EXPECT_NE(FT_Get_Char_Index(face, static_cast<FT_ULong>(c)), 0u) << c;
        EXPECT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER), 0);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(GeneratedDataSet, TwoRunsWriteTheSameBytesAsTheBuild)
{
    const fs::path scratch = fs::temp_directory_path() / ("crumbrise_assets_" + std::to_string(::getpid()));
    for (const char* run : {"a", "b"})
        generate(scratch / run, "\"" + (scratch / run).string() + "\" \"" + ASSETGEN_FONT_SOURCE + "\"");
    std::size_t files = 0, bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch / "a")) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), scratch / "a");
        SCOPED_TRACE(relative.string());
        const std::string a = readBytes(entry.path());
        EXPECT_EQ(a, readBytes(scratch / "b" / relative));
        EXPECT_EQ(a, readBytes(relative)) << "the runtime root differs from a fresh run";
        ++files;
        bytes += a.size();
    }
    EXPECT_EQ(files, std::size(models) + std::size(images) + std::size(sounds) + 1 + 17);
    EXPECT_LT(bytes, 20u * 1000 * 1000);
    fs::remove_all(scratch);
}

// The game's icon for the desktop's menus, as the package installs it.
TEST(GeneratedIcons, EverySizeIsASquarePictureWithTransparentCornersAndTheSameBytesEachRun)
{
    const fs::path scratch = fs::temp_directory_path() / ("crumbrise_icons_" + std::to_string(::getpid()));
    const int sizes[] = {CRUMBRISE_ICON_SIZES};
    std::string arguments = "--icons \"" + scratch.string() + "\"";
    for (int size : sizes)
        arguments += " " + std::to_string(size);
    generate(scratch, arguments);
    for (int size : sizes) {
        const std::string file = std::to_string(size) + "x" + std::to_string(size) + "/apps/crumbrise.png";
        SCOPED_TRACE(file);
        EXPECT_EQ(readBytes(scratch / file), readBytes(fs::path(CRUMBRISE_ICON_DIR) / file))
            << "the build's icon differs from a fresh run";
        DevilImage image((scratch / file).string());
        ASSERT_TRUE(image.loaded);
        EXPECT_EQ(image.width(), size);
        EXPECT_EQ(image.height(), size);
        EXPECT_EQ(image.alpha(0, 0), 0u);
        EXPECT_EQ(image.alpha(size - 1, size - 1), 0u);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += image.alpha(x, y) > 200 ? 1 : 0;
        // The cake and the target fill about half of the square.
        EXPECT_GT(opaque, size * size / 3);
        EXPECT_LT(opaque, size * size * 3 / 4);
    }
    fs::remove_all(scratch);
}
