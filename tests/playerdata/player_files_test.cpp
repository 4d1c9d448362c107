// Saving a player's file when things go wrong: a full disk, a read-only
// folder, an unreadable file in the way; missing folders, kept permission
// bits, and where the data folder is. (Saves killed mid-way: high_scores_test.)
#include "playerdata/player_files.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using frosk::playerdata::saveFile;
using scratch::contentsOf;
using scratch::entries;
using scratch::Folder;

const std::string oldSettings = "resolutionx = 1024\n";

// The save fails with one line naming the file and why; the old file stays
// whole and no temporary file is left.
TEST(SaveFile, OnAFullDiskOrInAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const bool root = getuid() == 0;
    const struct {
        const char* tmpfs;
        unsigned long remount;
        int error;
    } cases[] = {{"size=64k", 0, root ? ENOSPC : EFBIG}, {"size=1m", MS_RDONLY, EROFS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        if (!root && c.remount) {
            std::cout << "Not root: no read-only mount, the read-only folder is not tried" << std::endl;
            continue;
        }
        Folder folder;
        ASSERT_TRUE(!root || folder.mountTmpfs(c.tmpfs)) << std::strerror(errno);
        const fs::path file = fs::path(folder.path) / "config.conf";
        ASSERT_TRUE(saveFile(file, oldSettings));
        ASSERT_EQ(c.remount ? mount(nullptr, folder.path.c_str(), nullptr, MS_REMOUNT | c.remount, nullptr) : 0, 0);
        // Not root, a file-size limit stands for the full disk: a write past
        // it is cut short, and the next fails.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = root ? unlimited : 64 * 1024;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        testing::internal::CaptureStdout();
        const bool saved = saveFile(file, std::string(100 * 1024, 'x'));
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_FALSE(saved);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not save \"" + file.string() + "\": " + std::strerror(c.error) + "\n");
        EXPECT_TRUE(contentsOf(file) == oldSettings) << "the old file changed";
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"config.conf"});
    }
}

// Something there that cannot be read is not replaced by what little the
// game would write in its place.
TEST(StoreSettings, LeavesAFileThatCannotBeReadAlone)
{
    Folder folder;
    const fs::path file = fs::path(folder.path) / "config.conf";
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
    const fs::path file = fs::path(folder.path) / "made" / "crumbrise" / "config.conf";
    ASSERT_TRUE(saveFile(file, oldSettings));
    EXPECT_EQ(contentsOf(file), oldSettings);
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(saveFile(file, "resolutionx = 640\n"));
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0640u);
}

// The rules shared with the settings folder (empty, relative, no HOME) are
// the config file's tests; here the data folder's own variable and default.
TEST(PlayerFolders, DataFolderIsXdgDataHomesOrHomesLocalShare)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(frosk::playerdata::dataFolder(), fs::path("/data/crumbrise"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(frosk::playerdata::dataFolder(), fs::path(home) / ".local/share/crumbrise");
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

} // namespace
