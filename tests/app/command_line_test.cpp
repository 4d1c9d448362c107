// The game's options as the parser reads them: the window's mode and size,
// the later option winning, and every mistake named (sizes out of range or
// malformed, unknown options, stray arguments).
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Action = frosk::CommandLine::Action;

struct Row {
    std::vector<const char*> arguments;
    Action action;
    std::optional<bool> fullscreen = {};
    int width = 0, height = 0;  // 0: no size given
    const char* named = "";  // what a mistake's line must name
};

TEST(CommandLine, ReadsTheOptionsInOrderAndNamesEachMistake)
{
    const Row rows[] = {
        {{}, Action::play},
        {{"--fullscreen"}, Action::play, true},
        {{"--fullscreen", "--windowed"}, Action::play, false},
        {{"--windowed", "--fullscreen"}, Action::play, true},
        {{"--size", "1024x768"}, Action::play, {}, 1024, 768},
        {{"--size=1024x768", "--size", "320x240"}, Action::play, {}, 320, 240},
        {{"--size=16384x16384", "--fullscreen"}, Action::play, true, 16384, 16384},
        {{"--help", "--bogus"}, Action::help},
        {{"--windowed", "--version"}, Action::version},
        {{"--bogus"}, Action::usageError, {}, 0, 0, "--bogus"},
        {{"-h"}, Action::usageError, {}, 0, 0, "-h"},
        {{"--fullscreen", "level2"}, Action::usageError, {}, 0, 0, "level2"},
        {{"--fullscreen=yes"}, Action::usageError, {}, 0, 0, "--fullscreen"},
        {{"--size"}, Action::usageError, {}, 0, 0, "--size"},
        {{"--size="}, Action::usageError, {}, 0, 0, "--size"},
    };
    const char* badSizes[] = {"12x", "x3", "0x0", "1024x768px", "319x240", "320x239", "16385x768", "1024x16385",
                              "1024*768", "1024x768x2", " 1024x768", "+1024x768", "99999999999x768", "1024X768"};
    std::vector<Row> table(std::begin(rows), std::end(rows));
    for (const char* size : badSizes)
        table.push_back({{"--size", size}, Action::usageError, {}, 0, 0, size});

    for (const Row& row : table) {
        std::vector<const char*> argv{"crumbrise"};
        std::string shown;
        for (const char* argument : row.arguments) {
            argv.push_back(argument);
            shown += std::string(" ") + argument;
        }
        SCOPED_TRACE(shown);
        const frosk::CommandLine line = frosk::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.action, row.action) << line.error;
        if (row.action == Action::usageError) {
            EXPECT_NE(line.error.find(row.named), std::string::npos) << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
        }
        if (row.action != Action::play)
            continue;
        EXPECT_EQ(line.fullscreen, row.fullscreen);
        EXPECT_EQ(line.width.value_or(0), row.width);
        EXPECT_EQ(line.height.value_or(0), row.height);
    }
}

} // namespace
