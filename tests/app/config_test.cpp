// The configuration file: each key's accepted values and exact messages, and
// which file is the player's (XDG_CONFIG_HOME, ~/.config, the one beside the data);
// the command line's options over it, the later winning, each mistake named in one line.
#include "app/command_line.h"
#include "app/config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The settings read, as one line of text: the size, then what is not the default.
std::string settings(const frosk::Config& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fullscreen ? " fullscreen" : "") +
           (c.mouseSensitivity != 100 ? " mouse " + std::to_string(c.mouseSensitivity) : "") +
           (c.invertMouse ? " inverted" : "") +
           (c.maxFramesPerSecond != 0 ? " maxfps " + std::to_string(c.maxFramesPerSecond) : "") +
           (c.musicVolume != 100 ? " music " + std::to_string(c.musicVolume) : "") +
           (c.soundVolume != 100 ? " sound " + std::to_string(c.soundVolume) : "");
}

const std::string defaults = "800x600";

// Reads `path` as the game does; what it printed comes back in `output`.
std::string readConfig(const std::string& path, std::string& output)
{
    std::ostringstream captured;
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    const frosk::Config config(path);
    std::cout.rdbuf(previous);
    output = captured.str();
    return settings(config);
}

// Writes `content` to a temporary file and reads it; `output` is what was
// printed after the first line, which names the file.
std::string load(const std::string& content, std::string& output)
{
    char path[] = "/tmp/crumbrise-config-XXXXXX";
    close(mkstemp(path));
    std::ofstream(path, std::ios::binary) << content;
    const std::string read = readConfig(path, output);
    std::remove(path);
    const std::string named = std::string("Configfile: \"") + path + "\"\n";
    EXPECT_EQ(output.rfind(named, 0), 0u) << output;
    output.erase(0, named.size());
    return read;
}

TEST(ConfigFile, MissingFileKeepsDefaultsAndSaysSo)
{
    std::string output;
    EXPECT_EQ(readConfig("no/such/config.conf", output), defaults);
    EXPECT_EQ(output, "Configfile: \"no/such/config.conf\" not found\n");
}

TEST(ConfigFile, EachKeyTakesOnlyItsValuesAndTheLastGoodLineWins)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    const std::string unchecked = "?";
    struct Case {
        std::string content, settings, output;
    };
    std::vector<Case> cases = {
        // Sizes are echoed in file order.
        {"resolutionx = 640\nresolutiony=720\nresolutionx = 1280\nfullscreen = true\n", "1280x720 fullscreen",
         "Resolutionx: 640\nResolutiony: 720\nResolutionx: 1280\n"},
        // Only the exact word true turns full screen on; anything else turns it off.
        {"fullscreen = true\nfullscreen = True\n", defaults, unchecked},
        // The pair is found anywhere in the line; other lines change nothing.
        {"# resolutionx = 1024px # my monitor\n", "1024x600", unchecked},
        {"resolutionx: 1024\nresolution x = 1024\nRESOLUTIONX = 1024\n\n=\n", defaults, ""},
        {"resolutionx = 700\r\nresolutiony = 700", "700x700", unchecked},
        {"resolutiony = 720\nresolutiony = huge\n", "800x720", unchecked},
        {"resolutionx = 2147483647\n", "2147483647x600", unchecked},
        {garbage + "\nresolutionx = 900\n", "900x600", unchecked},
        {"mousesensitivity = 250\ninvertmouse = true\n", "800x600 mouse 250 inverted", ""},
        {"mousesensitivity = 10\n", "800x600 mouse 10", ""},
        {"mousesensitivity = 1000\n", "800x600 mouse 1000", ""},
        {"invertmouse = yes\n", defaults,
         "Configfile: value \"yes\" of invertmouse is neither true nor false; keeping false\n"},
        {"invertmouse = true\ninvertmouse = false\n", defaults, ""},
        {"maxfps = 20\n", "800x600 maxfps 20", ""},
        {"maxfps = 1000\n", "800x600 maxfps 1000", ""},
        {"maxfps = 60\nmaxfps = 0\n", defaults, ""},
        {"musicvolume = 0\nsoundvolume = 55\n", "800x600 music 0 sound 55", ""},
    };
    // Unusable values are reported and keep what was there: one value per way a value fails.
    for (const std::string bad : {"abc", "0", "2147483648"})
        cases.push_back({"resolutionx = " + bad + "\n", defaults,
                         "Resolutionx: " + bad + "\nConfigfile: value \"" + bad +
                             "\" of resolutionx is not a positive whole number; keeping 800\n"});
    for (const std::string bad : {"9", "1001", "150percent"})
        cases.push_back({"mousesensitivity = " + bad + "\n", defaults,
                         "Configfile: value \"" + bad +
                             "\" of mousesensitivity is not a whole number from 10 to 1000; keeping 100\n"});
    for (const std::string bad : {"19", "1001", "60fps"})
        cases.push_back({"maxfps = 30\nmaxfps = " + bad + "\n", "800x600 maxfps 30",
                         "Configfile: value \"" + bad +
                             "\" of maxfps is neither 0 nor a whole number from 20 to 1000; keeping 30\n"});
    for (const std::string key : {"musicvolume", "soundvolume"})
        cases.push_back({key + " = 50\n" + key + " = 101\n", "800x600 " + key.substr(0, 5) + " 50",
                         "Configfile: value \"101\" of " + key + " is not a whole number from 0 to 100; keeping 50\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 60));
        std::string output;
        EXPECT_EQ(load(c.content, output), c.settings);
        if (c.output != unchecked) {
            EXPECT_EQ(output, c.output);
        }
    }
}

