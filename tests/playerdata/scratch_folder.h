#pragma once

// A fresh folder for a test's files, with what the player-file tests ask of
// one: its names (sorted), a file's bytes, a tmpfs mounted on it (as root) for
// a full disk or a read-only folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace scratch {

namespace fs = std::filesystem;

inline std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Removed afterwards; a tmpfs mounted on it is unmounted first, even when the
// test fails.
struct Folder {
    std::string path = fs::temp_directory_path() / "crumbrise-save-XXXXXX";
    bool mounted = false;
    Folder() { mkdtemp(path.data()); }
    ~Folder()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    bool mountTmpfs(const char* options) { return mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0; }
};

} // namespace scratch
