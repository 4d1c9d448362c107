// The autoplay tool on the real game: a win through three levels, a loss with its
// picture on file, a leak-checked soak in the sanitizer build, bad options refused.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <IL/il.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The play is the same at any window size and game step: a quarter of the
// pixels and thirty frames a second make these long runs much cheaper.
const std::string smallAndHalfTheFrames = " --size 400x300 --dt 0.0333333";

// The summary's numbers by key; the goal is 1 when reached.
struct ToolRun : ProgramRun {
    std::map<std::string, int> summary;
};

// Runs the tool from the runtime root and reads its summary line:
// "summary: key=value key=value ...".
ToolRun runAutoplay(const std::string& arguments)
{
    std::string command = "./crumbrise_autoplay " + arguments;
#ifdef CRUMBRISE_SANITIZED
    // Mesa's driver stays loaded until exit, so that the leak check at exit
    // can tell its allocations (suppressed by the test run's options) from the game's.
    command = "LD_PRELOAD=" CRUMBRISE_KEEP_MODULES " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + command;
#endif
    ToolRun run;
    static_cast<ProgramRun&>(run) = runProgram(command);
    const std::size_t start = run.out.rfind("summary: ");
    if (start == std::string::npos)
        return run;
    std::istringstream words(run.out.substr(start + 9, run.out.find('\n', start) - start - 9));
    std::cout << words.str() << std::endl;
    for (std::string word; words >> word;) {
        const std::string value = word.substr(word.find('=') + 1);
        run.summary[word.substr(0, word.find('='))] = value == "reached" ? 1 : std::atoi(value.c_str());
    }
    return run;
}

// Ended by itself with the goal reached, nothing reported on the way, no
// leak found at any check, and the summary as expected.
void expectCleanRun(ToolRun& run, std::map<std::string, int> expected)
{
    const std::string tail = run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 3000)) +
                             "\nstderr:\n" + run.err.substr(run.err.size() - std::min<std::size_t>(run.err.size(), 3000));
    ASSERT_EQ(run.summary["goal"], 1) << tail;
    EXPECT_EQ(run.exitStatus, 0) << tail;
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.err.find(report), std::string::npos) << tail;
    expected["leak_failures"] = 0;
    for (const auto& [key, value] : expected)
        EXPECT_EQ(run.summary[key], value) << key;
}

} // namespace

#ifndef CRUMBRISE_SANITIZED

// Ten hits of 100 in each level won; leak checks at the start and after
// each level change.
TEST(Autoplay, WinsTheFirstTwoLevelsAndReachesTheThirdWithTheScoreCarriedOver)
{
    ToolRun run = runAutoplay("--levels 3 --check-leaks" + smallAndHalfTheFrames);
    expectCleanRun(run, {{"levels_won", 2}, {"losses", 0}, {"level", 3}, {"score", 2000}, {"leak_checks", 3}});
    EXPECT_GE(run.summary.at("hits"), 20);
    EXPECT_LE(run.summary.at("cakes_thrown"), 38) << "twenty cakes in the first level and eighteen in the second";
}

// The loss comes when the last of the twenty cakes has landed; the frame that
// says "GAME OVER !" is on file, of the window's size, showing the level.
TEST(Autoplay, ThrowingEveryCakeAwayLosesAndStartsLevelOneAgainWithNoScore)
{
    const fs::path shots = fs::temp_directory_path() / ("autoplay_shots_" + std::to_string(::getpid()));
    fs::remove_all(shots);
    const fs::path scores = shots / "highscores";
    ToolRun run = runAutoplay("--lose --check-leaks --every 1000 --screenshots " + shots.string() + " --scores " +
                              scores.string() + smallAndHalfTheFrames);
    expectCleanRun(run, {{"losses", 1}, {"levels_won", 0}, {"level", 1}, {"score", 0}, {"hits", 0}, {"cakes_thrown", 20}});
    // The lost run's score went where the tool was told, through the game's
    // own end of a run; the player's own file is never touched.
    std::ifstream kept(scores);
    const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, text.find('\t')), "crumbrise high scores 1\n0") << text;
    EXPECT_FALSE(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "crumbrise" / "highscores"));
    int periodic = 0;
    fs::path loss;
    for (const auto& entry : fs::directory_iterator(shots)) {
        periodic += entry.path().filename().string().rfind("frame_", 0) == 0 ? 1 : 0;
        loss = entry.path().filename().string().rfind("loss_", 0) == 0 ? entry.path() : loss;
    }
    EXPECT_EQ(periodic, run.summary.at("frames") / 1000);
    ilInit();
    ilBindImage(ilGenImage());
    ASSERT_EQ(ilLoadImage(loss.c_str()), IL_TRUE) << "no picture of the loss frame in " << shots;
    // The window's size is the one asked for, not config.conf's.
    ASSERT_EQ(ilGetInteger(IL_IMAGE_WIDTH) * 1000 + ilGetInteger(IL_IMAGE_HEIGHT), 400300);
    ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE);
    const ILubyte* pixels = ilGetData();
    std::set<int> colours;
    for (int i = 0; i < 400 * 300; ++i)
        colours.insert((pixels[3 * i] << 16) | (pixels[3 * i + 1] << 8) | pixels[3 * i + 2]);
    EXPECT_GT(colours.size(), 500u) << "the picture should show the landscape and the HUD";
    fs::remove_all(shots);
}

#else

// Won, lost and won again, with the leak checks after each level change; each
// layout is torn down between two checks of the other, so what either leaves
// behind shows. The loss in the second level reset the score.
TEST(AutoplaySoak, LevelChangesLeaveNoBodiesGlObjectsOrSanitizerReportsBehind)
{
    ToolRun run = runAutoplay("--plan win,lose,win --check-leaks --frames 6000" + smallAndHalfTheFrames);
    expectCleanRun(run, {{"leak_checks", 4}, {"levels_won", 2}, {"losses", 1}, {"level", 2}, {"score", 1000}});
    EXPECT_GE(run.summary.at("frames"), 2500);
    EXPECT_GT(run.summary.at("hits"), 0);
    EXPECT_GT(run.summary.at("rests"), 0);
}

#endif

TEST(Autoplay, RefusesAnUnknownOptionWithItsUsage)
{
    const std::pair<const char*, const char*> refusals[] = {
        {"--levels 1", "--levels takes a level number"},
        {"--size 10x10", "--size takes a window size"},
        {"--size 400", "--size takes a window size"},
        {"--size 400x300x2", "--size takes a window size"},
    };
    for (const auto& [arguments, message] : refusals) {
        ToolRun run = runAutoplay(arguments);
        EXPECT_EQ(run.exitStatus, 1) << arguments;
        EXPECT_NE(run.err.find(message), std::string::npos) << arguments << ": " << run.err;
        EXPECT_NE(run.err.find("usage: crumbrise_autoplay"), std::string::npos) << arguments;
        EXPECT_TRUE(run.summary.empty()) << arguments;
    }
}
