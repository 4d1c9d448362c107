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
using namespace scratch;

const fs::path corpus = CRUMBRISE_DAMAGED_SCORES;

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

// The names in the file, best first, or what is wrong with it.
std::string tableIn(const fs::path& file)
{
    const ReadScores read = readHighScores(contentsOf(file));
    return read.damage.empty() ? names(read.entries) : "damaged: " + read.damage;
}

// A file's bytes, or its size when it is too big to read whole.
std::string bytesOf(const fs::path& file)
{
    return fs::file_size(file) < (1u << 21) ? contentsOf(file) : std::to_string(fs::file_size(file)) + " bytes";
}

// A game of its own saving one run (a save reads the file anew).
pid_t saveInAChild(const fs::path& file, int score, const std::string& name)
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(HighScoreFile(file).save(run(score, name)) ? 0 : 1);
    }
    return child;
}

TEST(HighScoreFile, DamagedFilesKeepWhatCanBeReadAndSayWhatWasWrong)
{
    const std::string line3 = "line 3: ", badName = "name not 1 to 16 characters the font can draw",
                      firstLine = "line 1: not \"crumbrise high scores 1\"";
    Folder folder;
    const fs::path file = fs::path(folder.path) / "highscores";
    const std::string good = contentsOf(corpus / "sound");
    std::string lines = good;
    for (int n = 0; n < 20000; ++n)
        lines += std::to_string(n % 300) + "\t1\t2026-12-01 10:00:00\tp" + std::to_string(n) + "\n";
    const auto copy = [&](const char* name) { return [&, name] { fs::copy_file(corpus / name, file); }; };
    const struct {
        std::function<void()> make;
        const char* kept;
        std::string damage;
    } cases[] = {
        {copy("sound"), "ann bob", ""},
        {copy("unsorted_with_a_tie"), "ann cy bob", ""},
        {copy("cut_short"), "ann", "cut short: line 3 unfinished"},
        {copy("binary_junk"), "ann bob", line3 + "not score, level, time and name"},
        {copy("newer_version"), "ann", firstLine},
        {copy("no_first_line"), "ann bob", firstLine},
        {copy("negative_score"), "ann", "line 2: score not a whole number from 0 to 2147483647"},
        {copy("score_beyond_int"), "ann", line3 + "score not a whole number from 0 to 2147483647"},
        {copy("enormous_level"), "ann", line3 + "level not a whole number from 1 to 2147483647"},
        {copy("level_zero"), "ann", line3 + "level not a whole number from 1 to 2147483647"},
        {copy("month_13"), "ann", line3 + "time not YYYY-MM-DD HH:MM:SS"},
        {copy("tab_in_name"), "ann", line3 + badName},
        {copy("name_too_long"), "ann", line3 + badName},
        {copy("name_not_ascii"), "ann", line3 + badName},
        {copy("empty_name"), "ann", line3 + badName},
        {copy("duplicate"), "ann bob", line3 + "the same entry twice"},
        {copy("empty"), "", "empty"},
        {copy("eleven_entries"), "p10 p9 p8 p7 p6 p5 p4 p3 p2 p1", "more than 10 entries"},
        // Too big to keep in the repository: thousands of lines, a line of
        // most of a megabyte, a sparse file of gigabytes.
        {[&] { std::ofstream(file) << lines; }, "ann p299 p599 p899 p1199 p1499 p1799 p2099 p2399 p2699",
         "more than 10 entries"},
        {[&] { std::ofstream(file) << good << std::string(900000, 'x') << "\n"; }, "ann bob",
         "line 4: not score, level, time and name"},
        {[&] {
             std::ofstream(file) << good;
             fs::resize_file(file, 4ull << 30);
         },
         "ann bob", "longer than 1 MiB"},
        {[&] { fs::create_directory(file); }, "", "Is a directory"},
        {[&] { mkfifo(file.c_str(), 0600); }, "", "not a regular file"},
    };
    // Each file is saved into once read: a damaged one is first kept aside
    // byte for byte, each of the same second under a name of its own; what
    // is no file stays, and the save fails.
    std::vector<std::string> damaged, aside;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(file);
        c.make();
        const timespec sameSecond[2] = {{1700000000, 0}, {1700000000, 0}};
        utimensat(AT_FDCWD, file.c_str(), sameSecond, 0);
        const fs::file_type type = fs::status(file).type();
        if (type == fs::file_type::regular && !c.damage.empty())
            damaged.push_back(bytesOf(file));
        HighScoreFile scores(file);
        testing::internal::CaptureStdout();
        scores.load();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.damage.empty() ? "" : "The high-score file \"" + file.string() + "\" is damaged (" + c.damage +
                                              "); the entries that could be read are kept\n");
        EXPECT_EQ(names(scores.entries()), c.kept);
        testing::internal::CaptureStdout();
        EXPECT_EQ(scores.save(run(250, "new")), type == fs::file_type::regular);
        const std::string saved = testing::internal::GetCapturedStdout();
        if (type == fs::file_type::regular)
            EXPECT_EQ(tableIn(file), names(scores.entries()));
        else
            EXPECT_EQ(saved, "Could not save \"" + file.string() + "\": " + c.damage + "; the file is left as it is\n");
    }
    for (const std::string& name : entries(folder.path))
        if (name.rfind("highscores.damaged-", 0) == 0)
            aside.push_back(bytesOf(fs::path(folder.path) / name));
    std::sort(aside.begin(), aside.end());
    std::sort(damaged.begin(), damaged.end());
    EXPECT_EQ(aside, damaged);
}

