// The real binary's window under a window manager: every size it is given (resize, maximise, full screen, F11,
// Alt+Enter) is filled with the picture and the HUD placed for it; minimised it spends almost no processor time;
// the size the player leaves is written to the player's config, other lines kept, and the next start opens at it.
#include "support/offscreen.h"
#include "support/process.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using testsupport::GameProcess;
using testsupport::GameResult;

// Start-up of a full level takes a while on a CPU renderer.
constexpr double startupSeconds = 60.0;

void wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void run(const std::string& command)
{
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

template <typename Check> bool within(double seconds, Check check)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!check() && std::chrono::steady_clock::now() < end)
        wait(0.2);
    return check();
}

bool hasSize(unsigned long window, int width, int height)
{
    const testsupport::WindowSize size = testsupport::windowSize(window);
    return size.width == width && size.height == height;
}

// What is wrong with a window's picture (RGB rows from the top), or nothing:
// the scene covers every edge (its sky and ground are never pure black), the
// reticle's red dot is in the middle and the target icon in the top-right
// corner, where the HUD puts them for this size.
std::string flaw(const std::vector<unsigned char>& rgb, int width, int height)
{
    const auto count = [&](int left, int top, int right, int bottom, bool red) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
                n += red ? p[0] > 150 && p[0] > p[1] + 90 && p[0] > p[2] + 90 : p[0] + p[1] + p[2] == 0;
            }
        return n;
    };
    if (rgb.size() != static_cast<std::size_t>(width * height * 3))
        return "no picture";
    if (2 * count(0, 1, width, 2, false) > width || 2 * count(0, height - 2, width, height - 1, false) > width ||
        2 * count(1, 0, 2, height, false) > height || 2 * count(width - 2, 0, width - 1, height, false) > height)
        return "a black band along an edge";
    if (count(width / 2 - 4, height / 2 - 4, width / 2 + 4, height / 2 + 4, true) == 0)
        return "no reticle in the middle";
    if (count(width - std::min(200, width / 2), 0, width, height / 4, true) < 20)
        return "no target icon in the top-right corner";
    return "";
}

// Waits for the window to show a picture without flaws for its size; writes
// what it last saw to build/screenshots/window-<name>.png when it never does.
std::string flawAfterFrames(unsigned long window, int width, int height, const std::string& name)
{
    std::vector<unsigned char> rgb;
    within(20, [&] { return flaw(rgb = testsupport::windowPicture(window, width, height), width, height).empty(); });
    const std::string found = flaw(rgb, width, height);
    std::vector<unsigned char> rgba;
    for (int i = static_cast<int>(rgb.size()) - width * 3; !found.empty() && i >= 0; i -= width * 3)
        for (int x = 0; x < width * 3; x += 3)
            rgba.insert(rgba.end(), {rgb[i + x], rgb[i + x + 1], rgb[i + x + 2], 255});
    if (!rgba.empty())
        testsupport::writePng(testsupport::screenshotPath("window-" + name), width, height, rgba);
    return found;
}

// A change a player or the window manager makes to the focused game window,
// and the window's size afterwards.
struct Change {
    const char* name;
    const char* command;
    int width, height;
};
const Change changes[] = {
    {"smallest", "xdotool getactivewindow windowsize 320 240", 320, 240},
    {"larger", "xdotool getactivewindow windowsize 1024 640", 1024, 640},
    {"maximised", "wmctrl -r :ACTIVE: -b add,maximized_vert,maximized_horz", 1280, 720},
    {"unmaximised", "wmctrl -r :ACTIVE: -b remove,maximized_vert,maximized_horz", 1024, 640},
    {"full_screen", "wmctrl -r :ACTIVE: -b add,fullscreen", 1280, 720},
    {"full_screen_left", "wmctrl -r :ACTIVE: -b remove,fullscreen", 1024, 640},
    {"f11", "xdotool key F11", 1280, 720},
    {"f11_again", "xdotool key F11", 1024, 640},
    {"alt_enter", "xdotool key alt+Return", 1280, 720},
    {"alt_enter_again", "xdotool key alt+Return", 1024, 640},
    {"left_at", "xdotool getactivewindow windowsize 640 400", 640, 400},
};

TEST(Window, FollowsEveryChangeSleepsMinimisedAndIsRememberedForTheNextStart)
{
    // The player's config in the test's own folder, never the real player's.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(configHome != nullptr && *configHome == '/') << "run under ctest, which gives the test its own folders";
    const std::string config = std::string(configHome) + "/crumbrise/config.conf";
    std::filesystem::create_directories(std::string(configHome) + "/crumbrise");
    // Thirty frames a second at most spare the processor for the tests beside this one.
    std::ofstream(config) << "# mine\nresolutionx = 400\nresolutiony = 300\nmaxfps = 30\nmousesensitivity = 150\n";
    testsupport::RuntimeCopy runtime("window");
    GameProcess game(runtime.path());
    const unsigned long window = game.waitForWindow("Crumbrise", startupSeconds);
    ASSERT_NE(window, 0u) << game.finish(5).out;
    ASSERT_FALSE(testsupport::waitForDrawnPicture(window, 400, 300, startupSeconds).empty()) << game.finish(5).out;
    run("xdotool key Return");
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        run(change.command);
        ASSERT_TRUE(within(20, [&] { return hasSize(window, change.width, change.height); }))
            << testsupport::windowSize(window).width << "x" << testsupport::windowSize(window).height;
        EXPECT_EQ(flawAfterFrames(window, change.width, change.height, change.name), "");
    }

    run("xdotool windowminimize " + std::to_string(window));
    wait(1.0);
    const double before = game.processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    wait(3.0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Asleep it uses none; drawing paused frames at this size it would use about 7 %.
    EXPECT_LT(game.processorSeconds() - before, 0.03 * wall) << "processor seconds in " << wall << " s minimised";
    run("wmctrl -i -a " + std::to_string(window));
    // The pause menu waits for "Resume", from the keyboard once the window has
    // it again (the window manager's activation takes its time).
    EXPECT_TRUE(within(10, [&] {
        return std::strtoul(runProgram("xdotool getactivewindow").out.c_str(), nullptr, 10) == window;
    }));
    run("xdotool key Return");
    EXPECT_EQ(flawAfterFrames(window, 640, 400, "restored"), "");
    // The level's clock goes on.
    const std::vector<unsigned char> restored = testsupport::windowPicture(window, 640, 400);
    EXPECT_TRUE(within(5, [&] { return testsupport::windowPicture(window, 640, 400) != restored; }));
    run("xdotool key Escape");
    const GameResult result = game.finish(30);
    EXPECT_EQ(result.exitStatus, 0) << result.err;

    std::stringstream kept;
    kept << "\n" << std::ifstream(config).rdbuf();
    for (const char* line : {"# mine", "mousesensitivity = 150", "resolutionx = 640", "resolutiony = 400"})
        EXPECT_NE(kept.str().find(std::string("\n") + line + "\n"), std::string::npos) << line << " in" << kept.str();
    GameProcess again(runtime.path());
    const unsigned long next = again.waitForWindow("Crumbrise", startupSeconds);
    EXPECT_TRUE(within(10, [&] { return hasSize(next, 640, 400); })) << "the next start opens at the size left";
    again.requestClose(next);
    const GameResult second = again.finish(30);
    const std::string output = result.out + result.err + second.out + second.err;
    EXPECT_FALSE(std::regex_search(output, std::regex("(^|\n)OpenGL error"))) << output;
}

} // namespace
