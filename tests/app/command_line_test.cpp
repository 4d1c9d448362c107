// The game's options as the parser reads them: the window's mode and size,
// the later option winning, and every mistake named in one line (sizes out of
// range or malformed, unknown options, stray arguments, missing values).
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Action = frosk::CommandLine::Action;

TEST(CommandLine, ReadsTheOptionsInOrderAndNamesEachMistake)
{
    // What the options make: "help", "version", or "play" with the mode and
    // size given; or, after "!", what the mistake's line must name.
    std::vector<std::pair<std::string, std::string>> rows = {
        {"", "play"}, {"--fullscreen --windowed", "play windowed"}, {"--windowed --fullscreen", "play fullscreen"},
        {"--size=1024x768 --size 320x240", "play 320x240"},
        {"--size 16384x16384 --fullscreen", "play fullscreen 16384x16384"}, {"--help --bogus", "help"},
        {"--windowed --version", "version"}, {"--bogus", "!--bogus"}, {"-h", "!-h"},
        {"--fullscreen level2", "!level2"}, {"--fullscreen=yes", "!--fullscreen"}, {"--size", "!--size"},
        {"--size=", "!--size"}};
    for (const char* size : {"12x", "x3", "0x0", "1024x768px", "319x240", "320x239", "16385x768", "1024x16385",
                             "1024*768", "1024x768x2", "+1024x768", "99999999999x768", "1024X768"})
        rows.push_back({std::string("--size ") + size, std::string("!") + size});

    for (const auto& [options, expected] : rows) {
        SCOPED_TRACE(options);
        std::istringstream words(options);
        std::vector<std::string> arguments{"crumbrise"};
        for (std::string word; words >> word;)
            arguments.push_back(word);
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        const frosk::CommandLine line = frosk::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        if (expected[0] == '!') {
            EXPECT_EQ(line.action, Action::usageError);
            EXPECT_NE(line.error.find(expected.substr(1)), std::string::npos) << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
            continue;
        }
        std::string made = line.action == Action::help ? "help" : line.action == Action::version ? "version" : "play";
        if (line.action == Action::play && line.fullscreen)
            made += *line.fullscreen ? " fullscreen" : " windowed";
        if (line.action == Action::play && line.width)
            made += " " + std::to_string(*line.width) + "x" + std::to_string(*line.height);
        EXPECT_EQ(made, expected) << line.error;
    }
}

} // namespace
