// The high-score file: damaged files keep what can be read, say what was wrong
// in one line and are kept aside, never overwritten; saves killed at any moment,
// on a full disk, in a read-only folder or from two games at once lose nothing.
#include "playerdata/high_scores.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace frosk::playerdata;
using scratch::contentsOf;
using scratch::Folder;

const char* const fileDamaged = "The high-score file \"%s\" is damaged (%s); the entries that could be read are kept\n";

ScoreEntry run(int score, const std::string& name, const char* when = "2026-12-01 10:00:00")
{
    return {score, 1, when, name};
}

std::string names(const std::vector<ScoreEntry>& entries)
{
    std::string all;
    for (const ScoreEntry& e : entries)
        all += (all.empty() ? "" : " ") + e.name;
    return all;
}

// Loads `file` and checks what was kept and the one line printed.
void expectLoaded(const fs::path& file, const std::string& kept, const std::string& damage)
{
    HighScoreFile scores(file);
    testing::internal::CaptureStdout();
    scores.load();
    char line[4096] = "";
    if (!damage.empty())
        std::snprintf(line, sizeof line, fileDamaged, file.c_str(), damage.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(names(scores.entries()), kept);
}

TEST(HighScoreFile, DamagedFilesKeepWhatCanBeReadAndSayWhatWasWrong)
{
    const std::string notAnEntry = "not score, level, time and name", badName = "name not 1 to 16 characters the font can draw";
    const struct {
        const char* file;
        const char* kept;
        std::string damage;
    } corpus[] = {
        {"sound", "ann bob", ""},
        {"unsorted_with_a_tie", "ann cy bob", ""},
        {"cut_short", "ann", "cut short: line 3 unfinished"},
        {"binary_junk", "ann bob", "line 3: " + notAnEntry},
        {"newer_version", "ann", "line 1: not \"crumbrise high scores 1\""},
        {"no_first_line", "ann bob", "line 1: not \"crumbrise high scores 1\""},
        {"negative_score", "ann", "line 2: score not a whole number from 0 to 2147483647"},
        {"score_beyond_int", "ann", "line 3: score not a whole number from 0 to 2147483647"},
        {"enormous_level", "ann", "line 3: level not a whole number from 1 to 2147483647"},
        {"level_zero", "ann", "line 3: level not a whole number from 1 to 2147483647"},
        {"month_13", "ann", "line 3: time not YYYY-MM-DD HH:MM:SS"},
        {"tab_in_name", "ann", "line 3: " + badName},
        {"name_too_long", "ann", "line 3: " + badName},
        {"name_not_ascii", "ann", "line 3: " + badName},
        {"empty_name", "ann", "line 3: " + badName},
        {"duplicate", "ann bob", "line 3: the same entry twice"},
        {"empty", "", "empty"},
        {"eleven_entries", "p10 p9 p8 p7 p6 p5 p4 p3 p2 p1", "more than 10 entries"},
    };
    for (const auto& c : corpus) {
        SCOPED_TRACE(c.file);
        expectLoaded(fs::path(CRUMBRISE_DAMAGED_SCORES) / c.file, c.kept, c.damage);
    }

    // Too big to keep in the repository: thousands of lines, a line of most
    // of a megabyte, a sparse file of gigabytes; and what is no file at all.
    Folder folder;
    const fs::path file = fs::path(folder.path) / "highscores";
    const std::string good = contentsOf(fs::path(CRUMBRISE_DAMAGED_SCORES) / "sound");
    std::string lines = good;
    for (int n = 0; n < 20000; ++n)
        lines += std::to_string(n % 300) + "\t1\t2026-12-01 10:00:00\tp" + std::to_string(n) + "\n";
    const struct {
        std::function<void()> make;
        const char* kept;
        const char* damage;
    } generated[] = {
        {[&] { std::ofstream(file) << lines; }, "ann p299 p599 p899 p1199 p1499 p1799 p2099 p2399 p2699",
         "more than 10 entries"},
        {[&] { std::ofstream(file) << good << std::string(900000, 'x') << "\n" << good.substr(24); }, "ann bob",
         "line 4: not score, level, time and name"},
        {[&] {
             std::ofstream(file) << good;
             fs::resize_file(file, 4ull << 30);
         },
         "ann bob", "longer than 1 MiB"},
        {[&] { fs::create_directory(file); }, "", "Is a directory"},
        {[&] { mkfifo(file.c_str(), 0600); }, "", "not a regular file"},
    };
    for (const auto& c : generated) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(file);
        c.make();
        expectLoaded(file, c.kept, c.damage);
    }
}

