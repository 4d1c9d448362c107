/*
 * Finds the player's folders and reads and writes the player's files. loadFile reads a regular
 * file up to a size limit without blocking and reports it as read, missing or unreadable. saveFile
 * writes a temporary file in the same folder, syncs it, renames it over the target and then syncs
 * the folder. storeSettings combines the two: it reloads the config file, leaves an unreadable one
 * alone, and saves the text that withSettings rebuilds.
 */
#include "playerdata/player_files.h"

#include "playerdata/settings_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace frosk::playerdata {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* xdg = std::getenv(variable);
    // Only an absolute value is used; an unset, empty or relative one falls back to HOME.
    if (xdg != nullptr && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "crumbrise";
    const char* home = std::getenv("HOME");
    if (home == nullptr || !fs::path(home).is_absolute())
        return std::nullopt;
    return fs::path(home) / fallbackUnderHome / "crumbrise";
}

bool saveFailed(const fs::path& path, const std::string& why)
{
    std::cout << "Could not save \"" << path.string() << "\": " << why << std::endl;
    return false;
}

// Temporary files of `name` left by saves whose process is gone.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix)
{
    std::error_code error;
    // The error_code overload makes an unreadable folder yield no entries instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // atol reads the digits after the prefix and stops at the next dot; for example,
        // ".highscores.tmp.4242.Ab12Cd" gives 4242. A name without digits gives 0 and is skipped.
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
        // Signal 0 only checks whether the process exists. Only ESRCH counts as gone, so the file
        // of a live process owned by another user (EPERM) is kept.
        if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
            unlink(entry.path().c_str());
    }
}

bool writeAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes would loop forever, so it is reported as a full disk.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int fsyncRetrying(int fd)
{
    int result;
    // Retries only when a signal interrupts the sync; any other error is returned.
    while ((result = fsync(fd)) != 0 && errno == EINTR) {
    }
    return result;
}

} // namespace

std::optional<fs::path> settingsFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<fs::path> dataFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

bool makeFolders(const fs::path& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return true;
    fs::path made;
    // Walks the path one component at a time, so /a/b makes /, /a, then /a/b, and EEXIST counts as
    // done. A non-folder on the way makes a later mkdir fail.
    for (const fs::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

LoadedFile loadFile(const fs::path& path, std::size_t atMost)
{
    LoadedFile loaded;
    // Non-blocking, so that a pipe put in the file's place cannot hold the game.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing path counts as missing; any other open failure means something is there
        // and must not be overwritten.
        loaded.state = errno == ENOENT ? FileState::missing : FileState::unreadable;
        loaded.why = std::strerror(errno);
        return loaded;
    }
    struct stat status {};
    // Starts as unreadable, so each failure below only has to give a reason.
    loaded.state = FileState::unreadable;
    if (fstat(fd, &status) != 0) {
        loaded.why = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        loaded.why = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    } else {
        char buffer[65536];
        ssize_t got = 0;
        // Stops once more than `atMost` bytes are held, so at most one buffer beyond the limit is
        // read.
        while (loaded.contents.size() <= atMost && (got = read(fd, buffer, sizeof buffer)) != 0) {
            if (got > 0)
                loaded.contents.append(buffer, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
        loaded.tooLong = loaded.contents.size() > atMost;
        if (loaded.tooLong)
            loaded.contents.resize(atMost);
        // `got` is 0 at the end of the file, or positive when the limit stopped the loop; only a
        // failed read leaves it negative.
        if (got >= 0)
            loaded.state = FileState::read;
        else
            loaded.why = std::strerror(errno);
    }
    close(fd);
    return loaded;
}

bool saveFile(const fs::path& path, std::string_view contents)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!makeFolders(folder))
        return saveFailed(path, std::strerror(errno));
    // The leading dot hides the temporary file, and the shared prefix lets later saves find
    // leftovers of this file only.
    const std::string prefix = "." + path.filename().string() + ".tmp.";
    removeStaleTemporaries(folder, prefix);

    std::string temporary = (folder / (prefix + std::to_string(getpid()) + ".XXXXXX")).string();
    // mkostemp fills in the XXXXXX in place with a unique suffix and creates the file for the
    // owner alone.
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return saveFailed(path, std::strerror(errno));
    const auto fail = [&](int error) {
        if (fd >= 0)
            close(fd);
        unlink(temporary.c_str());
        return saveFailed(path, std::strerror(error));
    };
    struct stat old {};
    // Copies the old file's permission bits onto the temporary file, so the replacement keeps
    // them.
    if (stat(path.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
    // The data is synced before the rename, so the name never points at contents that are not yet
    // on the disk.
    if (!writeAll(fd, contents) || fsyncRetrying(fd) != 0)
        return fail(errno);
    // Linux frees the descriptor even when close reports an interruption.
    const int closed = close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return fail(errno);
    // A rename within one folder replaces the old name in one step, so readers see all of the old
    // contents or all of the new.
    if (rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);

    // Only the folder's entry on the disk makes the new file survive a crash.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || fsyncRetrying(folderFd) != 0) {
        const int error = errno;
        if (folderFd >= 0)
            close(folderFd);
        // The new contents are already in place here; this only reports that the folder entry may
        // not have reached the disk.
        return saveFailed(path, std::string("saved, but not yet safe on the disk: ") + std::strerror(error));
    }
    close(folderFd);
    return true;
}

bool storeSettings(const fs::path& path, const std::vector<Setting>& settings, std::string_view whenMissing)
{
    const LoadedFile file = loadFile(path);
    if (file.state == FileState::unreadable)
        return saveFailed(path, file.why + "; the file is left as it is");
    // The config text is read again at every store, so edits the player made since the last load
    // are kept.
    const std::string_view text = file.state == FileState::read ? std::string_view(file.contents) : whenMissing;
    return saveFile(path, withSettings(text, settings));
}

} // namespace frosk::playerdata
