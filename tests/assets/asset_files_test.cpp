// The generated data set: the same bytes from every run of the generator as in the build (icons too), and what
// its own read-back checks leave out: a texture on every mesh of textured models, four different cakes, sounds
// loud enough without clicks, a seamless music loop, icons that are square pictures.

#include <IL/il.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The diffuse texture of each mesh, "" for none, read with the game's flags.
std::vector<std::string> texturesOf(const std::string& path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0x800049);
    EXPECT_NE(scene, nullptr) << path;
    std::vector<std::string> textures;
    // EXPECT_NE does not end the test, so the loop also checks scene; a file that fails to load
    // gives an empty list instead of a crash.
    for (unsigned i = 0; scene && i < scene->mNumMeshes; ++i) {
        aiString file;
        // Each mesh finds its material by index, and only the first diffuse slot of that material
        // is looked at.
        const bool has = scene->mMaterials[scene->mMeshes[i]->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS;
        textures.push_back(has ? file.C_Str() : "");
    }
    return textures;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file is read as raw bytes; a file that cannot be opened reads as an empty string,
    // so a later comparison fails instead of throwing.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void generate(const std::string& arguments)
{
    // The binary path is quoted so that a path with spaces still works, and the output is
    // discarded; the assertion needs std::system to return 0.
    const std::string command = std::string("\"") + ASSETGEN_BINARY + "\" " + arguments + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace

TEST(GeneratedDataSet, TwoRunsWriteTheSameBytesAsTheBuildIconsIncluded)
{
    // The process id in the name keeps test processes running at the same time from sharing a
    // folder, and remove_all clears what an earlier run left.
    const fs::path scratch = fs::temp_directory_path() / ("crumbrise_assets_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    for (const char* run : {"a", "b"})
        generate("\"" + (scratch / run).string() + "\" \"" + ASSETGEN_FONT_SOURCE + "\"");
    // The macro expands to a comma list; with sizes 16 and 48 the command becomes --icons
    // "<scratch>/icons" 16 48.
    const int sizes[] = {CRUMBRISE_ICON_SIZES};
    std::string icons = "--icons \"" + (scratch / "icons").string() + "\"";
    for (int size : sizes)
        icons += " " + std::to_string(size);
    generate(icons);
    std::size_t files = 0, bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
        // The first part of the path relative to scratch names the run, and files under b are
        // skipped because each file of a is compared with its twin in b.
        if (!entry.is_regular_file() || *fs::relative(entry.path(), scratch).begin() == "b")
            continue;
        const fs::path relative = fs::relative(entry.path(), scratch / "a");
        const bool icon = *fs::relative(entry.path(), scratch).begin() == "icons";
        SCOPED_TRACE(entry.path().string());
        const std::string a = readBytes(entry.path());
        if (icon) {
            // Icons are compared with the build's icon folder and are not counted in the totals
            // below.
            EXPECT_EQ(a, readBytes(fs::path(CRUMBRISE_ICON_DIR) / fs::relative(entry.path(), scratch / "icons")));
            continue;
        }
        EXPECT_EQ(a, readBytes(scratch / "b" / relative));
        // The relative path is opened from the working directory, so the test expects to run in
        // the runtime root.
        EXPECT_EQ(a, readBytes(relative)) << "the runtime root differs from a fresh run";
        ++files;
        bytes += a.size();
    }
    // Only the non-icon files of run a are counted.
    EXPECT_EQ(files, 46u);
    EXPECT_LT(bytes, 20u * 1000 * 1000);
    fs::remove_all(scratch);
}

TEST(GeneratedModels, TexturedModelsTextureEveryMeshAndTheFourCakesDiffer)
{
    // The toon texture program draws every mesh of these from its texture.
    for (const char* name : {"level1_big_trees", "level2_trees", "heaven", "handTex_46", "cakeTex_3_small"})
        for (const std::string& texture : texturesOf("Models/" + std::string(name) + ".dae"))
            EXPECT_NE(texture, "") << name;
    std::vector<std::vector<std::string>> looks;
    for (int kind = 1; kind <= 4; ++kind) {
        const auto textures = texturesOf("Models/cakeTex_" + std::to_string(kind) + ".dae");
        EXPECT_EQ(std::count(textures.begin(), textures.end(), ""), 0) << kind;
        // This counts how many earlier cakes had exactly the same list of textures; any match
        // means two cakes look alike.
        EXPECT_EQ(std::count(looks.begin(), looks.end(), textures), 0) << "cake " << kind << " looks like another";
        looks.push_back(textures);
    }
}

TEST(GeneratedSounds, LoudWithoutClicksAndTheMusicLoopsSeamlessly)
{
    for (const char* path : {"Sounds/GoGoNaruto.wav", "Sounds/throw3.wav", "Sounds/smash1_lower.wav",
                             "Sounds/grenadeExplosion.wav", "Sounds/Fake.wav"}) {
        SCOPED_TRACE(path);
        SF_INFO info{};
        SNDFILE* file = sf_open(path, SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(static_cast<std::size_t>(info.frames));
        sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        const double seconds = static_cast<double>(info.frames) / info.samplerate;
        int peak = 0, largestStep = 0;
        // Besides the peak, the largest jump between neighbouring samples is kept, as the
        // yardstick for the loop seam below.
        for (std::size_t i = 1; i < samples.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        }
        EXPECT_GT(peak, 8000) << "too quiet";
        // 32767 is the largest value a short holds, so a sample that reaches it counts as clipped.
        EXPECT_LT(peak, 32767) << "clips";
        if (std::string(path) == "Sounds/GoGoNaruto.wav") {
            EXPECT_GE(seconds, 20.0);
            // Across the loop point the wave goes on as smoothly as anywhere else.
            EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
        } else {
            EXPECT_GT(seconds, 0.2);
            EXPECT_LT(seconds, 3.0);
            // A start or end more than 200 away from silence, out of 32767, would click.
            EXPECT_LT(std::abs(samples.front()), 200) << "a click at the start";
            EXPECT_LT(std::abs(samples.back()), 200) << "a click at the end";
        }
    }
}

// The desktop's menus show the icon at each size: the cake and the target
// fill about half of the square, its corners transparent.
TEST(GeneratedIcons, EverySizeIsASquarePictureWithTransparentCorners)
{
    ilInit();
    for (int size : {CRUMBRISE_ICON_SIZES}) {
        const std::string file = std::to_string(size) + "x" + std::to_string(size) + "/apps/crumbrise.png";
        SCOPED_TRACE(file);
        ILuint id = 0;
        ilGenImages(1, &id);
        ilBindImage(id);
        ASSERT_TRUE(ilLoadImage((fs::path(CRUMBRISE_ICON_DIR) / file).c_str()) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE));
        ASSERT_EQ(ilGetInteger(IL_IMAGE_WIDTH), size);
        ASSERT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), size);
        // Pixels are RGBA bytes in rows, and alpha is the fourth; for size 16, pixel (1, 2) is at
        // (2 * 16 + 1) * 4 + 3 = 135.
        const auto alpha = [&](int x, int y) { return ilGetData()[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0u);
        EXPECT_EQ(alpha(size - 1, size - 1), 0u);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += alpha(x, y) > 200 ? 1 : 0;
        // Between a third and three quarters of the pixels must be nearly opaque; for size 48 that
        // is more than 768 and fewer than 1728 of 2304.
        EXPECT_GT(opaque, size * size / 3);
        EXPECT_LT(opaque, size * size * 3 / 4);
        ilDeleteImages(1, &id);
    }
}
