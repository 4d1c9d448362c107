/*
 * Starts the game as a child process and drives it from a test. RuntimeCopy gives each run its own
 * copy of the runtime folder inside a fresh temporary directory. GameProcess forks and execs the
 * binary with stdout and stderr on non-blocking pipes, and the free functions find, photograph and
 * measure its X window. running is where the pipes are drained and the child is reaped, and each
 * waiting method loops on it, so output builds up while a test waits. finish makes the result
 * final, killing a child that outlives its wait; the destructor calls it with no wait at all.
 */
#include "support/process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

RuntimeCopy::RuntimeCopy(const std::string& name)
{
    char pattern[] = "/tmp/crumbrise-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, so pattern then names the folder it made.
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    root = std::string(pattern) + "/" + name;
    fs::copy(CRUMBRISE_RUNTIME_DIR, root, fs::copy_options::recursive);
}

RuntimeCopy::~RuntimeCopy()
{
    std::error_code ignored;
    // Removes the mkdtemp folder, the parent of root, not just the copy; the error_code overload
    // keeps the destructor from throwing.
    fs::remove_all(fs::path(root).parent_path(), ignored);
}

std::string RuntimeCopy::path(const std::string& relative) const
{
    // An empty relative path gives the root itself.
    return relative.empty() ? root : root + "/" + relative;
}

void RuntimeCopy::write(const std::string& relative, const std::string& content) const
{
    // trunc replaces any existing content whole, so a write never leaves a tail of an older,
    // longer file.
    std::ofstream file(path(relative), std::ios::binary | std::ios::trunc);
    file << content;
}

void RuntimeCopy::remove(const std::string& relative) const
{
    fs::remove(path(relative));
}

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Windows of other programs on the test display come and go while the tree
// is walked; asking about one that has just gone is an error, which Xlib's
// own handler answers by ending the test. A window that has gone is simply
// not the one looked for.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Each windowed test has an X server of its own (see test_display.sh), so the
// game's window is the one with its title.
unsigned long findWindow(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match)
            return window;
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findWindow(display, children[i], title);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

} // namespace

GameProcess::GameProcess(const std::string& directory, const std::map<std::string, std::string>& environment,
                         const std::string& program, const std::vector<std::string>& arguments)
{
    // argv[0] is always this fixed name, whatever binary is run.
    std::vector<char*> argv{const_cast<char*>("crumbrise")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // With stdin on /dev/null, the game can never block waiting for terminal input.
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        close(out[0]);
        close(err[0]);
        // A failed chdir exits with 127, the same code as a failed exec, so either one shows up as
        // exit status 127.
        if (chdir(directory.c_str()) != 0)
            _exit(127);
#ifdef CRUMBRISE_KEEP_MODULES
        // Mesa's driver is unloaded when the window closes; kept loaded, its
        // allocations stay nameable and the suppressions can match them.
        setenv("LD_PRELOAD", CRUMBRISE_KEEP_MODULES, 1);
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Appends to any ASAN_OPTIONS already set instead of replacing it.
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
#endif
        // Set after the preload options, so a test's own environment can override them.
        for (const auto& [key, value] : environment)
            setenv(key.c_str(), value.c_str(), 1);
        const std::string binary = program.empty() ? directory + "/crumbrise" : program;
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its write ends; otherwise the pipes never reach end of file while the
    // parent holds them open.
    close(out[1]);
    close(err[1]);
    outFd = out[0];
    errFd = err[0];
    // Non-blocking reads let drain return as soon as a pipe is empty instead of waiting for more
    // output.
    fcntl(outFd, F_SETFL, O_NONBLOCK);
    fcntl(errFd, F_SETFL, O_NONBLOCK);
}

GameProcess::~GameProcess()
{
    // A child still alive at destruction is killed at once, since finish is given no time.
    if (!finished)
        finish(0.0);
}

void GameProcess::drain()
{
    char buffer[4096];
    for (auto [fd, text] : {std::pair<int, std::string*>{outFd, &result.out}, {errFd, &result.err}}) {
        ssize_t n;
        // read returns 0 at end of file and -1 with EAGAIN on an empty pipe; either ends the loop.
        // A descriptor of -1 after finish is skipped.
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            text->append(buffer, static_cast<size_t>(n));
    }
}

bool GameProcess::running()
{
    drain();
    if (finished)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
        finished = true;
        // A child ended by a signal records -1.
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Draining again after the exit catches output written just before it.
        drain();
        return false;
    }
    return true;
}

