// The installed package started from elsewhere: the player's settings or the default,
// a drawn landscape, the end on Escape, nothing written (run by tools/crumbrise.sh).
#include "support/offscreen.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(InstalledGame, StartsFromAnyDirectoryWithThePlayersSettingsOrTheDefaultAndEndsWithEscape)
{
    struct Case {
        std::string settings; // the player's config.conf; none when empty
        int width, height;
    };
    // The first case brings the player's settings for 1024 x 576; the second brings none and
    // expects the default 800 x 600.
    for (const Case& c : {Case{"resolutionx = 1024\nresolutiony = 576\n", 1024, 576}, Case{"", 800, 600}}) {
        SCOPED_TRACE(c.width);
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/crumbrise-installed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const fs::path folder = pattern, elsewhere = folder / "elsewhere", settings = folder / "config/crumbrise";
        fs::create_directories(elsewhere);
        // The settings file is written only when there are settings and the folder was just made.
        if (!c.settings.empty() && fs::create_directories(settings))
            std::ofstream(settings / "config.conf") << c.settings;

        // The game starts in elsewhere with XDG_CONFIG_HOME at folder/config, so it should find
        // the settings under config/crumbrise.
        testsupport::GameProcess game(elsewhere.string(), {{"XDG_CONFIG_HOME", (folder / "config").string()}},
                                      CRUMBRISE_INSTALLED_COMMAND);
        const unsigned long window = game.waitForWindow("Crumbrise", 60);
        ASSERT_NE(window, 0u) << "no window titled Crumbrise; output:\n" << game.finish(5).out;
        EXPECT_EQ(testsupport::windowSize(window).width, c.width);
        EXPECT_EQ(testsupport::windowSize(window).height, c.height);
        ASSERT_FALSE(testsupport::waitForDrawnPicture(window, c.width, c.height, 60).empty())
            << "the window shows no landscape; output:\n" << game.finish(5).out;

        game.holdKey("Escape", 30);
        const testsupport::GameResult result = game.finish(30);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
        const std::string named = c.settings.empty() ? "config.conf" : (settings / "config.conf").string();
        const std::string size = std::to_string(c.width) + "\nResolutiony: " + std::to_string(c.height) + "\n";
        // An rfind from position 0 checks a prefix: the output must open with, for example,
        // Configfile: "config.conf", Resolutionx: 800 and Resolutiony: 600 on three lines.
        EXPECT_EQ(result.out.rfind("Configfile: \"" + named + "\"\nResolutionx: " + size, 0), 0u) << result.out;
        // The game writes nothing: not where it was started, not in the settings.
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (c.settings.empty()) {
            EXPECT_FALSE(fs::exists(folder / "config"));
        } else {
            // Two entries, the crumbrise folder and config.conf, show that nothing was added
            // beside them.
            EXPECT_EQ(std::distance(fs::recursive_directory_iterator(folder / "config"), {}), 2);
            std::stringstream kept;
            kept << std::ifstream(settings / "config.conf").rdbuf();
            EXPECT_EQ(kept.str(), c.settings);
        }
        // Each case makes and removes its own temporary folder.
        fs::remove_all(folder);
    }
}
