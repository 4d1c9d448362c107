/*
 * Loads the player's settings from a key = value file into a Config and writes changed keys back.
 * The constructor reads the file line by line, lets findKeyValue locate a pair, and passes the
 * value to the helper for that key. Each helper writes the field only when the value is usable,
 * otherwise it reports the value it keeps on the console. Unknown keys are ignored, and a later
 * line for the same key overrides an earlier one. store and configFileName both rely on
 * playerdata::settingsFolder: store writes config.conf there, and configFileName reads that file
 * only when it exists.
 */
#include "app/config.h"

#include "playerdata/player_files.h"
#include "playerdata/settings_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace frosk {

namespace {

// The value of a size key: the leading decimal digits, so "1024px" is 1024.
// A value without leading digits, one too large for an int, or zero is no
// usable window size; the caller keeps its default then.
bool parseSize(const std::string& value, int& out)
{
    if (value.empty() || value[0] < '0' || value[0] > '9')
        return false;
    // strtol sets errno only on failure, so a stale ERANGE left from earlier would otherwise
    // reject a good value.
    errno = 0;
    const long parsed = std::strtol(value.c_str(), nullptr, 10);
    // ERANGE catches values past long; the INT_MAX check catches those that fit a long but not an
    // int. Zero is rejected, so "0" keeps the default size.
    if (errno == ERANGE || parsed > INT_MAX || parsed <= 0)
        return false;
    out = static_cast<int>(parsed);
    return true;
}

void applySize(const std::string& key, const std::string& label, const std::string& value, int& field)
{
    // The raw value is echoed before parsing, so a rejected value also appears here, followed by
    // the message below.
    std::cout << label << value << std::endl;
    if (!parseSize(value, field))
        std::cout << "Configfile: value \"" << value << "\" of " << key
                  << " is not a positive whole number; keeping " << field << std::endl;
}

// A whole number from `lowest` to `highest`, nothing else in the value.
bool parseWholeNumber(const std::string& value, int lowest, int highest, int& out)
{
    // Only digits are allowed, so signs, spaces and suffixes such as "50%" fail. Leading zeros
    // pass, so "007" gives 7.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const long parsed = std::strtol(value.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < lowest || parsed > highest)
        return false;
    out = static_cast<int>(parsed);
    return true;
}

void applyVolume(const std::string& key, const std::string& value, int& field)
{
    // parseWholeNumber leaves the field untouched on failure, so the message shows the value
    // actually kept.
    if (!parseWholeNumber(value, 0, 100, field))
        std::cout << "Configfile: value \"" << value << "\" of " << key
                  << " is not a whole number from 0 to 100; keeping " << field << std::endl;
}

void applySensitivity(const std::string& value, int& field)
{
    if (parseWholeNumber(value, Config::lowestMouseSensitivity, Config::highestMouseSensitivity, field))
        return;
    std::cout << "Configfile: value \"" << value << "\" of mousesensitivity is not a whole number from "
              << Config::lowestMouseSensitivity << " to " << Config::highestMouseSensitivity << "; keeping "
              << field << std::endl;
}

void applyFrameLimit(const std::string& value, int& field)
{
    // A limit of 0 lies below lowestFrameLimit, so it is accepted here before the range check.
    // "00" is not caught here: it parses to 0, falls below 20 and is rejected.
    if (value == "0") {
        field = 0;
        return;
    }
    if (parseWholeNumber(value, Config::lowestFrameLimit, Config::highestFrameLimit, field))
        return;
    std::cout << "Configfile: value \"" << value << "\" of maxfps is neither 0 nor a whole number from "
              << Config::lowestFrameLimit << " to " << Config::highestFrameLimit << "; keeping " << field
              << std::endl;
}

void applySwitch(const std::string& key, const std::string& value, bool& field)
{
    if (value == "true" || value == "false") {
        // Only exact lowercase words count; "True" or "1" keep the current value.
        field = value == "true";
        return;
    }
    std::cout << "Configfile: value \"" << value << "\" of " << key << " is neither true nor false; keeping "
              << (field ? "true" : "false") << std::endl;
}

} // namespace

Config::Config(const std::string& fileName) : fileName(fileName)
{
    std::ifstream file(fileName);
    // A missing file leaves every default in place, but fileName is still set for store.
    if (!file) {
        std::cout << "Configfile: \"" << fileName << "\" not found" << std::endl;
        return;
    }
    std::cout << "Configfile: \"" << fileName << "\"" << std::endl;

    // The leftmost key = value pair anywhere in the line counts, so comment
    // marks before it and comments after it are ignored.
    std::string line;
    while (std::getline(file, line)) {
        const std::optional<playerdata::KeyValueSpan> pair = playerdata::findKeyValue(line);
        if (!pair)
            continue;
        const std::string key = line.substr(pair->keyBegin, pair->keyEnd - pair->keyBegin);
        const std::string value = line.substr(pair->valueBegin, pair->valueEnd - pair->valueBegin);
        // Keys match case-sensitively. Unlike the others, fullscreen takes any value other than
        // "true" as false, with no message.
        if (key == "resolutionx")
            applySize(key, "Resolutionx: ", value, width);
        else if (key == "resolutiony")
            applySize(key, "Resolutiony: ", value, height);
        else if (key == "fullscreen")
            fullscreen = (value == "true");
        else if (key == "mousesensitivity")
            applySensitivity(value, mouseSensitivity);
        else if (key == "invertmouse")
            applySwitch(key, value, invertMouse);
        else if (key == "maxfps")
            applyFrameLimit(value, maxFramesPerSecond);
        else if (key == "musicvolume")
            applyVolume(key, value, musicVolume);
        else if (key == "soundvolume")
            applyVolume(key, value, soundVolume);
    }
}

void Config::store(const std::vector<std::pair<std::string, std::string>>& changed) const
{
    const std::optional<std::filesystem::path> folder = playerdata::settingsFolder();
    // An empty change list or no player folder writes nothing.
    if (changed.empty() || !folder)
        return;
    // The lines of the file these settings were read from serve as the starting point when the
    // player has no file of their own.
    const playerdata::LoadedFile defaults = playerdata::loadFile(fileName);
    playerdata::storeSettings(*folder / "config.conf", changed, defaults.contents);
}

std::string configFileName()
{
    namespace fs = std::filesystem;
    const std::string defaultFile = "config.conf";
    const std::optional<fs::path> folder = playerdata::settingsFolder();
    if (!folder)
        return defaultFile;
    const fs::path own = *folder / "config.conf";
    std::error_code unreadable;
    // The error_code overload makes a missing or unreadable file yield false instead of throwing,
    // so the game falls back to the working directory's file.
    return fs::is_regular_file(own, unreadable) ? own.string() : defaultFile;
}

} // namespace frosk
