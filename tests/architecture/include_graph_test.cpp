// Subsystem boundaries: each src/ folder includes exactly the folders its CMake
// target links, and no folders include each other, directly or round a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path sourceRoot = fs::path(CRUMBRISE_SOURCE_DIR) / "src";

using Graph = std::map<std::string, std::set<std::string>>;

// The folders on a circle of includes, or between two circles: what is left
// after taking away, again and again, every folder that includes none of the
// rest or is included by none of them.
std::set<std::string> circling(Graph graph)
{
    for (std::size_t before = 0; before != graph.size();) {
        before = graph.size();
        std::set<std::string> included;
        for (const auto& [folder, includes] : graph)
            for (const std::string& other : includes)
                if (graph.count(other))
                    included.insert(other);
        for (auto it = graph.begin(); it != graph.end();) {
            const bool includesNone = std::none_of(it->second.begin(), it->second.end(),
                                                   [&](const std::string& other) { return graph.count(other) > 0; });
            it = includesNone || !included.count(it->first) ? graph.erase(it) : std::next(it);
        }
    }
    std::set<std::string> left;
    for (const auto& entry : graph)
        left.insert(entry.first);
    return left;
}

} // namespace

TEST(IncludeGraph, EveryFolderIncludesExactlyWhatItsTargetLinksAndNoFoldersIncludeEachOther)
{
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot))
        if (entry.is_directory())
            folders.insert(entry.path().filename().string());
    ASSERT_GE(folders.size(), 11u) << sourceRoot;
    const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/)");
    const std::regex library(R"(crumbrise_(\w+))");
    Graph graph;
    for (const std::string& folder : folders) {
        // The subsystems the folder's CMakeLists.txt names, comments aside:
        // its own library and those it links.
        std::stringstream cmake;
        cmake << std::ifstream(sourceRoot / folder / "CMakeLists.txt").rdbuf();
        const std::string text = std::regex_replace(cmake.str(), std::regex("#[^\n]*"), "");
        std::set<std::string> linked;
        for (std::sregex_iterator l(text.begin(), text.end(), library), end; l != end; ++l)
            if (folders.count((*l)[1]) && (*l)[1] != folder)
                linked.insert((*l)[1]);

        graph[folder];
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot / folder)) {
            if (entry.path().extension() != ".h" && entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include) || match[1] == folder || !folders.count(match[1]))
                    continue;
                graph[folder].insert(match[1]);
                EXPECT_TRUE(linked.count(match[1])) << fs::relative(entry.path(), sourceRoot).string() << ":"
                                                    << number << " includes " << match[1]
                                                    << "/, which crumbrise_" << folder << " does not link";
            }
        }
        for (const std::string& other : linked)
            EXPECT_TRUE(graph[folder].count(other))
                << "crumbrise_" << folder << " links crumbrise_" << other << " but includes nothing of it";
    }
    const std::set<std::string> left = circling(graph);
    EXPECT_TRUE(left.empty()) << "folders that include each other: "
                              << std::accumulate(left.begin(), left.end(), std::string(),
                                                 [](const std::string& a, const std::string& b) { return a + b + " "; });

    // The check itself, on a graph made for it: two circles and a folder that
    // only includes one of them.
    const std::set<std::string> found = circling({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}},
                                                  {"e", {"f"}}, {"f", {"e", "g"}}, {"g", {}}});
    EXPECT_EQ(found, (std::set<std::string>{"a", "b", "c", "e", "f"}));
}
