#pragma once

#include "playerdata/high_scores.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace frosk {

class GameState;

// The game's high scores, kept for the program: the ten best runs in the
// player's file, or only in memory when there is none (the tests, and the
// autoplay tool unless it is given a file).

// When a run ends: the clock's time by default; the key frames fix it.
extern std::function<std::time_t()> scoreClock;

// Keeps the table in `file`, read from it now; none: in memory only.
void keepHighScoresIn(const std::optional<std::filesystem::path>& file);
const std::vector<playerdata::ScoreEntry>& highScoreTable();
// 0 with an empty table.
int bestHighScore();

// A run has ended with `state`: its score goes into the table and the file at
// once, under the player's account name until they type one.
void enterRunScore(const GameState& state);
// The last run's score, as it was entered.
int lastRunScore();
// Where the last run's entry ranks in the table (0 is the best); nothing when
// it did not make the table.
std::optional<std::size_t> lastRunRank();
// The last run's entry takes the name the player typed, saved at once.
void nameLastRun(const std::string& name);
// The last save could not be written (the console says why); the table is
// kept for the next one.
bool scoreSaveFailed();

// The player as the system knows them: the full name of their account, else
// its login name, in what the HUD font can draw.
std::string accountName();

} // namespace frosk
