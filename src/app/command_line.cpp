/*
 * Turns the program's arguments into a CommandLine, reports help, the version or a usage error for
 * a line that asks for no game, and lays the window options over the loaded configuration.
 * parseCommandLine reads the arguments in order, checks sizes with parseSize and parseSide, and
 * stops at the first help, version or mistake. answerWithoutPlaying turns such an action into
 * output and an exit status. applyCommandLine overwrites only those settings fields an option set.
 */
#include "app/command_line.h"

#include "app/config.h"

#include <cstring>
#include <iostream>

namespace frosk {

namespace {

// An error result keeps every other field at its default, so applying it would change no setting.
CommandLine mistake(const std::string& what)
{
    CommandLine wrong;
    wrong.action = CommandLine::Action::usageError;
    wrong.error = what;
    return wrong;
}

// One side of a size: decimal digits only, within [lowest, largestSide].
// Digits are counted before the value is made, so no length overflows it.
bool parseSide(const std::string& text, int lowest, int& side)
{
    // At most five digits keeps std::stoi within int: "99999" passes this check and then fails the
    // range check, while "123456" is rejected here.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    side = std::stoi(text);
    return side >= lowest && side <= CommandLine::largestSide;
}

bool parseSize(const std::string& text, int& width, int& height)
{
    // The first 'x' splits the text, so "1024x768" gives 1024 and 768. In "1x2x3" the height side
    // is "2x3", which the digit check rejects. Text without any 'x' fails.
    const std::size_t x = text.find('x');
    return x != std::string::npos && parseSide(text.substr(0, x), Config::smallestWidth, width)
        && parseSide(text.substr(x + 1), Config::smallestHeight, height);
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const argv[])
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // "--size=WxH" is "--size WxH"; a value given so to any other option is a mistake.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        // With no '=' found, substr takes the whole argument. Only arguments starting with "--"
        // are split, so "-a=b" stays whole and is reported as an unknown option.
        const std::string name = argument.substr(0, equals);
        const bool attached = equals != std::string::npos;
        if (name == "--size") {
            // Without '=', the size is the next argument; the ++i below consumes it so the loop
            // does not read it as an option.
            if (!attached && i + 1 == argc)
                return mistake("--size needs a window size, such as 1024x768");
            const std::string value = attached ? argument.substr(equals + 1) : argv[++i];
            int width = 0, height = 0;
            if (!parseSize(value, width, height))
                return mistake("--size \"" + value + "\": a window size is WIDTHxHEIGHT, from 320x240 to 16384x16384");
            line.width = width;
            line.height = height;
        } else if (name == "--help" || name == "--version" || name == "--fullscreen" || name == "--windowed") {
            if (attached)
                return mistake(name + " takes no value");
            if (name == "--help" || name == "--version") {
                line.action = name == "--help" ? CommandLine::Action::help : CommandLine::Action::version;
                return line;
            }
            // Each of the two switches overwrites the other, so the last one given decides.
            line.fullscreen = name == "--fullscreen";
        } else if (argument.size() > 1 && argument[0] == '-') {
            return mistake("unknown option \"" + argument + "\"");
        } else {
            return mistake("unexpected argument \"" + argument + "\": the game takes only options");
        }
    }
    return line;
}

const char* usageText()
{
    return "Usage: crumbrise [OPTION]...\n"
           "A first-person arcade game of throwing cakes at targets.\n"
           "\n"
           "  --fullscreen   play in full screen on the main monitor\n"
           "  --windowed     play in a window\n"
           "  --size WxH     the window's width and height in pixels, such as 1024x768,\n"
           "                 from 320x240 to 16384x16384\n"
           "  --help         print this help and quit\n"
           "  --version      print the version and quit\n"
           "\n"
           "The window's mode and size given here hold for this run only: they take\n"
           "the place of those in config.conf, which they leave as it is. Of two\n"
           "options that disagree, the later one counts.\n";
}

int answerWithoutPlaying(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::help:
        std::cout << usageText();
        return 0;
    case CommandLine::Action::version:
        std::cout << "crumbrise " CRUMBRISE_VERSION "\n";
        return 0;
    default:
        std::cerr << "crumbrise: " << commandLine.error << "\n" << usageText();
        return 2;
    }
}

void applyCommandLine(const CommandLine& commandLine, Config& settings)
{
    // value_or keeps the configuration's value wherever the option was not given.
    settings.fullscreen = commandLine.fullscreen.value_or(settings.fullscreen);
    settings.width = commandLine.width.value_or(settings.width);
    settings.height = commandLine.height.value_or(settings.height);
}

} // namespace frosk
