#include "app/game.h"

#include "app/config.h"
#include "common/globals.h"
#include "controls/input.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace frosk {

namespace {

// What the window system told the game about its window since the last
// frame, and where the window goes back to from full screen. For the run:
// watchWindow starts it afresh.
struct WindowWatch {
    GLFWwindow* window = nullptr;
    // The framebuffer or the window changed size; the next frame follows.
    bool resized = false;
    bool minimised = false;
    // The window's place and size the last time it was a window: full screen
    // switches back to it, and the game remembers its size.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The windowed size and mode the run started with.
    int startWidth = 0;
    int startHeight = 0;
    bool startedFullScreen = false;
    controls::Toggle fullScreenKey{GLFW_KEY_F11};
    controls::Toggle enterKey{GLFW_KEY_ENTER};
    // Alt was down in the last frame.
    bool altBefore = false;
};
WindowWatch watch;

void framebufferResized(GLFWwindow*, int, int)
{
    watch.resized = true;
}

// Only a window's own size is its windowed size: not full screen's, nor a
// maximised window's, which the window manager gives back by itself.
void windowResized(GLFWwindow* window, int width, int height)
{
    watch.resized = true;
    if (width > 0 && height > 0 && glfwGetWindowMonitor(window) == nullptr &&
        glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_FALSE) {
        watch.width = width;
        watch.height = height;
    }
}

void iconified(GLFWwindow*, int minimised)
{
    watch.minimised = minimised == GLFW_TRUE;
}

// One picture per refresh of the screen, so that on a graphics card the game
// does not draw thousands of frames a second that nobody sees; its timing does
// not depend on it. CRUMBRISE_VSYNC=0 lets tests and benchmarks run unpaced.
int swapInterval()
{
    const char* vsync = std::getenv("CRUMBRISE_VSYNC");
    return vsync != nullptr && std::strcmp(vsync, "0") == 0 ? 0 : 1;
}

// The driver's own entry points for the functions the game relies on most,
// stored over GLEW's. Returns the name of one that neither provides, if any.
const char* fetchEntryPoints()
{
    struct EntryPoint {
        const char* name;
        void** glewPointer;
    };
    // GLEW keeps the pointer of glName in __glewName.
#define CRUMBRISE_ENTRY_POINT(name) {"gl" #name, reinterpret_cast<void**>(&__glew##name)}
    const EntryPoint entryPoints[] = {
        CRUMBRISE_ENTRY_POINT(GenVertexArrays),
        CRUMBRISE_ENTRY_POINT(BindVertexArray),
        CRUMBRISE_ENTRY_POINT(DeleteVertexArrays),
        CRUMBRISE_ENTRY_POINT(GenerateMipmap),
        CRUMBRISE_ENTRY_POINT(GenFramebuffers),
        CRUMBRISE_ENTRY_POINT(BindFramebuffer),
        CRUMBRISE_ENTRY_POINT(FramebufferTexture2D),
        CRUMBRISE_ENTRY_POINT(CheckFramebufferStatus),
        CRUMBRISE_ENTRY_POINT(DeleteFramebuffers),
        CRUMBRISE_ENTRY_POINT(GenTransformFeedbacks),
        CRUMBRISE_ENTRY_POINT(BindTransformFeedback),
        CRUMBRISE_ENTRY_POINT(BindBufferBase),
        CRUMBRISE_ENTRY_POINT(DrawTransformFeedback),
    };
#undef CRUMBRISE_ENTRY_POINT
    for (const EntryPoint& entry : entryPoints) {
        if (GLFWglproc proc = glfwGetProcAddress(entry.name))
            *entry.glewPointer = reinterpret_cast<void*>(proc);
        if (*entry.glewPointer == nullptr)
            return entry.name;
    }
    return nullptr;
}

// The monitor that shows most of the window; the primary one when it is on
// none.
GLFWmonitor* monitorOf(GLFWwindow* window)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    GLFWmonitor* best = glfwGetPrimaryMonitor();
    long bestArea = 0;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int mx = 0;
        int my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (mode == nullptr)
            continue;
        const long overlapX = std::min(x + width, mx + mode->width) - std::max(x, mx);
        const long overlapY = std::min(y + height, my + mode->height) - std::max(y, my);
        if (overlapX > 0 && overlapY > 0 && overlapX * overlapY > bestArea) {
            bestArea = overlapX * overlapY;
            best = monitors[i];
        }
    }
    return best;
}

// Full screen on the window's monitor at the mode it shows now, so nothing
// else on the screen changes; or back to the window it was.
void switchFullScreen(GLFWwindow* window)
{
    if (glfwGetWindowMonitor(window) != nullptr) {
        glfwSetWindowMonitor(window, nullptr, watch.x, watch.y, watch.width, watch.height, GLFW_DONT_CARE);
        return;
    }
    glfwGetWindowPos(window, &watch.x, &watch.y);
    GLFWmonitor* monitor = monitorOf(window);
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
        return;
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

// The picture sized for the window as it is now.
void followWindowSize(GLFWwindow* window)
{
    watch.resized = false;
    int width = 0;
    int height = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    resizeDrawable(width, height, windowWidth, windowHeight);
}

} // namespace

