/*
 * Keeps the program's high-score table either in a HighScoreFile, loaded when keepHighScoresIn is
 * given a path, or in an in-memory vector; highScoreTable hides which one is in use. enterRunScore
 * builds an entry from the game state, accountName and scoreClock. enter saves that entry,
 * remembers it as the last run and looks up its rank in the table as it stands after the save.
 * nameLastRun later enters the same entry again under a typed name, replacing the earlier one.
 */
#include "app/scores.h"

#include "common/game_state.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace frosk {

namespace {

// For the program: the table, where it is kept, and the last run's entry.
struct ScoreKeeping {
    std::optional<playerdata::HighScoreFile> file;
    // The table when there is no file.
    std::vector<playerdata::ScoreEntry> inMemory;
    std::optional<playerdata::ScoreEntry> lastRun;
    std::optional<std::size_t> lastRunRank;
};
ScoreKeeping keeping;

// Enters `entry`, in place of `replacing` when given, and saves.
void enter(const playerdata::ScoreEntry& entry, const std::optional<playerdata::ScoreEntry>& replacing)
{
    if (keeping.file)
        keeping.file->save(entry, replacing);
    else
        keeping.inMemory = playerdata::entered(std::move(keeping.inMemory), entry, replacing);
    keeping.lastRun = entry;
    const std::vector<playerdata::ScoreEntry>& table = highScoreTable();
    const auto found = std::find(table.begin(), table.end(), entry);
    // The rank is the entry's index in the saved table, so 0 is the best; an entry not found there
    // after entering gives no rank.
    keeping.lastRunRank = found == table.end() ? std::nullopt
                                               : std::optional<std::size_t>(static_cast<std::size_t>(found - table.begin()));
}

} // namespace

std::function<std::time_t()> scoreClock = [] { return std::time(nullptr); };

void keepHighScoresIn(const std::optional<std::filesystem::path>& file)
{
    // Resetting drops any in-memory table and any remembered last run along with the old file.
    keeping = ScoreKeeping();
    if (!file)
        return;
    keeping.file.emplace(*file);
    keeping.file->load();
}

const std::vector<playerdata::ScoreEntry>& highScoreTable()
{
    return keeping.file ? keeping.file->entries() : keeping.inMemory;
}

int bestHighScore()
{
    return playerdata::bestScore(highScoreTable());
}

void enterRunScore(const GameState& state)
{
    enter(playerdata::runEntry(state.score, state.level, accountName(), scoreClock()), std::nullopt);
}

int lastRunScore()
{
    return keeping.lastRun ? keeping.lastRun->score : 0;
}

std::optional<std::size_t> lastRunRank()
{
    return keeping.lastRunRank;
}

void nameLastRun(const std::string& name)
{
    // A name erased and none typed leaves the account's.
    if (!keeping.lastRun || name.empty())
        return;
    playerdata::ScoreEntry named = *keeping.lastRun;
    named.name = playerdata::drawableName(name);
    // An unchanged name is not saved again; a changed one replaces the earlier entry rather than
    // adding a second.
    if (named.name != keeping.lastRun->name)
        enter(named, keeping.lastRun);
}

bool scoreSaveFailed()
{
    return keeping.file && keeping.file->saveFailed();
}

std::string accountName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup or an unknown user id falls back to "Player"; the buffer holds the record's
    // strings.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return "Player";
    // The full name is the first of the comment field's comma-separated parts.
    std::string fullName = found->pw_gecos != nullptr ? found->pw_gecos : "";
    // With no comma, find gives npos and the whole field is kept: "Ann Lee,Room 4" gives "Ann
    // Lee".
    fullName = fullName.substr(0, fullName.find(','));
    const std::string name = !fullName.empty() ? fullName : found->pw_name != nullptr ? found->pw_name : "";
    const std::string drawable = playerdata::drawableName(name);
    // A name that drawableName turns into "?" is treated as unusable.
    return drawable == "?" ? "Player" : drawable;
}

} // namespace frosk
