#pragma once

// The ten best runs, kept in the player's data folder as "highscores".
//
// The file is plain text a person can read. Its first line is
//     crumbrise high scores 1
// (the format and its version); then one run per line, best first:
//     <score> TAB <level> TAB <YYYY-MM-DD HH:MM:SS> TAB <name> NEWLINE
// The score is a whole number from 0, the level from 1 (both at most
// 2147483647, in plain digits), the time is the local time the run ended,
// and the name is 1 to 16 characters the HUD font can draw (ASCII 32..126).
// Equal scores keep the earlier run first.
//
// Reading keeps every line that is a whole, sane entry and drops the others:
// a name with a byte the font cannot draw, or longer than 16, drops its
// entry rather than guessing at it, and so does an unfinished last line (its
// name could have been cut). The damaged file itself is kept beside the new
// one, so nothing the player had is lost.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frosk::playerdata {

struct ScoreEntry {
    int score = 0;
    int level = 1;
    // "YYYY-MM-DD HH:MM:SS", local time.
    std::string when;
    std::string name;
    bool operator==(const ScoreEntry& o) const
    {
        return score == o.score && level == o.level && when == o.when && name == o.name;
    }
};

constexpr std::size_t highScoreCount = 10;
constexpr std::size_t highScoreNameLength = 16;
// More than this is damage: a file of gigabytes is never read whole.
constexpr std::size_t highScoreFileLimit = 1 << 20;

// What could be read of a high-score file's text: every entry that is whole
// and sane, best first, at most ten (the same entry twice counts once); and,
// when anything was wrong, one short phrase saying what (empty when sound).
struct ReadScores {
    std::vector<ScoreEntry> entries;
    std::string damage;
};
ReadScores readHighScores(std::string_view text);
std::string highScoresText(const std::vector<ScoreEntry>& entries);

// The table with `entry` in it, best first, at most ten, and where the entry
// ranks (0..9), or nothing when it does not make the table.
struct RankedScores {
    std::vector<ScoreEntry> entries;
    std::optional<std::size_t> rank;
};
RankedScores withEntry(std::vector<ScoreEntry> table, const ScoreEntry& entry);
// The table with a run's `entry` entered, in place of `replacing` when given
// (the same run under another name); an entry already there stays once.
std::vector<ScoreEntry> entered(std::vector<ScoreEntry> table, const ScoreEntry& entry,
                                const std::optional<ScoreEntry>& replacing);

// The best score in the table, 0 when it is empty (the HUD shows it).
int bestScore(const std::vector<ScoreEntry>& entries);

// A name as the file keeps it: `typed` without the bytes the font cannot
// draw, cut to 16 ("?" when nothing is left).
std::string drawableName(std::string_view typed);
// A run's entry as the file keeps it: its name a drawableName, the time as
// local time.
ScoreEntry runEntry(int score, int level, std::string_view typed, std::time_t ended);

// The player's high-score file. Another game may save into it at the same
// time: each save takes an advisory lock on "<file>.lock" beside it, reads the
// file again and merges, so neither game loses the other's entries.
class HighScoreFile {
public:
    explicit HighScoreFile(std::filesystem::path path);

    // Missing: an empty table. Damaged: what could be read is kept, and one
    // line on the console names the file and what was wrong.
    void load();
    const std::vector<ScoreEntry>& entries() const { return entries_; }

    // Enters the run's entry, or changes `replacing` (an entry this game
    // entered before, e.g. under the account name until the player typed a
    // name) into it, and saves at once. A damaged file is first kept as
    // "<file>.damaged-<YYYY-MM-DD_HH-MM-SS>" (when it was last written; never
    // over another file). On failure one line names the file and why, the
    // result is false, the file stays as it was, and the table stays in
    // memory for the next save to try again with everything.
    bool save(const ScoreEntry& entry, const std::optional<ScoreEntry>& replacing = std::nullopt);
    // Whether the last save failed (the game shows a notice).
    bool saveFailed() const { return saveFailed_; }

private:
    std::filesystem::path path_;
    std::vector<ScoreEntry> entries_;
    bool saveFailed_ = false;
};

} // namespace frosk::playerdata
