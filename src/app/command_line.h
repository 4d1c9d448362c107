#pragma once

#include <optional>
#include <string>

namespace frosk {

class Config;

// What the player asked for on the command line. The window's mode and size
// given there hold for this run only, over the configuration file, and are
// never written to any file.
struct CommandLine {
    enum class Action { play, help, version, usageError };
    Action action = Action::play;
    std::optional<bool> fullscreen;
    std::optional<int> width, height;
    // For a usage error: one line saying what is wrong.
    std::string error;

    // A bound well past any screen.
    static constexpr int largestSide = 16384;
};

// Reads the options in order; a later option wins over an earlier one, and
// the first request for help or the version, or the first mistake, ends the
// reading. Touches nothing outside: no file, no output.
CommandLine parseCommandLine(int argc, const char* const argv[]);

// The options and what they do, as --help prints them.
const char* usageText();

// Answers a command line that asks for no game: help or the version on
// standard output (status 0), or what is wrong and the usage on standard
// error (status 2). Returns the process's exit status.
int answerWithoutPlaying(const CommandLine& commandLine);

// The command line's window mode and size over the configuration's.
void applyCommandLine(const CommandLine& commandLine, Config& settings);

} // namespace frosk
