/*
 * Reads, checks, merges and writes the high-score table. readHighScores parses text line by line,
 * checks each line with entryOf, keeps the best entries in `before` order and records the first
 * damage it finds; highScoresText writes the same format back. withEntry and entered place a run's
 * entry by rank and cap the table at highScoreCount. HighScoreFile::save enters the run in memory
 * first. Then, holding a lock on a file beside the table, it reads the file again, keeps a damaged
 * file aside under a second link, merges entries another game saved meanwhile, and writes
 * everything through saveFile.
 */
#include "playerdata/high_scores.h"

#include "playerdata/player_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace frosk::playerdata {

namespace fs = std::filesystem;

namespace {

const std::string_view firstLine = "crumbrise high scores 1";

bool drawable(char c)
{
    // Printable ASCII only. Where char is signed, bytes above 127 are negative and fail the first
    // test; where it is unsigned, they fail the second.
    return c >= 32 && c <= 126;
}

// Plain digits, no sign, no more than an int holds.
std::optional<int> wholeNumber(std::string_view digits)
{
    int value = 0;
    // Ten digits at most, all 0 to 9, so a sign, blank or empty text never passes. A ten-digit
    // value above INT_MAX, such as 2147483648, still passes this check and is left to from_chars,
    // which reports it as out of range.
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

bool saneTime(std::string_view when)
{
    // Each '0' in the shape stands for any digit; every other character must match exactly.
    const std::string_view shape = "0000-00-00 00:00:00";
    if (when.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? when[i] < '0' || when[i] > '9' : when[i] != shape[i])
            return false;
    // Reads the two digits at `at` as a number; for example, an hour of "13" at positions 11 and
    // 12 gives 13.
    const auto field = [when](std::size_t at) { return (when[at] - '0') * 10 + when[at + 1] - '0'; };
    // Month 1 to 12 and day 1 to 31, with no check against the month's length; hour up to 23,
    // minute up to 59, second up to 60.
    return field(5) >= 1 && field(5) <= 12 && field(8) >= 1 && field(8) <= 31 && field(11) <= 23 &&
           field(14) <= 59 && field(17) <= 60;
}

// One line of the file as an entry, or why it is none.
std::optional<ScoreEntry> entryOf(std::string_view line, std::string& why)
{
    std::string_view fields[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three fields end at a tab and the fourth takes the rest of the line. A stray
        // tab therefore lands in the name, where drawable rejects it.
        const std::size_t tab = i < 3 ? line.find('\t') : std::string_view::npos;
        // Only a missing tab among the first three fields can fail here; at i == 3 `tab` is npos,
        // so the test always passes.
        if ((tab == std::string_view::npos) != (i == 3)) {
            why = "not score, level, time and name";
            return std::nullopt;
        }
        fields[i] = line.substr(0, tab);
        // Drops the field and the tab after it; after the name, the whole line is used up.
        line.remove_prefix(i < 3 ? tab + 1 : line.size());
    }
    const std::optional<int> score = wholeNumber(fields[0]), level = wholeNumber(fields[1]);
    const std::string_view name = fields[3];
    // Only the first failed check sets `why`, in this order: score, level, time, name.
    if (!score)
        why = "score not a whole number from 0 to " + std::to_string(INT_MAX);
    else if (!level || *level < 1)
        why = "level not a whole number from 1 to " + std::to_string(INT_MAX);
    else if (!saneTime(fields[2]))
        why = "time not YYYY-MM-DD HH:MM:SS";
    else if (name.empty() || name.size() > highScoreNameLength || !std::all_of(name.begin(), name.end(), drawable))
        why = "name not 1 to 16 characters the font can draw";
    else
        return ScoreEntry{*score, *level, std::string(fields[2]), std::string(name)};
    return std::nullopt;
}

// Whether `a` goes before `b`: the better score, then the earlier run.
bool before(const ScoreEntry& a, const ScoreEntry& b)
{
    // Times in the fixed shape sort as text in time order, so the earlier run wins a tie. Fully
    // equal entries are not before each other.
    return a.score != b.score ? a.score > b.score : a.when < b.when;
}

// A time no calendar holds (a file stamped far in the future) is `otherwise`.
std::string localTime(std::time_t time, const char* format, const char* otherwise)
{
    std::tm local{};
    char text[64];
    // Also falls back when strftime returns 0, meaning the text did not fit in 64 bytes.
    if (localtime_r(&time, &local) == nullptr || std::strftime(text, sizeof text, format, &local) == 0)
        return otherwise;
    return text;
}

bool saveFailedLine(const fs::path& path, const std::string& why)
{
    std::cout << "Could not save \"" << path.string() << "\": " << why << std::endl;
    return false;
}

// Keeps the damaged file under a name of its own: a second link to it, so
// that the save which follows replaces only the "highscores" name. Named by
// when it was last written, so that a save which failed after keeping it
// finds it kept already the next time.
std::optional<std::string> keepDamaged(const fs::path& path)
{
    struct stat damaged {};
    if (stat(path.c_str(), &damaged) != 0)
        return std::strerror(errno);
    // The name comes from the damaged file's modification time, so saves that keep the same file
    // arrive at the same name.
    const std::string base = path.string() + ".damaged-" + localTime(damaged.st_mtime, "%Y-%m-%d_%H-%M-%S", "unknown");
    // Tries the base name, then "-2" up to "-100" after it. link fails with EEXIST when a name is
    // already taken.
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (link(path.c_str(), aside.c_str()) == 0) {
            std::cout << "Kept the damaged high-score file as \"" << aside << "\"" << std::endl;
            return std::nullopt;
        }
        struct stat there {};
        // Any failure other than a taken name, or a taken name that cannot be examined, ends the
        // search with that error.
        if (errno != EEXIST || stat(aside.c_str(), &there) != 0)
            return std::string("could not keep the damaged file: ") + std::strerror(errno);
        // The taken name is a link to this very file (same inode and device), as after an earlier
        // save that kept it and then failed, so the file is already kept.
        if (there.st_ino == damaged.st_ino && there.st_dev == damaged.st_dev)
            return std::nullopt;
    }
    return "could not keep the damaged file: too many kept already";
}

// An advisory lock on "<file>.lock", held until destroyed. Never on the file
// itself: a save replaces that with a new file, which the lock would not be on.
class Lock {
public:
    explicit Lock(const fs::path& path)
    {
        const std::string name = path.string() + ".lock";
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // If the lock file cannot be opened for writing, it is locked read-only instead; flock
        // needs only an open descriptor.
        if (fd_ < 0)
            fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        // Waits for another game's lock to be released, retrying only when a signal interrupts the
        // wait.
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~Lock()
    {
        // Closing the descriptor releases the lock.
        if (fd_ >= 0)
            close(fd_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

ReadScores readHighScores(std::string_view text)
{
    ReadScores read;
    // Only the first damage is kept; later problems do not overwrite it.
    const auto damage = [&read](std::string what) {
        if (read.damage.empty())
            read.damage = std::move(what);
    };
    // Empty text counts as damage, yet the result is still a usable empty table.
    if (text.empty())
        damage("empty");
    std::vector<ScoreEntry> all;
    std::size_t distinct = 0;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Consumes the line and its newline, or all the rest of the text when there is no newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string at = "line " + std::to_string(number);
        std::string why;
        // The break also drops this last line's entry, even when it would parse.
        if (end == std::string_view::npos) {
            damage("cut short: " + at + " unfinished");
            break;
        }
        // Only an exact first line is skipped. Any other first line is damage but is still tried
        // as an entry, so a file without the header keeps its entries.
        if (number == 1 && line == firstLine)
            continue;
        if (number == 1)
            damage(at + ": not \"" + std::string(firstLine) + "\"");
        if (const std::optional<ScoreEntry> entry = entryOf(line, why)) {
            // A repeated line is damage, and only the first copy is kept.
            if (std::find(all.begin(), all.end(), *entry) != all.end()) {
                damage(at + ": the same entry twice");
                continue;
            }
            all.push_back(*entry);
            // `distinct` also counts entries that the trimming below later cuts, so more than ten
            // entries are still reported as damage.
            ++distinct;
        } else {
            damage(at + ": " + why);
        }
        // Lines beyond a table's worth of them were not written by the game;
        // keeping only the best bounds the work.
        if (all.size() > 4 * highScoreCount) {
            // A stable sort keeps file order among entries that `before` treats as equal.
            std::stable_sort(all.begin(), all.end(), before);
            all.resize(highScoreCount);
        }
    }
    std::stable_sort(all.begin(), all.end(), before);
    if (distinct > highScoreCount)
        damage("more than " + std::to_string(highScoreCount) + " entries");
    // The table is already sorted, so keeping the first ten keeps the best ten.
    all.resize(std::min(all.size(), highScoreCount));
    read.entries = std::move(all);
    return read;
}

std::string highScoresText(const std::vector<ScoreEntry>& entries)
{
    // Every line, the last included, ends in a newline, so readHighScores never takes it for one
    // cut short.
    std::string text = std::string(firstLine) + "\n";
    for (const ScoreEntry& e : entries)
        text += std::to_string(e.score) + "\t" + std::to_string(e.level) + "\t" + e.when + "\t" + e.name + "\n";
    return text;
}

RankedScores withEntry(std::vector<ScoreEntry> table, const ScoreEntry& entry)
{
    // upper_bound places the entry after every entry that is not worse. With scores 90, 80, 70 and
    // a new 80 from a later run, before(new, 90) and before(new, 80) are false and before(new, 70)
    // is true, so the index is 2 and the rank is 2.
    const auto at = std::upper_bound(table.begin(), table.end(), entry, before);
    std::optional<std::size_t> rank = static_cast<std::size_t>(at - table.begin());
    table.insert(at, entry);
    if (table.size() > highScoreCount)
        table.resize(highScoreCount);
    // An entry inserted at index 10 or later is cut off by the resize, so it has no rank.
    if (*rank >= highScoreCount)
        rank.reset();
    return {std::move(table), rank};
}

std::vector<ScoreEntry> entered(std::vector<ScoreEntry> table, const ScoreEntry& entry,
                                const std::optional<ScoreEntry>& replacing)
{
    // Removes every copy of the replaced entry.
    if (replacing)
        table.erase(std::remove(table.begin(), table.end(), *replacing), table.end());
    // An entry already in the table is not added again and keeps its place.
    if (std::find(table.begin(), table.end(), entry) == table.end())
        table = withEntry(std::move(table), entry).entries;
    return table;
}

int bestScore(const std::vector<ScoreEntry>& entries)
{
    // The table is kept best first, so the front holds the best score.
    return entries.empty() ? 0 : entries.front().score;
}

std::string drawableName(std::string_view typed)
{
    std::string name;
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(name), drawable);
    // Cuts after dropping, so up to 16 drawable characters remain even when undrawable ones were
    // typed among them.
    name.resize(std::min(name.size(), highScoreNameLength));
    return name.empty() ? "?" : name;
}

ScoreEntry runEntry(int score, int level, std::string_view typed, std::time_t ended)
{
    // Clamps a negative score to 0 and a level below 1 to 1, so the entry passes entryOf when read
    // back.
    ScoreEntry entry{std::max(score, 0), std::max(level, 1), {}, drawableName(typed)};
    // Years before 1000 or after 9999 have no place in the file's times.
    entry.when = localTime(ended, "%Y-%m-%d %H:%M:%S", "");
    // An empty time, or one with a year outside four digits, becomes a fixed sane time, so the
    // line still reads back.
    if (!saneTime(entry.when))
        entry.when = "1970-01-01 00:00:00";
    return entry;
}

HighScoreFile::HighScoreFile(fs::path path)
    : path_(std::move(path))
{
}

void HighScoreFile::load()
{
    const LoadedFile file = loadFile(path_, highScoreFileLimit);
    ReadScores read;
    if (file.state == FileState::read)
        read = readHighScores(file.contents);
    else if (file.state == FileState::unreadable)
        read.damage = file.why;
    // Being too long replaces any other damage phrase; the entries read from the file's first
    // bytes are still kept.
    if (file.tooLong)
        read.damage = "longer than " + std::to_string(highScoreFileLimit >> 20) + " MiB";
    entries_ = std::move(read.entries);
    if (!read.damage.empty())
        std::cout << "The high-score file \"" << path_.string() << "\" is damaged (" << read.damage
                  << "); the entries that could be read are kept" << std::endl;
}

bool HighScoreFile::save(const ScoreEntry& entry, const std::optional<ScoreEntry>& replacing)
{
    // Set first, so every early return below leaves it reporting a failure.
    saveFailed_ = true;
    // The memory table changes before the disk. If the save fails, the entry stays here for the
    // next save.
    entries_ = entered(std::move(entries_), entry, replacing);

    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    if (!makeFolders(folder))
        return saveFailedLine(path_, std::strerror(errno));
    // The lock is held from before the reread until the write, so another game's save cannot fall
    // between the two.
    const Lock lock(path_);
    if (!lock.held())
        return saveFailedLine(path_, std::strerror(errno));
    const LoadedFile file = loadFile(path_, highScoreFileLimit);
    // A file that exists but cannot be read is never overwritten.
    if (file.state == FileState::unreadable)
        return saveFailedLine(path_, file.why + "; the file is left as it is");
    if (file.state == FileState::read) {
        const ReadScores there = readHighScores(file.contents);
        // A damaged or too-long file is linked aside first; if that fails, nothing is written.
        if (!there.damage.empty() || file.tooLong)
            if (const std::optional<std::string> why = keepDamaged(path_))
                return saveFailedLine(path_, *why);
        // What another game saved meanwhile joins this game's table.
        for (const ScoreEntry& e : there.entries)
            if ((!replacing || !(e == *replacing)) && std::find(entries_.begin(), entries_.end(), e) == entries_.end())
                entries_ = withEntry(entries_, e).entries;
    }
    saveFailed_ = !saveFile(path_, highScoresText(entries_));
    return !saveFailed_;
}

} // namespace frosk::playerdata
