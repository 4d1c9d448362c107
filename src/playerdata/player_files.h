#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace frosk::playerdata {

// The player's settings folder, "$XDG_CONFIG_HOME/crumbrise", and data folder
// (scores, screenshots), "$XDG_DATA_HOME/crumbrise". Following the XDG base
// directory rules, an unset, empty or relative variable means "$HOME/.config"
// and "$HOME/.local/share"; without an absolute HOME there is no such folder.
std::optional<std::filesystem::path> settingsFolder();
std::optional<std::filesystem::path> dataFolder();

enum class FileState {
    read,
    missing,
    // Something is there but could not be read in full: it must not be
    // overwritten, or what the player had in it would be lost.
    unreadable,
};

struct LoadedFile {
    FileState state = FileState::missing;
    std::string contents;
    // Why an unreadable file could not be read.
    std::string why;
    // The file holds more than was asked for: `contents` is its beginning.
    bool tooLong = false;
};

// Reads a regular file, at most `atMost` bytes of it; never blocks on a pipe
// or device put there.
LoadedFile loadFile(const std::filesystem::path& path, std::size_t atMost = SIZE_MAX);

// Makes each missing folder on the way to `folder`, private to the player
// (0700) as XDG asks; false (errno set) when one cannot be made.
bool makeFolders(const std::filesystem::path& folder);

// The one way a player's file is written: the contents go to a new file
// beside the old one, reach the disk, and then take the old one's place, so
// that at every moment the file holds either all of the old contents or all
// of the new. Missing folders are made (0700). The old file's permission bits
// are kept; a new file is the player's alone (0600). On failure the old file
// is left as it was, one line on the console names the file and why, and the
// result is false; the game goes on either way.
//
// A save cut short (the game killed or the machine off) can leave its
// temporary file behind, ".<name>.tmp.<process id>.XXXXXX": names are unique,
// so it never stands in a later save's way, and the next save of the same
// file removes those whose process is gone.
bool saveFile(const std::filesystem::path& path, std::string_view contents);

using Setting = std::pair<std::string, std::string>;

// Stores settings in a config file as the player keeps it (see withSettings);
// a missing file starts from the text `whenMissing`. A file that is there but
// cannot be read is left alone, with one line on the console saying so, and
// the result is false.
bool storeSettings(const std::filesystem::path& path, const std::vector<Setting>& settings,
                   std::string_view whenMissing = {});

} // namespace frosk::playerdata
