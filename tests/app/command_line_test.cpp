// The game's options as the parser reads them: the window's mode and size,
// the later option winning, and every mistake named in one line (sizes out of
// range or malformed, unknown options, stray arguments, missing values).
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Action = frosk::CommandLine::Action;

TEST(CommandLine, ReadsTheOptionsInOrderAndNamesEachMistake)
{
    // What the options make: "help", "version", or "play" with the mode and
    // size given; or, after "!", what the mistake's line must name.
    std::vector<std::pair<std::vector<const char*>, std::string>> rows = {
        {{}, "play"}, {{"--fullscreen", "--windowed"}, "play windowed"},
        {{"--windowed", "--fullscreen"}, "play fullscreen"}, {{"--size=1024x768", "--size", "320x240"}, "play 320x240"},
        {{"--size", "16384x16384", "--fullscreen"}, "play fullscreen 16384x16384"}, {{"--help", "--bogus"}, "help"},
        {{"--version"}, "version"}, {{"--bogus"}, "!--bogus"}, {{"-h"}, "!-h"}, {{"--windowed", "level2"}, "!level2"},
        {{"--fullscreen=yes"}, "!--fullscreen"}, {{"--size"}, "!--size"}, {{"--size="}, "!--size"}};
    for (const char* size : {"12x", "x3", "0x0", "1024x768px", "319x240", "320x239", "16385x768", "1024x16385",
                             "1024*768", "1024x768x2", " 1024x768", "+1024x768", "99999999999x768", "1024X768"})
        rows.push_back({{"--size", size}, std::string("!") + size});

    for (auto& [arguments, expected] : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(arguments.begin(), arguments.end())));
        arguments.insert(arguments.begin(), "crumbrise");
        const frosk::CommandLine line = frosk::parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
        std::string made = line.action == Action::help ? "help" : line.action == Action::version ? "version" : "play";
        if (line.fullscreen)
            made += *line.fullscreen ? " fullscreen" : " windowed";
        if (line.width)
            made += " " + std::to_string(*line.width) + "x" + std::to_string(*line.height);
        const bool named = line.error.find(expected.substr(1)) != std::string::npos;
        if (line.action == Action::usageError)
            made = named && line.error.find('\n') == std::string::npos ? expected : "mistake: " + line.error;
        EXPECT_EQ(made, expected);
    }
}

} // namespace
