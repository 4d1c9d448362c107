#pragma once

#include "playerdata/player_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frosk::playerdata {

// Where a line of a config file sets a key, as the game's reader sees it: the
// leftmost ([A-Za-z0-9]+)[ ]*=[ ]*([A-Za-z0-9]+) in the line.
struct KeyValueSpan {
    std::size_t keyBegin, keyEnd, valueBegin, valueEnd;
};
std::optional<KeyValueSpan> findKeyValue(std::string_view line);

// A config file's text with the settings stored in it, every other byte kept
// as the player wrote it: a key already set gets its new value on the line
// that counts (the last one setting it), in place of the old value alone; a
// key not set yet gets a line "key = value" at the end. Keys and values are
// runs of letters and digits, all the reader takes; of a key given twice the
// later value counts.
std::string withSettings(std::string_view text, const std::vector<Setting>& settings);

} // namespace frosk::playerdata
