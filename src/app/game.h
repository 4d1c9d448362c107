#pragma once

#include "common/game_state.h"
#include "common/globals.h"
#include "physicsengine/px_callback.h"
#include "sound/sound.h"

#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace frosk {

class Config;

namespace controls {
class InputSource;
}
namespace levels {
struct LevelResources;
}

// The whole program: command line, configuration, window, start-up, frame
// loop, shut-down. Returns the process exit status.
int runGame(int argc, char** argv);

// Opens the game's window at the size and mode of `settings` (hidden unless
// `visible`), resizable down to 320 x 240, with a current GL 3.3 core context
// and GL's entry points loaded.
// GLFW must be initialised. On failure returns null with the game's message
// for it in `failure`.
GLFWwindow* openWindow(const Config& settings, bool visible, std::string& failure);

// The window's size and mode as the window system changes them, for the run
// (startup.cpp and window.cpp). watchWindow, from initialize, starts noting
// what the window system reports and sizes the picture for the window as it
// is.
void watchWindow(GLFWwindow* window);
// Everything drawn at the screen's size follows a framebuffer of width x
// height pixels in a window of windowWidth x windowHeight screen coordinates:
// the screen (common/globals.h), the projection, the HUD's canvas and
// images, the scene and glow targets, the blur step and the viewport. A size
// without pixels (a minimised window on some systems) changes nothing.
void resizeDrawable(int width, int height, int windowWidth, int windowHeight);
// A frame's look at the window: F11 or Alt+Enter switch between the window
// and full screen on the window's monitor, and a new size reported since the
// last frame is followed.
void followWindow(GLFWwindow* window, controls::InputSource& input);
// The window is minimised: there is nothing to draw.
bool windowMinimised();
// The windowed size and full-screen state the player changed since the run
// started or since they were last remembered go into their own config file
// (Config::store): when the game ends, and at once when the settings change
// them.
void rememberWindow();
// The window sizes the settings offer: the modes of the window's monitor as
// the system lists them and the windowed size, smallest first.
std::vector<glm::ivec2> windowSizes();
// The window's size when it is a window: in full screen, the size it goes
// back to.
glm::ivec2 windowedSize();
void setWindowedSize(const glm::ivec2& size);
bool fullScreen();
// On the window's monitor at its current mode, or back to the window.
void setFullScreen(bool on);

// F12: the frame, HUD and all, is saved as a PNG named by date and time in
// the player's "screenshots" folder (console: its name). The frame asks
// before it is drawn and saves it after; from the next frame on the HUD says
// so for two seconds, a message no screenshot shows.
bool screenshotAsked(controls::InputSource& input);
void saveScreenshotIfAsked();
bool screenshotMessageShowing();

// The game started on an open window whose GL 3.3 context is current, as the
// program starts it: `settings` become the configuration, the application-wide
// objects of common/globals.h are made in start-up order and the loop's GL
// state is set. The player reads keys, buttons and cursor from `input` for the
// whole run. The program, the tests, the autoplay tool and the benchmarks all
// start the game this way and end it with shutdown.
void initialize(GLFWwindow* window, controls::InputSource& input, const Config& settings);
// Everything initialize made, in the reverse order; the window stays open.
void shutdown();

// What every level is built with: the shared programs, effects and world.
levels::LevelResources levelResources();
// The game's side of the physics reports: a hit on a target scores, a cake
// bursts with the hit sound on a target and with the rest sound where it came
// to rest, from a bank of its own. initialize makes it, shutdown ends it.
class GameRules : public physicsengine::GameEvents {
public:
    GameRules();
    void targetTouched(scene::Target* first, scene::Target* second) override;
    void burstCake(std::uint32_t cakeId, Burst where) override;

    Sound sound;
    static constexpr int hitSlot = 2;
    static constexpr int restSlot = 3;
};
extern GameRules* gameRules;

// One frame's work, in the order the loop calls them.
void update(double dt);
void drawFrame();
void advanceLevel();
// The picture of a paused frame: the world as the last full frame drew it,
// with the HUD (saying "PAUSED") over it.
void drawPausedFrame();
// The off-screen targets no longer hold the last frame's world (resized).
void forgetWorldPicture();

// The loop's clock: frame time since the previous frame and the frame-rate
// text, refreshed whenever more than a second has piled up.
class FrameClock {
public:
    // Returns dt for a frame that starts at `now` (seconds).
    double tick(double now);

private:
    double previous = 0.0;
    int frames = 0;
    double accumulator = 0.0;
};

// The player's frame-rate limit: how long the loop waits after a frame so
// that frames start no more often than the limit allows. A frame that took
// longer than its share waits for nothing, and the next one's share counts
// from its own start, so a slow frame is not made up for by a burst.
class FrameLimiter {
public:
    // Seconds to wait after a frame that ends at `now` (seconds), for at most
    // `perSecond` frames a second; 0 for no limit.
    double waitAfterFrame(double now, int perSecond);

private:
    double frameStart = 0.0;
};

// Fixed points of a frame where a driver of the loop other than the player
// (the autoplay tool, the benchmark) may look or act; the game sets none.
struct FrameHooks {
    // The frame's state is decided (a win or loss shows in the status) and
    // nothing is drawn yet.
    std::function<void()> afterUpdate;
    // The frame's picture is in the back buffer, not yet shown.
    std::function<void()> beforeSwap;
};

// Where the game goes next (Place in common/globals.h): the menu of a place
// starts at its first item; leaving play pauses the sound and shows the
// cursor, coming back to play resumes the sound and captures the cursor.
void goTo(GLFWwindow* window, Place next);

// Play stands still under a menu: the pause menu, and the settings reached
// from it. Under the title's menus the landscape lives on.
bool playStopped();

// One pass of the frame loop with a frame time of dt seconds; false once the
// loop should end (window closed before the frame, or Escape or a pad's Start
// pressed since the last frame). While the window has no focus the game is
// paused: nothing moves, the sound stands still, the frame only waits for the
// window's events and shows the picture again. Minimised, it is paused too and
// draws nothing: the frame sleeps until the window system wakes it.
bool runFrame(GLFWwindow* window, controls::InputSource& input, double dt, const FrameHooks& hooks = {});

// Frames longer than this do not count against the level clock (the physics
// world has the same limit for its step).
constexpr double longFrame = 0.1;

// Milliseconds a frame of dt seconds takes off the level clock.
double clockStep(double dt);
// The win and loss rules, checked every frame; a win beats a loss.
void decideStatus(GameState& state, double millisecondsLeft, bool cakesInFlight);

} // namespace frosk
