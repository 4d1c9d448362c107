// The real binary under the test's X server: status 0 after Escape or close (at start, mid-throw, mid-level-change);
// quick taps count once; losing the focus pauses; the title and settings screens, a clicked setting saved in the
// player's own file; start-up's exact messages; its options and their mistakes.
#include "support/process.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <thread>
#include <vector>

namespace {

using testsupport::GameProcess;
using testsupport::GameResult;
using testsupport::RuntimeCopy;

// Start-up of a full level takes a while on a CPU renderer.
constexpr double startupSeconds = 60.0;

void wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// A file of the runtime copy, written, or removed when `content` is null.
struct Edit {
    const char* path;
    const char* content;
};

// The level's music is missing, so each build of a level says so on the output.
const Edit withoutMusic{"Sounds/GoGoNaruto.wav", nullptr};
const std::string levelBuilt = "alutLoadWAVFile: ";
// A small window at thirty frames a second keeps the frames short of the
// long-frame limit (past it the reload stands still) and leaves the processor
// to the tests beside it.
const Edit smallAndSlow{"config.conf", "resolutionx = 320\nresolutiony = 240\nmaxfps = 30\n"};
// A missing shader ends the game right after the configuration is read.
const Edit noShader{"Shader/texture.vert", nullptr};

// fatal: start-up ends by itself with status 255; answered: the options ask
// for no game, the answer is on the output and the status 0; refused: the
// options are wrong, standard error says why, the output is empty (nothing
// was read) and the status is 2. Otherwise the player quits at start, with the button held down
// (the throw charging) or while level 1 is built anew after every cake was
// thrown, and the status is 0.
enum class When { fatal, answered, refused, atStart, charging, levelChange };
struct Launch {
    const char* name;
    std::vector<Edit> edits;
    const char* said;  // a pattern the output holds (standard error, when refused)
    When when = When::fatal;
    bool byEscape = true;  // or by closing the window
    // A value starting "@/" is a path inside the runtime copy.
    std::map<std::string, std::string> environment = {};
    std::vector<std::string> arguments = {};
    testsupport::WindowSize window = {};  // the window's size at start, when given
};
void PrintTo(const Launch& run, std::ostream* out)
{
    *out << run.name;
}

// Of a window's RGB picture (rows from the top): pixels differing from another
// picture's, or pixels of an ink, in a box: the HUD's black text, a highlighted
// menu item's red or a menu item's white.
enum class Ink { black, red, white };
struct Box {
    int left, top, right, bottom, width;
    Ink ink = Ink::black;
};
int count(const std::vector<unsigned char>& picture, const Box& box, const std::vector<unsigned char>* other = nullptr)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const unsigned char* p = &picture[static_cast<std::size_t>((y * box.width + x) * 3)];
            n += other                     ? !std::equal(p, p + 3, &(*other)[p - picture.data()])
                 : box.ink == Ink::red   ? p[0] > 180 && p[1] < 110 && p[2] < 90
                 : box.ink == Ink::white ? p[0] > 210 && p[1] > 210 && p[2] > 210
                                         : p[0] + p[1] + p[2] < 40;
        }
    return n;
}

class GameBinaryLaunch : public ::testing::TestWithParam<Launch> {};