double GameProcess::processorSeconds() const
{
    // User and system time, in clock ticks, follow the command and eleven other fields.
    unsigned long user = 0, system = 0;
    if (FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        std::fscanf(stat, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
        std::fclose(stat);
    }
    // For example, 250 ticks at 100 ticks per second gives 2.5 seconds; an unreadable stat file
    // gives 0.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

unsigned long GameProcess::waitForWindow(const std::string& title, double seconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    // The handler is replaced only for the search and restored once the display is closed.
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const auto start = std::chrono::steady_clock::now();
    unsigned long window = 0;
    // Gives up early when the child exits, returning 0 as on timeout.
    while (window == 0 && running() && secondsSince(start) < seconds) {
        window = findWindow(display, DefaultRootWindow(display), title);
        if (window == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    return window;
}

bool GameProcess::waitForOutput(const std::string& text, int count, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const bool alive = running();
        int found = 0;
        // Counts matches that do not overlap: "aa" is found twice in "aaaa".
        for (size_t at = result.out.find(text); at != std::string::npos; at = result.out.find(text, at + text.size()))
            ++found;
        if (found >= count)
            return true;
        // The count is checked before liveness, so output printed just before the exit still
        // satisfies the wait.
        if (!alive || secondsSince(start) >= seconds)
            return false;
        pollfd fds[1] = {{outFd, POLLIN, 0}};
        // Sleeps up to 20 ms or until stdout has data, instead of spinning; stderr is collected by
        // running but not watched here.
        poll(fds, 1, 20);
    }
}

void GameProcess::holdKey(const std::string& keysym, double seconds)
{
    const std::string down = "xdotool keydown " + keysym;
    const std::string up = "xdotool keyup " + keysym;
    if (std::system(down.c_str()) != 0)
        throw std::runtime_error("xdotool failed: " + down);
    const auto start = std::chrono::steady_clock::now();
    // If the game exits while the key is held, the loop ends and the key is still released.
    while (running() && secondsSince(start) < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::system(up.c_str()) != 0)
        throw std::runtime_error("xdotool failed: " + up);
}

void GameProcess::mouseButton(int button, bool down)
{
    const std::string command = std::string("xdotool ") + (down ? "mousedown " : "mouseup ") + std::to_string(button);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("xdotool failed: " + command);
}

void GameProcess::requestClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XEvent event{};
    // A WM_PROTOCOLS message that carries WM_DELETE_WINDOW is the close request a window manager
    // sends under ICCCM.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Flushing before closing makes sure the event leaves this connection.
    XFlush(display);
    XCloseDisplay(display);
}

GameResult GameProcess::finish(double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    // With 0 seconds the child is checked once and, if alive, killed.
    while (running() && secondsSince(start) < seconds) {
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        poll(fds, 2, 20);
    }
    if (!finished) {
        result.timedOut = true;
        // SIGKILL followed by a blocking waitpid reaps the child; exitStatus keeps the value it
        // had before.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        finished = true;
        drain();
    }
    close(outFd);
    close(errFd);
    // Set to -1 so later drain calls skip the closed descriptors.
    outFd = errFd = -1;
    return result;
}

std::vector<unsigned char> windowPicture(unsigned long window, int width, int height)
{
    std::vector<unsigned char> rgb;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return rgb;
    // A window manager maps the game's window a moment after it is made, and
    // unmaps it while minimised: the server refuses a picture of a window not
    // on the screen, and that is no picture, not the end of the test.
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    // A failed XGetImage returns null, and its X error goes to ignoreXError, so the result is an
    // empty vector.
    if (XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        rgb.reserve(static_cast<std::size_t>(width * height * 3));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // The fixed shifts take red from bits 16 to 23, green from 8 to 15 and blue from 0
                // to 7, the mask layout of a 24-bit TrueColor visual.
                rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
                rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
                rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    return rgb;
}

std::vector<unsigned char> waitForDrawnPicture(unsigned long window, int width, int height, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    do {
        std::vector<unsigned char> picture = windowPicture(window, width, height);
        std::set<std::uint32_t> colours;
        // Counting stops just past 1000 distinct colours; only a picture with more than that
        // counts as drawn, so a blank, single-colour or missing picture keeps the wait going.
        for (std::size_t i = 0; i + 2 < picture.size() && colours.size() <= 1000; i += 3)
            colours.insert(static_cast<std::uint32_t>(picture[i] << 16 | picture[i + 1] << 8 | picture[i + 2]));
        if (colours.size() > 1000)
            return picture;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (secondsSince(start) < seconds);
    // The do-while takes at least one picture, even with 0 seconds; an empty vector means time ran
    // out.
    return {};
}

WindowSize windowSize(unsigned long window)
{
    WindowSize size;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return size;
    XWindowAttributes attributes;
    // If the attributes cannot be read, the size keeps its default values.
    if (XGetWindowAttributes(display, window, &attributes)) {
        size.width = attributes.width;
        size.height = attributes.height;
    }
    XCloseDisplay(display);
    return size;
}

OtherClientWindow::OtherClientWindow()
{
    Display* x = XOpenDisplay(nullptr);
    // Stored even when null, so the destructor knows there is nothing to destroy.
    display = x;
    if (x == nullptr)
        return;
    const int screen = DefaultScreen(x);
    const int side = 60;
    // A 60-pixel square in the screen's bottom-right corner.
    window = XCreateSimpleWindow(x, RootWindow(x, screen), DisplayWidth(x, screen) - side,
                                 DisplayHeight(x, screen) - side, side, side, 0, BlackPixel(x, screen),
                                 WhitePixel(x, screen));
    // StructureNotifyMask is what makes the server deliver the MapNotify waited for below.
    XSelectInput(x, window, StructureNotifyMask);
    XMapWindow(x, window);
    // Only a mapped window can take the focus.
    XEvent event;
    // Blocks until MapNotify arrives, discarding any other events.
    do
        XNextEvent(x, &event);
    while (event.type != MapNotify);
}

OtherClientWindow::~OtherClientWindow()
{
    if (display == nullptr)
        return;
    Display* x = static_cast<Display*>(display);
    // The window is destroyed before its display connection is closed.
    XDestroyWindow(x, window);
    XCloseDisplay(x);
}

} // namespace testsupport
