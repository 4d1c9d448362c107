// Saving a player's file when things go wrong: killed mid-save, a full disk, a
// read-only folder, an unreadable file in the way; missing folders, kept
// permission bits, and where the data folder is.
#include "playerdata/player_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <chrono>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using frosk::playerdata::saveFile;

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A fresh folder, removed afterwards; a tmpfs mounted on it is unmounted
// first, even when the test fails.
struct Folder {
    fs::path path;
    bool mounted = false;

    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "crumbrise-save-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    // As root only; says why not otherwise.
    std::string mountTmpfs(const char* options)
    {
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
        return mounted ? "" : std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
};

// Saving `contents` over `file` (which holds `old`) fails with one line giving `why`, and
// leaves the old file whole and no temporary file behind.
void expectRefused(const fs::path& file, const std::string& old, const std::string& contents, const char* why)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(saveFile(file, contents));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not save \"" + file.string() + "\": " + why + "\n");
    EXPECT_TRUE(contentsOf(file) == old) << "the old file changed";
    EXPECT_EQ(entries(file.parent_path()), std::vector<std::string>{file.filename().string()});
}

const std::string oldSettings = "resolutionx = 1024\n";

TEST(SaveFile, OnAFullDiskFailsAndKeepsTheOldFile)
{
    Folder folder;
    const fs::path file = folder.path / "config.conf";
    const std::string big(100 * 1024, 'x');
    if (getuid() == 0) {
        ASSERT_EQ(folder.mountTmpfs("size=64k"), "");
        ASSERT_TRUE(saveFile(file, oldSettings));
        expectRefused(file, oldSettings, big, std::strerror(ENOSPC));
        return;
    }
    // Not root: a file-size limit; a write past it is cut short, the next fails.
    ASSERT_TRUE(saveFile(file, oldSettings));
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 64 * 1024;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    expectRefused(file, oldSettings, big, std::strerror(EFBIG));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}

TEST(SaveFile, InAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (getuid() != 0)
        GTEST_SKIP() << "a read-only folder needs a read-only mount, and mounting needs root";
    Folder folder;
    const fs::path file = folder.path / "config.conf";
    ASSERT_EQ(folder.mountTmpfs("size=1m"), "");
    ASSERT_TRUE(saveFile(file, oldSettings));
    ASSERT_EQ(mount(nullptr, folder.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    expectRefused(file, oldSettings, "resolutionx = 640\n", std::strerror(EROFS));
}

// Something there that cannot be read must not be replaced by what little
// the game would have written in its place.
TEST(StoreSettings, LeavesAFileThatCannotBeReadAlone)
{
    Folder folder;
    const fs::path file = folder.path / "config.conf";
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(frosk::playerdata::storeSettings(file, {{"fullscreen", "true"}}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not save \"" + file.string() + "\": not a regular file; the file is left as it is\n");
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST(SaveFile, MakesMissingFoldersAndKeepsTheOldFilesPermissions)
{
    Folder folder;
    const fs::path file = folder.path / "made" / "crumbrise" / "config.conf";
    ASSERT_TRUE(saveFile(file, oldSettings));
    EXPECT_EQ(contentsOf(file), oldSettings);
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(saveFile(file, "resolutionx = 640\n"));
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0640u);
}

// A save killed at a random moment leaves the file holding all of the old
// contents or all of the new; what the killed save leaves behind hinders no
// later save, and a later save clears it away.
TEST(SaveFile, KilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    Folder folder;
    const fs::path file = folder.path / "scores";
    const std::size_t size = 1 << 20;
    const auto version = [size](int n) { return std::string(size, static_cast<char>('a' + n % 26)); };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saveFile(file, version(0)));
    const auto saveTime = std::chrono::steady_clock::now() - start;
    std::mt19937 random(25);
    const long long saveMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count();
    std::uniform_int_distribution<long long> delay(0, saveMicroseconds * 3 / 2);
    int held = 0, killedMidSave = 0;
    for (int n = 1; n <= 20; ++n) {
        const pid_t child = fork();
        if (child == 0)
            _exit(saveFile(file, version(n)) ? 0 : 1);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = contentsOf(file);
        ASSERT_TRUE(now == version(held) || now == version(n))
            << "after kill " << n << ": " << now.size() << " bytes starting with " << now.substr(0, 1);
        held = now == version(n) ? n : held;
        killedMidSave += entries(folder.path).size() > 1;
    }
    EXPECT_GT(killedMidSave, 0) << "no kill came during a save";
    ASSERT_TRUE(saveFile(file, version(0)));
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{"scores"});
}

TEST(PlayerFolders, DataFolderFollowsXdgDataHomeOrHomesLocalShare)
{
    const struct {
        const char* home;
        const char* xdg;
        std::optional<fs::path> expected;
    } cases[] = {
        {"/h", "/data", "/data/crumbrise"},
        {"/h", nullptr, "/h/.local/share/crumbrise"},
        {"/h", "", "/h/.local/share/crumbrise"},
        {"/h", "data", "/h/.local/share/crumbrise"},
        {nullptr, nullptr, std::nullopt},
        {"h", nullptr, std::nullopt},
    };
    const auto set = [](const char* name, const char* value) {
        value ? setenv(name, value, 1) : unsetenv(name);
    };
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;
    const std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "no HOME") + ", " + (c.xdg ? c.xdg : "unset"));
        set("HOME", c.home);
        set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(frosk::playerdata::dataFolder(), c.expected);
    }
    set("HOME", savedHome ? savedHome->c_str() : nullptr);
    set("XDG_DATA_HOME", savedXdg ? savedXdg->c_str() : nullptr);
}

} // namespace