TEST(HighScores, RankBestFirstWithTiesAfterTheEarlierRun)
{
    std::vector<ScoreEntry> table;
    for (int score = 100; score > 0; score -= 10)
        table = withEntry(table, run(score, std::to_string(score))).entries;
    const struct {
        ScoreEntry entry;
        std::optional<std::size_t> rank;
    } cases[] = {
        {run(95, "new"), 1},
        {run(100, "new", "2026-12-01 09:59:59"), 0},
        {run(100, "new", "2026-12-01 10:00:01"), 1},
        {run(10, "new", "2026-12-01 10:00:01"), std::nullopt},
        {run(10, "new", "2026-12-01 09:00:00"), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.score);
        const RankedScores ranked = withEntry(table, c.entry);
        EXPECT_EQ(ranked.rank, c.rank);
        EXPECT_EQ(ranked.entries.size(), highScoreCount);
        EXPECT_EQ(ranked.entries[c.rank.value_or(0)] == c.entry, c.rank.has_value());
    }
    EXPECT_EQ(bestScore({}), 0);
}

// The table was damaged: it is kept aside byte for byte under a name of its
// own (a second damaged file beside the first, not over it), and the new file
// holds what could be read and the new entry. A pipe in the file's place is
// not replaced.
TEST(HighScoreFile, DamagedFileIsKeptAsideNeverOverwritten)
{
    Folder folder;
    const fs::path file = fs::path(folder.path) / "highscores";
    std::vector<std::string> kept;
    for (const char* damaged : {"binary_junk", "duplicate"}) {
        fs::copy_file(fs::path(CRUMBRISE_DAMAGED_SCORES) / damaged, file, fs::copy_options::overwrite_existing);
        const timespec sameSecond[2] = {{1700000000, 0}, {1700000000, 0}};
        utimensat(AT_FDCWD, file.c_str(), sameSecond, 0);
        kept.push_back(contentsOf(file));
        HighScoreFile scores(file);
        testing::internal::CaptureStdout();
        scores.load();
        EXPECT_TRUE(scores.save(run(250, "new")));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(readHighScores(contentsOf(file)).damage, "");
        EXPECT_EQ(names(readHighScores(contentsOf(file)).entries), "ann new bob");
    }
    std::vector<std::string> aside;
    for (const std::string& name : scratch::entries(folder.path))
        if (name.rfind("highscores.damaged-", 0) == 0)
            aside.push_back(contentsOf(fs::path(folder.path) / name));
    std::sort(aside.begin(), aside.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(aside, kept);

    fs::remove(file);
    mkfifo(file.c_str(), 0600);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(HighScoreFile(file).save(run(1, "x")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not save \"" + file.string() + "\": not a regular file; the file is left as it is\n");
    EXPECT_TRUE(fs::is_fifo(file));
}

// The player typed a name after the run was saved under the account's: the
// entry changes in the file, and is not there twice.
TEST(HighScoreFile, ATypedNameReplacesTheEntrySavedBefore)
{
    Folder folder;
    const fs::path file = fs::path(folder.path) / "highscores";
    HighScoreFile scores(file);
    ASSERT_TRUE(scores.save(run(5, "account")));
    ASSERT_TRUE(scores.save(run(5, "typed"), run(5, "account")));
    EXPECT_EQ(names(readHighScores(contentsOf(file)).entries), "typed");
}

// A game killed at a random moment of its save leaves the table before or
// after that save, never a mix, never a damaged or empty file.
TEST(HighScoreFile, KilledAtAnyMomentLeavesTheOldOrTheNewTable)
{
    Folder folder;
    const fs::path file = fs::path(folder.path) / "highscores";
    const auto saveInAChild = [&file](int score) {
        const pid_t child = fork();
        if (child == 0) {
            HighScoreFile game(file);
            game.load();
            _exit(game.save(run(score, "new")) ? 0 : 1);
        }
        return child;
    };
    // How long a whole save takes, from the fork on.
    const auto start = std::chrono::steady_clock::now();
    waitpid(saveInAChild(9), nullptr, 0);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::vector<ScoreEntry> held = readHighScores(contentsOf(file)).entries;
    ASSERT_EQ(held, std::vector<ScoreEntry>{run(9, "new")});
    std::mt19937 random(26);
    std::uniform_int_distribution<long long> delay(0, saveTime.count());
    int saved = 0;
    for (int n = 10; n < 310; ++n) {
        const pid_t child = saveInAChild(n);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const ReadScores now = readHighScores(contentsOf(file));
        const std::vector<ScoreEntry> after = withEntry(held, run(n, "new")).entries;
        ASSERT_EQ(now.damage, "") << "after kill " << n;
        ASSERT_TRUE(now.entries == held || now.entries == after) << "after kill " << n << ": " << names(now.entries);
        saved += now.entries == after;
        held = now.entries;
    }
    std::cout << saved << " of 300 killed saves had replaced the file (a save: " << saveTime.count() << " us)" << std::endl;
    EXPECT_GT(saved, 0);
    EXPECT_LT(saved, 300);
}

// Full disk (a small tmpfs filled up) and read-only folder (a tmpfs mounted
// read-only): the save fails with one line, the old file stays whole, the
// table stays in memory, and once there is room the next save writes it all.
TEST(HighScoreFile, FailedSaveKeepsTheOldFileAndTheNextSaveWritesEverything)
{
    if (getuid() != 0) {
        std::cout << "Not root: no tmpfs to fill or mount read-only, nothing tried" << std::endl;
        return;
    }
    const struct {
        bool fill;
        unsigned long remount;
        int error;
    } cases[] = {{true, 0, ENOSPC}, {false, MS_RDONLY, EROFS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        Folder folder;
        ASSERT_TRUE(folder.mountTmpfs("size=64k")) << std::strerror(errno);
        const fs::path file = fs::path(folder.path) / "highscores", filler = fs::path(folder.path) / "filler";
        HighScoreFile scores(file);
        ASSERT_TRUE(scores.save(run(1, "before")));
        const std::string before = contentsOf(file);
        if (c.fill)
            std::ofstream(filler) << std::string(128 * 1024, 'x');
        ASSERT_EQ(mount(nullptr, folder.path.c_str(), nullptr, MS_REMOUNT | c.remount, nullptr), 0);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(scores.save(run(2, "failed")));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not save \"" + file.string() + "\": " + std::strerror(c.error) + "\n");
        EXPECT_TRUE(scores.saveFailed());
        EXPECT_TRUE(contentsOf(file) == before) << "the old file changed";
        ASSERT_EQ(mount(nullptr, folder.path.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
        fs::remove(filler);
        EXPECT_TRUE(scores.save(run(3, "after")));
        EXPECT_EQ(names(readHighScores(contentsOf(file)).entries), "after failed before");
    }
}

// Two games saving at once, each run a fresh load and save: afterwards the
// file holds every run of both (ten in all, so every one ranks).
TEST(HighScoreFile, TwoGamesSavingAtOnceKeepEachOthersEntries)
{
    for (int round = 0; round < 30; ++round) {
        Folder folder;
        const fs::path file = fs::path(folder.path) / "highscores";
        pid_t games[2];
        for (int g = 0; g < 2; ++g)
            if ((games[g] = fork()) == 0) {
                bool saved = true;
                for (int n = 0; n < 5; ++n) {
                    HighScoreFile game(file);
                    game.load();
                    saved = game.save(run(10 * n + g, "game" + std::to_string(g))) && saved;
                }
                _exit(saved ? 0 : 1);
            }
        for (pid_t game : games) {
            int status = -1;
            waitpid(game, &status, 0);
            EXPECT_EQ(status, 0);
        }
        const ReadScores read = readHighScores(contentsOf(file));
        ASSERT_EQ(read.entries.size(), 10u) << "round " << round << ": " << names(read.entries);
    }
}

} // namespace