GLFWwindow* openWindow(const Config& settings, bool visible, std::string& failure)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // The world is drawn straight into the window, and nothing uses a stencil:
    // without one, clearing the depth is a plain fill, not a masked write.
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);

    // Full screen takes the monitor's current mode: the player's other
    // windows keep their places and the monitor does not switch modes.
    GLFWmonitor* monitor = settings.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    const int width = mode != nullptr ? mode->width : std::max(settings.width, Config::smallestWidth);
    const int height = mode != nullptr ? mode->height : std::max(settings.height, Config::smallestHeight);
    if (mode != nullptr)
        glfwWindowHint(GLFW_REFRESH_RATE, mode->refreshRate);
    GLFWwindow* window = glfwCreateWindow(width, height, "Crumbrise Reloaded", monitor, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        failure = "Failed to open window";
        return nullptr;
    }
    glfwSetWindowSizeLimits(window, Config::smallestWidth, Config::smallestHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(swapInterval());

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        failure = "Failed to initialize glew";
        return nullptr;
    }
    // GLEW's start-up may leave an error behind; the game starts clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (const char* missing = fetchEntryPoints()) {
        failure = std::string("Missing OpenGL function: ") + missing;
        return nullptr;
    }
    return window;
}

void watchWindow(GLFWwindow* window)
{
    watch = WindowWatch();
    watch.window = window;
    glfwSetFramebufferSizeCallback(window, framebufferResized);
    glfwSetWindowSizeCallback(window, windowResized);
    glfwSetWindowIconifyCallback(window, iconified);
    watch.minimised = glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_TRUE;

    GLFWmonitor* monitor = glfwGetWindowMonitor(window);
    watch.startedFullScreen = monitor != nullptr;
    if (monitor == nullptr) {
        glfwGetWindowPos(window, &watch.x, &watch.y);
        glfwGetWindowSize(window, &watch.width, &watch.height);
    } else if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
        // Out of full screen the window takes the configured size, centred.
        watch.width = std::max(config->width, Config::smallestWidth);
        watch.height = std::max(config->height, Config::smallestHeight);
        glfwGetMonitorPos(monitor, &watch.x, &watch.y);
        watch.x += std::max(0, (mode->width - watch.width) / 2);
        watch.y += std::max(0, (mode->height - watch.height) / 2);
    }
    watch.startWidth = watch.width;
    watch.startHeight = watch.height;
    followWindowSize(window);
}

void followWindow(GLFWwindow* window, controls::InputSource& input)
{
    const GLFWgamepadstate pad = input.gamepad();
    const bool f11 = watch.fullScreenKey.pressedOnce(input, pad);
    // A quick Alt+Enter can fall on two frames: Alt's tap read in the first,
    // Enter's in the next with Alt already let go.
    // Enter alone belongs to the menus, which read it themselves; in play it
    // is read here, so that an Enter of long ago is not taken for Alt+Enter.
    const bool alt = input.keyPressed(GLFW_KEY_LEFT_ALT) || input.keyPressed(GLFW_KEY_RIGHT_ALT);
    const bool withAlt = alt || watch.altBefore;
    const bool enter = (withAlt || place == Place::playing) && watch.enterKey.pressedOnce(input, pad);
    if (f11 || (enter && withAlt))
        switchFullScreen(window);
    watch.altBefore = alt;
    if (watch.resized)
        followWindowSize(window);
}

bool windowMinimised()
{
    return watch.minimised;
}

void rememberWindow()
{
    const bool fullScreen = glfwGetWindowMonitor(watch.window) != nullptr;
    std::vector<std::pair<std::string, std::string>> changed;
    if (watch.width != watch.startWidth || watch.height != watch.startHeight) {
        changed.emplace_back("resolutionx", std::to_string(watch.width));
        changed.emplace_back("resolutiony", std::to_string(watch.height));
    }
    if (fullScreen != watch.startedFullScreen)
        changed.emplace_back("fullscreen", fullScreen ? "true" : "false");
    if (changed.empty())
        return;
    config->store(changed);
    // Written: only a later change is news.
    watch.startWidth = watch.width;
    watch.startHeight = watch.height;
    watch.startedFullScreen = fullScreen;
}

std::vector<glm::ivec2> windowSizes()
{
    std::vector<glm::ivec2> sizes{windowedSize()};
    int count = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(monitorOf(watch.window), &count);
    for (int i = 0; i < count; ++i) {
        const glm::ivec2 size(modes[i].width, modes[i].height);
        if (size.x >= Config::smallestWidth && size.y >= Config::smallestHeight &&
            std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end(), [](const glm::ivec2& a, const glm::ivec2& b) {
        return a.x * a.y != b.x * b.y ? a.x * a.y < b.x * b.y : a.x < b.x;
    });
    return sizes;
}

glm::ivec2 windowedSize()
{
    return {watch.width, watch.height};
}

void setWindowedSize(const glm::ivec2& size)
{
    watch.width = size.x;
    watch.height = size.y;
    if (glfwGetWindowMonitor(watch.window) != nullptr)
        return;
    if (glfwGetWindowAttrib(watch.window, GLFW_MAXIMIZED) == GLFW_TRUE)
        glfwRestoreWindow(watch.window);
    glfwSetWindowSize(watch.window, size.x, size.y);
}

bool fullScreen()
{
    return glfwGetWindowMonitor(watch.window) != nullptr;
}

void setFullScreen(bool on)
{
    if (on != fullScreen())
        switchFullScreen(watch.window);
}

} // namespace frosk