TEST_P(GameBinaryLaunch, SaysWhatItShouldAndEndsWithItsStatus)
{
    const Launch& run = GetParam();
    RuntimeCopy runtime(run.name);
    for (const Edit& edit : run.edits) {
        std::filesystem::create_directories(std::filesystem::path(runtime.path(edit.path)).parent_path());
        edit.content == nullptr ? runtime.remove(edit.path) : runtime.write(edit.path, edit.content);
    }
    std::map<std::string, std::string> environment = run.environment;
    for (auto& [name, value] : environment)
        value = value.rfind("@/", 0) == 0 ? runtime.path(value.substr(2)) : value;
    GameResult result;
    GameProcess game(runtime.path(), environment, {}, run.arguments);
    if (run.when < When::atStart) {
        result = game.finish(startupSeconds);
    } else {
        const unsigned long window = game.waitForWindow("Crumbrise", startupSeconds);
        ASSERT_NE(window, 0u) << "no window titled Crumbrise; output:\n" << game.finish(5).out;
        if (run.window.width != 0) {
            EXPECT_EQ(testsupport::windowSize(window).width, run.window.width);
            EXPECT_EQ(testsupport::windowSize(window).height, run.window.height);
        }
        // Play, chosen on the title with a tap of Enter.
        if (run.when == When::charging || run.when == When::levelChange) {
            xdotool("key Return");
            wait(2.0);
        }
        if (run.when == When::charging) {
            GameProcess::mouseButton(1, true);
            wait(2.0);
        }
        // A press with no cake ready does nothing: the test throws until the change.
        const auto start = std::chrono::steady_clock::now();
        bool changed = false;
        while (run.when == When::levelChange && !changed && game.running() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(150)) {
            GameProcess::mouseButton(1, true);
            changed = game.waitForOutput(levelBuilt, 2, 0.3);
            GameProcess::mouseButton(1, false);
            changed = changed || game.waitForOutput(levelBuilt, 2, 0.7);
        }
        ASSERT_TRUE(run.when != When::levelChange || changed) << "no new level after every cake:\n"
                                                              << game.finish(5).out;
        // After a lost game, Escape takes the name as filled in and goes to
        // the title, whose high scores show the run in the table's first row
        // (its rank and score, at the left of the 320 x 240 window, where an
        // empty table has nothing); Escape twice more quits.
        if (run.byEscape && run.when == When::levelChange) {
            for (const char* key : {"Escape", "Escape", "Down", "Return"}) {
                xdotool(std::string("key ") + key);
                wait(1.0);
            }
            const Box firstRow{13, 56, 84, 68, 320, Ink::white};
            const std::vector<unsigned char> picture = testsupport::windowPicture(window, 320, 240);
            ASSERT_TRUE(game.running() && !picture.empty()) << game.finish(5).out;
            EXPECT_GT(count(picture, firstRow), 15) << "the title's table";
            for (int i = 0; i < 2; ++i) {
                xdotool("key Escape");
                wait(1.0);
            }
        } else if (run.byEscape)
            game.holdKey("Escape", 30);
        else
            game.requestClose(window);
        result = game.finish(30);
        GameProcess::mouseButton(1, false);
    }
    EXPECT_FALSE(result.timedOut);
    const int status = run.when == When::fatal ? 255 : run.when == When::refused ? 2 : 0;
    EXPECT_EQ(result.exitStatus, status) << result.out << result.err;
    const std::string& answer = run.when == When::refused ? result.err : result.out;
    EXPECT_TRUE(std::regex_search(answer, std::regex(run.said))) << run.said << " in:\n" << answer;
    EXPECT_TRUE(run.when != When::refused || result.out.empty()) << "nothing read or started:\n" << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    GameBinary, GameBinaryLaunch,
    ::testing::Values(
        // A missing sound or image costs only that part.
        Launch{"EscapeAtStartWithoutThrowSoundAndReticle", {{"Sounds/throw3.wav", nullptr}, {"reticle2.png", nullptr}},
            "alutLoadWAVFile: [\\s\\S]*Could not load Image: reticle2\\.png", When::atStart},
        // A driver list naming no backend there is opens no sound device: one line says so, and nothing else.
        Launch{"CloseAtStartWithoutSoundDevice", {},
            "^Configfile.*\n(Resolution.*\n)*No sound device found: the game plays on without sound\\.\n$", When::atStart,
            false, {{"ALSOFT_DRIVERS", "nosuchdriver"}}},
        Launch{"EscapeWhileCharging", {}, "", When::charging},
        Launch{"CloseWhileCharging", {}, "", When::charging, false},
        Launch{"EscapeDuringALevelChange", {smallAndSlow, withoutMusic}, "", When::levelChange},
        Launch{"CloseDuringALevelChange", {smallAndSlow, withoutMusic}, "", When::levelChange, false},
        Launch{"Help", {}, "^Usage: crumbrise .*\n[\\s\\S]*--size WxH", When::answered, true, {}, {"--help"}},
        Launch{"Version", {}, "^crumbrise \\d+\\.\\d+\\.\\d+\n$", When::answered, true, {}, {"--version"}},
        // Nothing is read or opened: one line names the mistake, the usage follows.
        Launch{"UnknownOption", {}, "^crumbrise: .*--bogus.*\nUsage: crumbrise ", When::refused, true, {}, {"--bogus"}},
        // For this run only, over config.conf's size and mode; the later option wins.
        Launch{"SizeAndModeFromTheCommandLine", {{"config.conf", "resolutionx = 1024\nfullscreen = true\n"}}, "",
            When::atStart, true, {}, {"--fullscreen", "--size=640x480", "--windowed"}, {640, 480}},
        Launch{"ConfigBesideTheData", {{"config.conf", "resolutionx = 640\nresolutiony = 480\n"}, noShader},
            "^Configfile: \"config\\.conf\"\nResolutionx: 640\nResolutiony: 480\n"},
        Launch{"PlayersOwnConfigFirst", {{"home config/crumbrise/config.conf", "resolutionx = 320\n"}, noShader},
            "^Configfile: \"/.*/home config/crumbrise/config\\.conf\"\nResolutionx: 320\n", When::fatal, true,
            {{"XDG_CONFIG_HOME", "@/home config"}}},
        Launch{"NoConfig", {{"config.conf", nullptr}, noShader}, "^Configfile: \"config\\.conf\" not found\n"},
        Launch{"MissingShader", {{"Shader/bloomcover.frag", nullptr}},
               "Failed to open shader file: Shader/bloomcover\\.frag\n$"},
        // The driver's log follows the message.
        Launch{"EmptyShader", {{"Shader/heaven.frag", ""}},
               "^(?![\\s\\S]*Failed to open)[\\s\\S]*Failed to compile shader\n.+"},
        Launch{"BrokenShader",
               {{"Shader/2d.vert", "#version 330 core\nvoid main() { gl_Position = undefinedThing; }\n"}},
            "Failed to compile shader\n[\\s\\S]*undefinedThing"},
        // Compiles on its own, but a program needs a main() in every stage.
        Launch{"UnlinkableShader",
            {{"Shader/text_render.frag",
              "#version 330 core\nout vec4 fragColor;\nvoid shade() { fragColor = vec4(1.0); }\n"}},
            "Failed to link shader program\n"},
        Launch{"MissingModel", {{"Models/heaven.dae", nullptr}}, "Failed to open Model\n[\\s\\S]*Models/heaven\\.dae"},
        Launch{"GarbageModel", {{"Models/heaven.dae", "\x7fgarbage that is no scene\xff"}}, "Failed to open Model\n"},
        // Cut in the middle of an element: the XML reader must refuse, not read on.
        Launch{"TruncatedModel",
            {{"Models/cakeTex_1.dae", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                                      "xmlns=\"http://www.collada.org/"
                                      "2005/11/COLLADASchema\" version=\"1.4.1\">\n  <library_geometries><geometry "
                                      "id=\"g\"><mesh><source id=\"p\"><float_array id=\"a\" count=\"9\">0 0 0 1"}},
            "Failed to open Model\n|The file wasn't successfully opened: Models/cakeTex_1\\.dae\n"},
        Launch{"MissingFont", {{"Fonts/CantoraOne-Regular.ttf", nullptr}}, "Freetype Error - Can not load font\n"},
        Launch{"BrokenFont", {{"Fonts/CantoraOne-Regular.ttf", "\x01\x01\x01\x01\x01\x01\x01\x01"}}, "Freetype Error"}),
    [](const ::testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

// Taps as xdotool sends them (down and up about 12 ms apart) at 1280x720, where
// a frame on the CPU renderer takes several times as long: a click throws (the
// wave writer hears it), each tap of F2 flips the frame rate, Escape ends.
TEST(GameBinary, EachQuickTapOrClickCountsOnce)
{
    RuntimeCopy runtime("taps");
    runtime.write("config.conf", "resolutionx = 1280\nresolutiony = 720\n");
    runtime.remove(withoutMusic.path);
    runtime.write("alsoft.conf", "[wave]\nfile=" + runtime.path("heard.wav") + "\n");
    GameProcess game(runtime.path(), {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", runtime.path("alsoft.conf")}});
    const unsigned long window = game.waitForWindow("Crumbrise", startupSeconds);
    ASSERT_NE(window, 0u) << game.finish(5).out;
    ASSERT_TRUE(game.waitForOutput(levelBuilt, 1, startupSeconds)) << game.finish(5).out;
    ASSERT_FALSE(testsupport::waitForDrawnPicture(window, 1280, 720, startupSeconds).empty()) << game.finish(5).out;

    xdotool("key Return");
    wait(2.0);
    xdotool("click 1");
    wait(2.0);
    // Looking straight up, the frame rate's corner is all sky: its black text
    // is all that can be black there. A loaded machine may take far longer than
    // a second for a frame, so each look waits until the count is as expected.
    xdotool("mousemove_relative -- 0 -500");
    const Box corner{1000, 650, 1280, 720, 1280};
    const auto blackWhen = [&](auto accept) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int black = count(testsupport::windowPicture(window, 1280, 720), corner);
        for (; !accept(black) && std::chrono::steady_clock::now() < end; wait(0.25))
            black = count(testsupport::windowPicture(window, 1280, 720), corner);
        return black;
    };
    const int hidden = blackWhen([](int n) { return n < 100; });
    ASSERT_LT(hidden, 100) << "looking straight up, the corner should be all sky";
    for (const bool showing : {true, false}) {
        xdotool("key F2");
        const auto flipped = [&](int n) { return showing ? n > hidden + 200 : n < hidden + 100; };
        EXPECT_TRUE(flipped(blackWhen(flipped))) << "one tap of F2 " << (showing ? "shows" : "hides") << " the rate";
        // Counted twice, it would flip for a frame and flip back.
        wait(1.5);
        EXPECT_TRUE(flipped(count(testsupport::windowPicture(window, 1280, 720), corner))) << "and it stays so";
    }
    xdotool("key Escape");
    const GameResult result = game.finish(30);
    EXPECT_FALSE(result.timedOut) << "one tap of Escape did not end the game";
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;

    const auto peakOf = [](const std::string& path) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        std::vector<float> samples(4096);
        float peak = 0.0f;
        for (sf_count_t read = 0; file != nullptr && (read = sf_read_float(file, samples.data(), 4096)) > 0;)
            for (sf_count_t i = 0; i < read; ++i)
                peak = std::max(peak, std::fabs(samples[static_cast<std::size_t>(i)]));
        sf_close(file);
        return peak;
    };
    // The listener stands where the sounds play: a throw is heard about as
    // loud as its file (a mono sound spread over two channels).
    const float heard = peakOf(runtime.path("heard.wav")), thrown = peakOf(runtime.path("Sounds/throw3.wav"));
    EXPECT_GT(heard, 0.4f * thrown) << "the click threw no cake, or it was heard from afar: " << heard << " of " << thrown;
}

// Another client's window takes the focus and gives it back, as a player
// switching windows does, and the pause menu stays until "Resume"; the test
// reads the game's window from the X server.
TEST(GameBinary, LosingTheFocusPausesTheGameUntilThePlayerResumes)
{
    RuntimeCopy runtime("pause");
    GameProcess game(runtime.path());
    const unsigned long window = game.waitForWindow("Crumbrise", startupSeconds);
    ASSERT_NE(window, 0u) << game.finish(5).out;
    testsupport::OtherClientWindow other;
    ASSERT_NE(other.id(), 0u);
    ASSERT_FALSE(testsupport::waitForDrawnPicture(window, 800, 600, startupSeconds).empty()) << game.finish(5).out;
    const auto focusAndLook = [window](unsigned long focused, double seconds) {
        xdotool("windowfocus --sync " + std::to_string(focused));
        wait(seconds);
        return testsupport::windowPicture(window, 800, 600);
    };
    // The whole window, and the line of the pause menu's "> Resume <".
    const Box whole{0, 0, 800, 600, 800};
    const Box middle{250, 235, 550, 285, 800, Ink::red};
    // Play, chosen on the title.
    focusAndLook(window, 0.5);
    xdotool("key Return");
    const auto playing = focusAndLook(window, 1.0);
    const auto paused = focusAndLook(other.id(), 1.5);
    const auto stillPaused = focusAndLook(other.id(), 2.5);
    EXPECT_EQ(count(paused, whole, &stillPaused), 0) << "while another window has the focus nothing moves";
    EXPECT_GT(count(paused, middle), count(playing, middle) + 300) << "the menu in the middle";
    const auto focusedAgain = focusAndLook(window, 1.5);
    EXPECT_EQ(count(stillPaused, whole, &focusedAgain), 0) << "with the focus back the menu waits for the player";
    xdotool("key Return");
    const auto resumed = focusAndLook(window, 2.5);
    EXPECT_GT(count(stillPaused, whole, &resumed), 0) << "resumed, the world moves on";
    EXPECT_LT(count(resumed, middle), count(paused, middle) - 300) << "the menu is gone";

    // Paused again: "Quit to title", then Escape on the title ends the game.
    focusAndLook(other.id(), 1.0);
    focusAndLook(window, 1.0);
    for (const char* key : {"Down", "Down", "Return", "Escape"}) {
        xdotool(std::string("key ") + key);
        wait(1.0);
    }
    const GameResult result = game.finish(30);
    EXPECT_FALSE(result.timedOut) << "the menus did not end the game";
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
}

// The title and the settings screen as the X server shows them at 1280x720,
// where a unit of the 1067x600 menu canvas is 1.2 pixels, reached with real
// taps; a real click on the left half of the music volume lowers it a step,
// and the player's own config file gets that line and keeps its own lines.
TEST(GameBinary, TheSettingsScreenSavesWhatThePlayerClicksInTheirOwnFile)
{
    RuntimeCopy runtime("settings");
    const std::string mine = "# mine\nmousesensitivity = 150\nresolutionx = 1280\nresolutiony = 720\n";
    const std::string own = "home config/crumbrise/config.conf";
    std::filesystem::create_directories(std::filesystem::path(runtime.path(own)).parent_path());
    runtime.write(own, mine);
    GameProcess game(runtime.path(), {{"XDG_CONFIG_HOME", runtime.path("home config")}});
    const unsigned long window = game.waitForWindow("Crumbrise", startupSeconds);
    ASSERT_NE(window, 0u) << game.finish(5).out;
    ASSERT_FALSE(testsupport::waitForDrawnPicture(window, 1280, 720, startupSeconds).empty()) << game.finish(5).out;

    // Canvas rows (top, bottom) and whether they hold text of their ink, 40
    // units tall. The title's four items stand 60 units apart from 240, the
    // first highlighted, nothing between them; the settings' eight rows stand
    // 46 apart from 212.
    struct Row {
        int top, bottom;
        Ink ink;
        bool text;
    };
    std::vector<Row> title, settings;
    for (int i = 0; i < 4; ++i)
        title.push_back({240 + 60 * i, 280 + 60 * i, i == 0 ? Ink::red : Ink::white, true});
    for (int i = 0; i < 3; ++i)
        title.push_back({284 + 60 * i, 296 + 60 * i, Ink::white, false});
    for (int i = 0; i < 8; ++i)
        settings.push_back({212 + 46 * i, 252 + 46 * i, i == 0 ? Ink::red : Ink::white, true});
    const auto look = [window](const std::vector<Row>& rows, const char* screen) {
        const auto picture = testsupport::windowPicture(window, 1280, 720);
        for (const Row& row : rows) {
            const int n = count(picture, Box{200, row.top * 6 / 5, 1080, row.bottom * 6 / 5, 1280, row.ink});
            EXPECT_EQ(n > 200, row.text) << screen << ", canvas rows " << row.top << " to " << row.bottom << ": " << n;
        }
    };
    look(title, "the title");
    for (const char* key : {"Down", "Down", "Return"}) {
        xdotool(std::string("key ") + key);
        wait(1.0);
    }
    wait(1.0);
    look(settings, "the settings");
    // Music volume's row at 396, its value from 553 (the middle and a gap).
    xdotool("mousemove --window " + std::to_string(window) + " 678 500 click 1");
    wait(1.5);
    for (const char* key : {"Escape", "Escape"}) {
        xdotool(std::string("key ") + key);
        wait(1.0);
    }
    const GameResult result = game.finish(30);
    EXPECT_FALSE(result.timedOut) << "two taps of Escape did not end the game";
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    std::ifstream file(runtime.path(own));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), mine + "musicvolume = 90\n");
}

} // namespace
