/*
 * Turns each Option into an integer the menu can step, text the player reads, and a setter, all
 * working on the global config. Resolution and frame limit are indexes into lists rebuilt on every
 * call, windowSizes() and frameLimitChoices(), so optionValue and setOption always agree on the
 * same order. setOption writes the config, stores the key in the config file, then calls
 * applySettings to hand mouse and volume values to the controller and sound. Window options go
 * through setWindowedSize, setFullScreen and rememberWindow instead, and return before
 * applySettings.
 */
#include "app/settings.h"

#include "app/config.h"
#include "app/game.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "sound/sound.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace frosk {

namespace {

// The frame limits offered, besides one the player wrote in the file.
constexpr int frameLimits[] = {0, 30, 60, 120, 144, 240};

std::vector<int> frameLimitChoices()
{
    std::vector<int> choices(std::begin(frameLimits), std::end(frameLimits));
    // A limit from the file that is not offered is added and sorted in: 75 gives {0, 30, 60, 75,
    // 120, 144, 240}, so it sits at index 3.
    if (std::find(choices.begin(), choices.end(), config->maxFramesPerSecond) == choices.end()) {
        choices.push_back(config->maxFramesPerSecond);
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

template <typename T>
int indexOf(const std::vector<T>& choices, const T& value)
{
    // A value not in the list gives the list's size, one past the last index; setOption ignores
    // any such index.
    return static_cast<int>(std::find(choices.begin(), choices.end(), value) - choices.begin());
}

const char* onOff(bool on)
{
    return on ? "On" : "Off";
}

void store(const char* key, const std::string& value)
{
    config->store({{key, value}});
}

} // namespace

int optionValue(Option option)
{
    switch (option) {
    case Option::resolution:
        return indexOf(windowSizes(), windowedSize());
    case Option::fullScreen:
        return fullScreen() ? 1 : 0;
    case Option::mouseSensitivity:
        return config->mouseSensitivity;
    case Option::invertMouse:
        return config->invertMouse ? 1 : 0;
    case Option::musicVolume:
        return config->musicVolume;
    case Option::effectsVolume:
        return config->soundVolume;
    case Option::frameLimit:
        // This is always found, since frameLimitChoices includes the current limit.
        return indexOf(frameLimitChoices(), config->maxFramesPerSecond);
    case Option::none:
        break;
    }
    return 0;
}

int optionChoiceCount(Option option)
{
    if (option == Option::resolution)
        return static_cast<int>(windowSizes().size());
    if (option == Option::frameLimit)
        return static_cast<int>(frameLimitChoices().size());
    // Only the two list-backed options have a count; the others give 0.
    return 0;
}

std::string optionText(Option option)
{
    switch (option) {
    case Option::resolution: {
        const glm::ivec2 size = windowedSize();
        return std::to_string(size.x) + " x " + std::to_string(size.y);
    }
    case Option::fullScreen:
        return onOff(fullScreen());
    case Option::invertMouse:
        return onOff(config->invertMouse);
    case Option::mouseSensitivity:
    case Option::musicVolume:
    case Option::effectsVolume:
        return std::to_string(optionValue(option)) + " %";
    case Option::frameLimit:
        // A limit of 0 means none, shown as "Off".
        return config->maxFramesPerSecond == 0 ? "Off" : std::to_string(config->maxFramesPerSecond) + " a second";
    case Option::none:
        break;
    }
    return "";
}

void setOption(Option option, int value)
{
    switch (option) {
    case Option::resolution: {
        const std::vector<glm::ivec2> sizes = windowSizes();
        // An index outside the list leaves the size as it is, but the window is still remembered.
        if (value >= 0 && value < static_cast<int>(sizes.size()))
            setWindowedSize(sizes[static_cast<std::size_t>(value)]);
        // Returning here skips applySettings, which only covers mouse and sound.
        rememberWindow();
        return;
    }
    case Option::fullScreen:
        setFullScreen(value != 0);
        rememberWindow();
        return;
    case Option::mouseSensitivity:
        config->mouseSensitivity = value;
        store("mousesensitivity", std::to_string(value));
        break;
    case Option::invertMouse:
        config->invertMouse = value != 0;
        store("invertmouse", value != 0 ? "true" : "false");
        break;
    case Option::musicVolume:
        config->musicVolume = value;
        store("musicvolume", std::to_string(value));
        break;
    case Option::effectsVolume:
        config->soundVolume = value;
        store("soundvolume", std::to_string(value));
        break;
    case Option::frameLimit: {
        const std::vector<int> limits = frameLimitChoices();
        if (value >= 0 && value < static_cast<int>(limits.size()))
            config->maxFramesPerSecond = limits[static_cast<std::size_t>(value)];
        store("maxfps", std::to_string(config->maxFramesPerSecond));
        break;
    }
    case Option::none:
        return;
    }
    applySettings();
}

void applySettings()
{
    // Percentages become fractions: a sensitivity of 80 gives 0.8f.
    controller->lookSensitivity = static_cast<float>(config->mouseSensitivity) / 100.0f;
    controller->invertMouse = config->invertMouse;
    setVolumes(static_cast<float>(config->musicVolume) / 100.0f, static_cast<float>(config->soundVolume) / 100.0f);
}

} // namespace frosk
