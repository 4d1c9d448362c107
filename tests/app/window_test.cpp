// The real binary's window under a window manager: every size it is given (resize, maximise, full screen, F11,
// Alt+Enter) is filled with the picture and the HUD placed for it; minimised it spends almost no processor time;
// the size the player leaves is written to the player's config, other lines kept, and the next start opens at it.
#include "support/offscreen.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::GameProcess;
using testsupport::GameResult;
using testsupport::RuntimeCopy;

// Start-up of a full level takes a while on a CPU renderer.
constexpr double startupSeconds = 60.0;

void wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A command on the test's display; "WIN" stands for the game's window.
void run(std::string command, unsigned long window)
{
    command = std::regex_replace(command, std::regex("WIN"), std::to_string(window));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

bool sizeBecomes(unsigned long window, int width, int height, double seconds)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);; wait(0.1)) {
        const testsupport::WindowSize size = testsupport::windowSize(window);
        if (size.width == width && size.height == height)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// What is wrong with a window's picture (RGB rows from the top), or nothing:
// the scene covers every edge (its sky and ground are never pure black), the
// reticle's red dot is in the middle and the target icon in the top-right
// corner, where the HUD puts them for this size.
std::string flaw(const std::vector<unsigned char>& rgb, int width, int height)
{
    if (rgb.size() != static_cast<std::size_t>(width * height * 3))
        return "no picture";
    const auto at = [&](int x, int y) { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; };
    const auto black = [&](int x, int y) { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2] == 0; };
    const auto red = [&](int x, int y) {
        const unsigned char* p = at(x, y);
        return p[0] > 150 && p[0] > p[1] + 90 && p[0] > p[2] + 90;
    };
    const auto count = [](int left, int top, int right, int bottom, auto is) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += is(x, y);
        return n;
    };
    const struct {
        const char* edge;
        int left, top, right, bottom;
    } edges[] = {{"top", 0, 1, width, 2}, {"bottom", 0, height - 2, width, height - 1},
                 {"left", 1, 0, 2, height}, {"right", width - 2, 0, width - 1, height}};
    for (const auto& e : edges)
        if (count(e.left, e.top, e.right, e.bottom, black) > (e.right - e.left) * (e.bottom - e.top) / 2)
            return std::string("a black band along the ") + e.edge + " edge";
    if (count(width / 2 - 4, height / 2 - 4, width / 2 + 4, height / 2 + 4, red) == 0)
        return "no reticle in the middle";
    if (count(width - std::min(200, width / 2), 0, width, height / 4, red) < 20)
        return "no target icon in the top-right corner";
    return "";
}

// Waits for the window to show a picture without flaws for its size; writes
// what it last saw to build/screenshots/window-<name>.png when it never does.
std::string flawAfterFrames(unsigned long window, int width, int height, const std::string& name)
{
    std::vector<unsigned char> rgb;
    std::string found;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        wait(0.3);
        rgb = testsupport::windowPicture(window, width, height);
        found = flaw(rgb, width, height);
    } while (!found.empty() && std::chrono::steady_clock::now() < end);
    if (!found.empty() && !rgb.empty()) {
        std::vector<unsigned char> rgba;
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
                rgba.insert(rgba.end(), {p[0], p[1], p[2], 255});
            }
        testsupport::writePng(testsupport::screenshotPath("window-" + name), width, height, rgba);
    }
    return found;
}

// A window change as a player or the window manager makes it, and the size
// the window has afterwards.
struct Change {
    const char* name;
    const char* command;
    int width, height;
};

const Change changes[] = {
    {"smallest", "xdotool windowsize WIN 320 240", 320, 240},
    {"larger", "xdotool windowsize WIN 1024 640", 1024, 640},
    {"maximised", "wmctrl -i -r WIN -b add,maximized_vert,maximized_horz", 1280, 720},
    {"unmaximised", "wmctrl -i -r WIN -b remove,maximized_vert,maximized_horz", 1024, 640},
    {"full_screen", "wmctrl -i -r WIN -b add,fullscreen", 1280, 720},
    {"full_screen_left", "wmctrl -i -r WIN -b remove,fullscreen", 1024, 640},
    {"f11", "xdotool key F11", 1280, 720},
    {"f11_again", "xdotool key F11", 1024, 640},
    {"alt_enter", "xdotool key alt+Return", 1280, 720},
    {"alt_enter_again", "xdotool key alt+Return", 1024, 640},
    {"remembered", "xdotool windowsize WIN 640 400", 640, 400},
};

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(file, line);)
        all.push_back(line);
    return all;
}

bool hasLine(const std::vector<std::string>& all, const std::string& line)
{
    return std::find(all.begin(), all.end(), line) != all.end();
}

TEST(Window, FollowsEveryChangeSleepsMinimisedAndIsRememberedForTheNextStart)
{
    // The player's config in the test's own folder (set for each test), never
    // the real player's.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(configHome != nullptr && *configHome == '/') << "run under ctest, which gives the test its own folders";
    const std::string config = std::string(configHome) + "/crumbrise/config.conf";
    std::filesystem::create_directories(std::filesystem::path(config).parent_path());
    // Thirty frames a second at most spare the processor the tests beside this one use.
    std::ofstream(config) << "# mine\nresolutionx = 400\nresolutiony = 300\nmaxfps = 30\nmousesensitivity = 150\n";
    RuntimeCopy runtime("window");
    std::string output;
    {
        GameProcess game(runtime.path());
        const unsigned long window = game.waitForWindow("Crumbrise", startupSeconds);
        ASSERT_NE(window, 0u) << game.finish(5).out;
        ASSERT_FALSE(testsupport::waitForDrawnPicture(window, 400, 300, startupSeconds).empty()) << game.finish(5).out;

        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            run(change.command, window);
            ASSERT_TRUE(sizeBecomes(window, change.width, change.height, 20))
                << "the window is " << testsupport::windowSize(window).width << "x"
                << testsupport::windowSize(window).height;
            EXPECT_EQ(flawAfterFrames(window, change.width, change.height, change.name), "");
        }

        run("xdotool windowminimize WIN", window);
        wait(1.0);
        const double before = game.processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        wait(3.0);
        const double used = game.processorSeconds() - before;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(used, 0.1 * wall) << "seconds of processor time in " << wall << " s minimised";
        run("wmctrl -i -a WIN", window);
        EXPECT_EQ(flawAfterFrames(window, 640, 400, "restored"), "");
        // The level's clock goes on.
        const std::vector<unsigned char> restored = testsupport::windowPicture(window, 640, 400);
        wait(1.5);
        EXPECT_NE(testsupport::windowPicture(window, 640, 400), restored) << "restored, the game moves on";

        run("xdotool key Escape", window);
        const GameResult result = game.finish(30);
        EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
        output = result.out + result.err;
    }

    const std::vector<std::string> kept = lines(config);
    for (const char* line : {"# mine", "mousesensitivity = 150", "resolutionx = 640", "resolutiony = 400"})
        EXPECT_TRUE(hasLine(kept, line)) << line << " in " << config;

    GameProcess again(runtime.path());
    const unsigned long window = again.waitForWindow("Crumbrise", startupSeconds);
    ASSERT_NE(window, 0u) << again.finish(5).out;
    EXPECT_TRUE(sizeBecomes(window, 640, 400, 10)) << "the next start opens at the size left";
    again.requestClose(window);
    const GameResult result = again.finish(30);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    output += result.out + result.err;
    EXPECT_FALSE(std::regex_search(output, std::regex("(^|\n)OpenGL error"))) << output;
}

} // namespace
