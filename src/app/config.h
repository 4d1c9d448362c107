#pragma once

#include <string>
#include <utility>
#include <vector>

namespace frosk {

// The player's settings from "config.conf": window size, full-screen mode,
// how the mouse turns the view, how many frames a second the game may draw
// and how loud the music and the effects play. The settings screen changes
// them while the game runs.
class Config {
public:
    // Reads the file and names it on the console, or says it is missing and
    // keeps the defaults.
    explicit Config(const std::string& fileName);
    virtual ~Config() = default;

    // Writes the changed keys (name, value) into the player's own config
    // file, which starts from the lines of the file these settings were read
    // from when the player has none yet. Every other line stays as it is; a
    // failure is one line on the console, and the game goes on.
    void store(const std::vector<std::pair<std::string, std::string>>& changed) const;

    // The file these settings were read from.
    std::string fileName;

    int width = 800;
    int height = 600;
    bool fullscreen = false;
    // How far the view turns for a mouse move, in percent of the normal turn.
    int mouseSensitivity = 100;
    // Moving the mouse up looks down.
    bool invertMouse = false;

    // At most this many frames a second, for a screen that does not pace
    // them (no vsync); 0 leaves them unlimited.
    int maxFramesPerSecond = 0;

    // How loud the music and the sound effects play, in percent of their
    // files' loudness; 0 silences them.
    int musicVolume = 100;
    int soundVolume = 100;

    // The smallest window the HUD is laid out for.
    static constexpr int smallestWidth = 320;
    static constexpr int smallestHeight = 240;
    static constexpr int lowestMouseSensitivity = 10;
    static constexpr int highestMouseSensitivity = 1000;
    // Below 20 a frame would come near the 0.1 s past which the level's clock
    // stands still.
    static constexpr int lowestFrameLimit = 20;
    static constexpr int highestFrameLimit = 1000;
};

// The configuration file the game starts with: the player's own
// "$XDG_CONFIG_HOME/crumbrise/config.conf" when that file exists, else
// "config.conf" in the working directory, the default that lies beside the
// game's data (playerdata::settingsFolder says where the player's folder is).
std::string configFileName();

} // namespace frosk
