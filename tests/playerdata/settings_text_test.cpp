// Settings stored in a config file's text: the value replaced where the reader
// takes it, missing keys appended, every other byte kept as the player wrote it.
#include "playerdata/settings_text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(SettingsText, ReplacesWhereTheReaderLooksAndKeepsEverythingElse)
{
    // Most cases store only this setting, so each expected text differs from its input only where
    // the reader takes resolutionx.
    const std::vector<frosk::playerdata::Setting> wide = {{"resolutionx", "1920"}};
    // The cases cover the later of two lines being the one replaced, spacing and trailing text
    // kept, a commented line still replaced, a newline added before an appended key only when the
    // text lacks one, a repeated setting whose last value is written once at its first place, and
    // raw bytes kept, where the s suffix keeps the embedded NUL from ending the literal.
    const struct {
        std::string text;
        std::vector<frosk::playerdata::Setting> settings;
        std::string expected;
    } cases[] = {
        {"resolutionx = 800\n", wide, "resolutionx = 1920\n"},
        {"resolutionx = 800\nresolutiony = 600\nresolutionx=640\n", wide,
         "resolutionx = 800\nresolutiony = 600\nresolutionx=1920\n"},
        {"  resolutionx   =800;wide # comment\n", wide, "  resolutionx   =1920;wide # comment\n"},
        {"# resolutionx = 640 (a comment, but the reader takes it)\n", wide,
         "# resolutionx = 1920 (a comment, but the reader takes it)\n"},
        {"fullscreen = true", wide, "fullscreen = true\nresolutionx = 1920\n"},
        {"resolutionx = 800", wide, "resolutionx = 1920"},
        {"", {{"fullscreen", "true"}, {"resolutionx", "1"}, {"fullscreen", "false"}},
         "fullscreen = false\nresolutionx = 1\n"},
        {"\xff\0bin\r\nresolutionx = 800\r\n\x01tail"s, {{"resolutionx", "1920"}, {"fullscreen", "true"}},
         "\xff\0bin\r\nresolutionx = 1920\r\n\x01tail\nfullscreen = true\n"s},
    };
    for (const auto& c : cases) {
        // The trace shows the input text of the case that failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(frosk::playerdata::withSettings(c.text, c.settings), c.expected);
    }
}