// The player's file among real files in a temporary folder, looked up from
// there as the working directory; environment and directory are put back.
TEST(PlayersConfigFile, IsXdgConfigHomesOrHomesDotConfigOrTheOneBesideTheData)
{
    // "@/" is the temporary folder; HOME is "@/home" when set. Each config home
    // listed gets a crumbrise/config.conf (a folder of that name when it ends in /).
    const struct {
        bool home;
        const char* xdg;
        std::vector<std::string> configHomes;
        const char* found;
    } cases[] = {
        {true, "@/xdg", {"home/.config", "xdg"}, "@/xdg"},
        // Without a file there it is the default: XDG_CONFIG_HOME names the player's configuration home.
        {true, "@/xdg", {"home/.config"}, "config.conf"},
        {true, nullptr, {"home/.config"}, "@/home/.config"},
        // An empty or relative XDG_CONFIG_HOME is ignored, even where it names a file.
        {true, "", {"home/.config"}, "@/home/.config"},
        {true, "relative", {"home/.config", "relative"}, "@/home/.config"},
        {true, nullptr, {}, "config.conf"},
        {true, nullptr, {"home/.config/"}, "config.conf"},
        {false, nullptr, {"xdg"}, "config.conf"},
        {false, "@/xdg", {"xdg"}, "@/xdg"},
    };
    const auto set = [](const char* name, const char* value) {
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    };
    // Put back as they were; empty and unset mean the same to the game.
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
    const fs::path previousDirectory = fs::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "unset") + (c.home ? " with HOME" : " without HOME"));
        char pattern[] = "/tmp/crumbrise-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string root = pattern;
        const auto inRoot = [&root](const std::string& s) { return s.rfind("@/", 0) == 0 ? root + s.substr(1) : s; };
        for (const std::string& configHome : c.configHomes) {
            const fs::path file = root + "/" + configHome + "/crumbrise/config.conf";
            fs::create_directories(configHome.back() == '/' ? file : file.parent_path());
            if (configHome.back() != '/')
                std::ofstream(file) << "resolutionx = 1024\n";
        }
        fs::current_path(root);
        set("HOME", c.home ? (root + "/home").c_str() : nullptr);
        set("XDG_CONFIG_HOME", c.xdg ? inRoot(c.xdg).c_str() : nullptr);
        const std::string found = inRoot(c.found);
        EXPECT_EQ(frosk::configFileName(), found == "config.conf" ? found : found + "/crumbrise/config.conf");
        fs::current_path(previousDirectory);
        fs::remove_all(root);
    }
    set("HOME", savedHome.empty() ? nullptr : savedHome.c_str());
    set("XDG_CONFIG_HOME", savedXdg.empty() ? nullptr : savedXdg.c_str());
}

TEST(CommandLine, PutsTheOptionsInOrderOverTheFileAndNamesEachMistake)
{
    frosk::Config file("no/such/config.conf");
    file.width = 1024;
    file.fullscreen = true;
    // What the options make of the file's settings, "help" or "version" when
    // they ask for no game, or, after "!", what the mistake's line must name.
    std::vector<std::pair<std::vector<const char*>, std::string>> rows = {
        {{}, "1024x600 fullscreen"}, {{"--fullscreen", "--windowed"}, "1024x600"},
        {{"--windowed", "--fullscreen"}, "1024x600 fullscreen"},
        {{"--size=640x480", "--size", "320x240"}, "320x240 fullscreen"},
        {{"--size", "16384x16384", "--windowed"}, "16384x16384"}, {{"--help", "--bogus"}, "help"},
        {{"--version"}, "version"}, {{"--bogus"}, "!--bogus"}, {{"-h"}, "!-h"}, {{"--windowed", "level2"}, "!level2"},
        {{"--fullscreen=yes"}, "!--fullscreen"}, {{"--size"}, "!--size"}, {{"--size="}, "!--size"}};
    for (const char* size : {"12x", "x3", "0x0", "1024x768px", "319x240", "320x239", "16385x768", "1024x16385",
                             "1024*768", "1024x768x2", " 1024x768", "+1024x768", "99999999999x768", "1024X768"})
        rows.push_back({{"--size", size}, std::string("!") + size});

    for (auto& [arguments, expected] : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(arguments.begin(), arguments.end())));
        arguments.insert(arguments.begin(), "crumbrise");
        const frosk::CommandLine line = frosk::parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
        frosk::Config config = file;
        frosk::applyCommandLine(line, config);
        using Action = frosk::CommandLine::Action;
        std::string made = line.action == Action::help      ? "help"
                           : line.action == Action::version ? "version"
                                                            : settings(config);
        const bool named = line.error.find(expected.substr(1)) != std::string::npos;
        if (line.action == Action::usageError)
            made = named && line.error.find('\n') == std::string::npos ? expected : "mistake: " + line.error;
        EXPECT_EQ(made, expected);
    }
}

} // namespace