// Ten runs of 110 down to 101, all at 10:00:00.
TEST(HighScores, ARunRanksAfterBetterAndEarlierEqualRunsOrNotAtAll)
{
    const std::vector<ScoreEntry> ten = readHighScores(contentsOf(corpus / "eleven_entries")).entries;
    EXPECT_EQ(withEntry(ten, run(105, "new", "2026-12-01 09:59:59")).rank, 5u);
    EXPECT_EQ(withEntry(ten, run(105, "new", "2026-12-01 10:00:01")).rank, 6u);
    EXPECT_EQ(withEntry(ten, run(101, "new", "2026-12-01 10:00:01")).rank, std::nullopt);
}

// The player typed a name after the run was saved under the account's.
TEST(HighScoreFile, ATypedNameReplacesTheEntrySavedBefore)
{
    Folder folder;
    HighScoreFile scores(fs::path(folder.path) / "highscores");
    ASSERT_TRUE(scores.save(run(5, "account")));
    ASSERT_TRUE(scores.save(run(5, "typed"), run(5, "account")));
    EXPECT_EQ(tableIn(fs::path(folder.path) / "highscores"), "typed");
}

// A game killed at a random moment of its save leaves the table before or
// after that save, never a mix, never a damaged or empty file; what the kills
// leave behind hinders no later save, which clears it away.
TEST(HighScoreFile, KilledAtAnyMomentLeavesTheOldOrTheNewTable)
{
    Folder folder;
    const fs::path file = fs::path(folder.path) / "highscores";
    const auto start = std::chrono::steady_clock::now();
    waitpid(saveInAChild(file, 0, "new"), nullptr, 0);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(26);
    std::uniform_int_distribution<long long> delay(0, saveTime.count());
    std::vector<ScoreEntry> held = readHighScores(contentsOf(file)).entries;
    int saved = 0;
    for (int n = 1; n <= 300; ++n) {
        const std::string name = "new" + std::to_string(n);
        const pid_t child = saveInAChild(file, n, name);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::vector<ScoreEntry> after = withEntry(held, run(n, name)).entries;
        const std::string now = tableIn(file);
        ASSERT_TRUE(now == names(held) || now == names(after)) << "after kill " << n << ": " << now;
        if (now == names(after))
            held = after, ++saved;
    }
    std::cout << saved << " of 300 killed saves had replaced the file (a save: " << saveTime.count() << " us)" << std::endl;
    EXPECT_GT(saved, 0);
    EXPECT_LT(saved, 300);
    ASSERT_TRUE(HighScoreFile(file).save(run(0, "last")));
    EXPECT_EQ(entries(folder.path), (std::vector<std::string>{"highscores", "highscores.lock"}));
}

// Full disk (a small tmpfs filled up) and read-only folder (a tmpfs mounted
// read-only): the save fails with one line, the old file stays whole, the
// table stays in memory, and once there is room the next save writes it all.
TEST(HighScoreFile, FailedSaveKeepsTheOldFileAndTheNextSaveWritesEverything)
{
    if (getuid() != 0)
        GTEST_SKIP() << "Not root: no tmpfs to fill or mount read-only, nothing tried";
    for (const unsigned long readOnly : {0ul, static_cast<unsigned long>(MS_RDONLY)}) {
        Folder folder;
        ASSERT_TRUE(folder.mountTmpfs("size=64k")) << std::strerror(errno);
        const fs::path file = fs::path(folder.path) / "highscores", filler = fs::path(folder.path) / "filler";
        HighScoreFile scores(file);
        ASSERT_TRUE(scores.save(run(1, "before")));
        if (!readOnly)
            std::ofstream(filler) << std::string(128 * 1024, 'x');
        ASSERT_EQ(mount(nullptr, folder.path.c_str(), nullptr, MS_REMOUNT | readOnly, nullptr), 0);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(scores.save(run(2, "failed")));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not save \"" + file.string() + "\": " + std::strerror(readOnly ? EROFS : ENOSPC) + "\n");
        EXPECT_TRUE(scores.saveFailed());
        EXPECT_EQ(tableIn(file), "before");
        ASSERT_EQ(mount(nullptr, folder.path.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
        fs::remove(filler);
        EXPECT_TRUE(scores.save(run(3, "after")));
        EXPECT_EQ(tableIn(file), "after failed before");
    }
}

// Two games saving at once, each run a fresh save: afterwards the
// file holds every run of both (ten in all, so every one ranks).
TEST(HighScoreFile, TwoGamesSavingAtOnceKeepEachOthersEntries)
{
    for (int round = 0; round < 30; ++round) {
        Folder folder;
        const fs::path file = fs::path(folder.path) / "highscores";
        for (int g = 0; g < 2; ++g)
            if (fork() == 0) {
                for (int n = 0; n < 5; ++n)
                    HighScoreFile(file).save(run(10 * n + g, "game" + std::to_string(g)));
                _exit(0);
            }
        while (wait(nullptr) > 0) {
        }
        EXPECT_EQ(tableIn(file), "game1 game0 game1 game0 game1 game0 game1 game0 game1 game0") << "round " << round;
    }
}

} // namespace
