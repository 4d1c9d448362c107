// The inputs the fuzz targets found faults with (inputs/<target>/), read again: odd
// settings keep usable sizes, broken sounds stay silent, damaged images give no texture,
// a run ended at an odd time still makes a high-score entry.
#include "app/config.h"
#include "app/hud_image.h"
#include "modelLoader/image_texture.h"
#include "playerdata/high_scores.h"
#include "shader/shader.h"
#include "sound/sound.h"
#include "support/gl_context.h"

#include <AL/alut.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kept = CRUMBRISE_FUZZ_INPUTS;

// What `action` prints on standard output.
template <typename F>
std::string printed(F&& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// A folder of its own as the working directory, for loaders that read fixed
// names; the fixture of every test here.
class Fuzzed : public testsupport::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
        GlTest::TearDown();
    }
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("crumbrise-fuzz-" + std::to_string(getpid()));
};

} // namespace

TEST_F(Fuzzed, ConfigWithOddValuesOrHugeLinesKeepsUsableSizes)
{
    // Only a line's leftmost pair counts; zero and 99999999999 are no window sizes.
    std::optional<frosk::Config> config;
    std::string out = printed([&] { config.emplace((kept / "config/odd_values.conf").string()); });
    EXPECT_EQ(config->width, 1024);
    EXPECT_EQ(config->height, 600);
    EXPECT_FALSE(config->fullscreen);
    for (const char* line : {"Resolutionx: 1024px\n",
                             "Configfile: value \"0\" of resolutiony is not a positive whole number; keeping 600",
                             "value \"99999999999\" of resolutionx is not a positive whole number; keeping 1024"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;

    // Lines of hundreds of thousands of letters: no pair, an unknown key, a
    // pair after a long word, and a number far too big.
    const std::string letters(400000, 'a');
    std::ofstream("config.conf") << letters << "\n" << letters << " = " << letters << "\n"
                                 << letters << " resolutionx = 640\n" << "resolutiony = 4" << std::string(300000, '8');
    out = printed([&] { config.emplace("config.conf"); });
    EXPECT_EQ(config->width, 640);
    EXPECT_EQ(config->height, 600);
    EXPECT_NE(out.find("keeping 600"), std::string::npos);
}

TEST_F(Fuzzed, SoundWithBrokenHeadersIsRefusedWithItsLineAndStaysSilent)
{
    fs::create_directory("Sounds");
    for (const auto& input : fs::directory_iterator(kept / "wav")) {
        fs::copy_file(input.path(), frosk::Sound::fileName(1), fs::copy_options::overwrite_existing);
        frosk::Sound sound;
        const std::string out = printed([&] { sound.load(1); });
        EXPECT_EQ(out.rfind("alutLoadWAVFile: " + std::to_string(ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA) + "\n", 0), 0u)
            << input << ": " << out;
        sound.play(1);
        ALint state = 0;
        alGetSourcei(sound.sources[1], AL_SOURCE_STATE, &state);
        EXPECT_NE(state, AL_PLAYING) << input;
    }
    alutExit();
}

// The HUD reads images bottom row first, the model loader top row first
// (what the loader then does without the texture is the loader tests' own).
TEST_F(Fuzzed, DamagedPngIsReportedAsHudImageAndAsModelTexture)
{
    fs::current_path(previous);
    frosk::Shader hud("Shader/2d.vert", "Shader/2d.frag");
    for (const auto& input : fs::directory_iterator(kept / "image")) {
        const std::string path = input.path().string();
        EXPECT_EQ(printed([&] { EXPECT_EQ(frosk::HudImage(path, &hud).texture, 0u); }),
                  "Could not load Image: " + path);
        using frosk::modelLoader::FirstRow;
        EXPECT_EQ(printed([&] { EXPECT_EQ(frosk::modelLoader::loadImageTexture(path, FirstRow::top), 0u); }),
                  "Could not load Image: " + path);
    }
}

// A run that ended at a time no four-digit year holds (inputs/scores: a clock
// millions of years off) still makes an entry the high-score file keeps.
TEST(FuzzedScores, RunEndedAtAnOddTimeIsAnEntryTheFileKeeps)
{
    using namespace frosk::playerdata;
    for (const std::time_t ended : {std::time_t(-281430174326519), std::time_t(1) << 50})
        EXPECT_EQ(readHighScores(highScoresText({runEntry(1, 1, "ann", ended)})).damage, "") << ended;
}
