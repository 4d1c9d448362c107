#pragma once

#include <string>

namespace frosk {

// What the settings screen shows and changes. Each takes effect at once and
// is saved at once in the player's config file.
enum class Option { none, resolution, fullScreen, mouseSensitivity, invertMouse, musicVolume, effectsVolume, frameLimit };

// The option's value as the menu steps it: 0 or 1 for a switch, the number
// itself for a range, the place in the list of choices for a choice.
int optionValue(Option option);
// How many values a choice offers.
int optionChoiceCount(Option option);
// The value as the player reads it: "1280 x 720", "On", "80 %", "Off".
std::string optionText(Option option);
// The option at `value`, applied and saved; the value as optionValue gives it.
void setOption(Option option, int value);

// The settings in force (config, common/globals.h) handed to those who follow
// them: the controller's mouse and the sound's volumes.
void applySettings();

} // namespace frosk
