/*
 * Turns the autoplay tool's command line into an Options value and supplies its usage text.
 * parseOptions walks argv once, left to right, and writes each recognised flag into the caller's
 * Options, using two file-local helpers that check integers and win/lose lists. Later flags
 * overwrite earlier ones, so --levels, --lose and --plan each replace the whole plan and the last
 * of them wins. The first unknown flag or bad value stops the walk and leaves a message in error.
 */
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace autoplay {

namespace {

// Accepts only a whole base-10 number with nothing after it, from low up to 100000000; on failure
// value is left untouched. errno is cleared first because strtol only sets it on overflow, and end
// == text catches an empty or non-numeric string.
bool toInt(const char* text, int low, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > 100000000L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Splits on commas into win and lose entries. Any other word fails, including the empty word from
// "win,,lose" or a trailing comma. The plan is cleared first, so after a failure it holds only the
// words read before the bad one.
bool toPlan(const std::string& text, std::vector<Aim>& plan)
{
    plan.clear();
    std::size_t start = 0;
    // The test is <= so that the word after the last comma is still read; the loop then leaves
    // through the npos break.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "win")
            plan.push_back(Aim::win);
        else if (word == "lose")
            plan.push_back(Aim::lose);
        else
            return false;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !plan.empty();
}

} // namespace

const char* usage()
{
    return "usage: crumbrise_autoplay [options]   (run from the game's runtime folder)\n"
           "  --levels N          win levels until level N is reached (default 3)\n"
           "  --lose              throw every cake into the sky and lose level 1\n"
           "  --plan LIST         comma-separated win/lose, one per level played\n"
           "  --frames N          give up after N frames (default 30000)\n"
           "  --dt SECONDS        fixed frame time (default 1/60)\n"
           "  --screenshots DIR   write PNGs of the window into DIR\n"
           "  --scores FILE       keep the high scores in FILE (default: in memory only)\n"
           "  --every N           ... every N frames (and at each win and loss)\n"
           "  --check-leaks       after each level change, check that the physics bodies\n"
           "                      and GL objects are back to what that level started with\n"
           "  --size WxH          window size instead of config.conf's (smaller plays faster)\n"
           "  --visible           show the window\n"
           "  --sound             play through the real sound device\n"
           "  --seed N            seed of the cake kinds and the wobble (default 1)\n"
           "  --wobble DEGREES    throw up to this far off the aim, at random\n"
           "  --quiet             print only the summary line\n";
}

// help is reported alongside parsing, not instead of it: the walk goes on after --help, so a later
// bad flag still returns false.
bool parseOptions(int argc, char** argv, Options& options, std::string& error, bool& help)
{
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Reads the flag's argument and moves i past it. When argv has run out, it sets error to
        // name the flag and returns nullptr.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        // The option's usage, unless reading its value already said more.
        const auto refuse = [&](const char* usage) {
            if (error.empty())
                error = usage;
            return false;
        };
        // A value that must not be empty: a folder or a file.
        const auto text = [&](const char* usage, std::string& into) {
            const char* v = value();
            if (v == nullptr || *v == '\0')
                return refuse(usage);
            into = v;
            return true;
        };
        int number = 0;
        if (flag == "--help" || flag == "-h") {
            help = true;
        } else if (flag == "--levels") {
            const char* v = value();
            if (v == nullptr || !toInt(v, 2, number))
                return refuse("--levels takes a level number of 2 or more");
            // A level number N means N-1 wins, so --levels 3 plays two wins, which is the same as
            // the default plan.
            options.plan.assign(static_cast<std::size_t>(number - 1), Aim::win);
        } else if (flag == "--lose") {
            options.plan = {Aim::lose};
        } else if (flag == "--plan") {
            const char* v = value();
            if (v == nullptr || !toPlan(v, options.plan))
                return refuse("--plan takes a list like win,lose,win");
        } else if (flag == "--frames") {
            const char* v = value();
            if (v == nullptr || !toInt(v, 1, options.maxFrames))
                return refuse("--frames takes a positive count");
        } else if (flag == "--dt") {
            const char* v = value();
            char* end = nullptr;
            // strtod is only called when a value exists. end == v rejects text with no number, and
            // the negated range test also turns away NaN.
            const double seconds = v ? std::strtod(v, &end) : 0.0;
            if (v == nullptr || end == v || *end != '\0' || !(seconds > 0.0 && seconds <= 0.1))
                return refuse("--dt takes a frame time above 0 and at most 0.1 s");
            options.frameSeconds = seconds;
        } else if (flag == "--size") {
            const char* v = value();
            char tail = 0;
            // %c only matches when something follows the second number, which makes the count 3,
            // so "400x300px" is refused.
            if (v == nullptr || std::sscanf(v, "%dx%d%c", &options.width, &options.height, &tail) != 2
                || options.width < 64 || options.height < 64 || options.width > 8192 || options.height > 8192)
                return refuse("--size takes a window size like 400x300, 64 to 8192 each way");
        } else if (flag == "--screenshots") {
            if (!text("--screenshots takes a folder", options.screenshotDir))
                return false;
        } else if (flag == "--scores") {
            if (!text("--scores takes a file", options.scoresFile))
                return false;
        } else if (flag == "--every") {
            const char* v = value();
            if (v == nullptr || !toInt(v, 1, options.screenshotEvery))
                return refuse("--every takes a positive frame count");
        } else if (flag == "--seed") {
            const char* v = value();
            if (v == nullptr || !toInt(v, 0, number))
                return refuse("--seed takes a number");
            // toInt's lower bound of 0 keeps the cast to unsigned from wrapping.
            options.seed = static_cast<unsigned>(number);
        } else if (flag == "--wobble") {
            const char* v = value();
            char* end = nullptr;
            // The -1.0 used when there is no value only keeps degrees out of range; the v ==
            // nullptr test already refuses that case.
            const double degrees = v ? std::strtod(v, &end) : -1.0;
            if (v == nullptr || end == v || *end != '\0' || !(degrees >= 0.0 && degrees <= 45.0))
                return refuse("--wobble takes 0 to 45 degrees");
            options.wobbleDegrees = static_cast<float>(degrees);
        } else if (flag == "--check-leaks") {
            options.checkLeaks = true;
        } else if (flag == "--visible") {
            options.visible = true;
        } else if (flag == "--sound") {
            options.sound = true;
        } else if (flag == "--quiet") {
            options.quiet = true;
        } else {
            error = "unknown option " + flag;
            return false;
        }
    }
    // Reached only after every argument is consumed; help may be set by now.
    return true;
}

} // namespace autoplay
