#include "app/game.h"

#include "common/globals.h"
#include "controls/input.h"
#include "modelLoader/image_texture.h"
#include "playerdata/player_files.h"

#include <GLFW/glfw3.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

namespace frosk {

namespace {

namespace fs = std::filesystem;

// How long the HUD says a screenshot was saved, in seconds.
constexpr double messageSeconds = 2.0;

controls::Toggle screenshotKey{GLFW_KEY_F12};
// F12 was pressed for the frame being drawn.
bool asked = false;
// glfwGetTime() until which the HUD says a screenshot was saved.
double messageUntil = -1.0;

// Named by the moment it was taken; a second one within the same second gets
// a number.
fs::path newScreenshotPath(const fs::path& folder)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    fs::path path = folder / ("crumbrise-" + std::string(stamp) + ".png");
    std::error_code unknown;
    for (int n = 2; fs::exists(path, unknown); ++n)
        path = folder / ("crumbrise-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path;
}

// The window's picture as drawn into the back buffer, opaque.
std::vector<unsigned char> backBufferPixels()
{
    std::vector<unsigned char> rgba(4u * static_cast<std::size_t>(screen.width) * screen.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screen.width, screen.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        rgba[alpha] = 255;
    return rgba;
}

void saveScreenshot()
{
    const std::optional<fs::path> folder = playerdata::dataFolder();
    if (!folder) {
        std::cout << "Could not save a screenshot: there is no home folder to keep it in" << std::endl;
        return;
    }
    const std::string png = modelLoader::pngFile(screen.width, screen.height, backBufferPixels());
    const fs::path path = newScreenshotPath(*folder / "screenshots");
    if (png.empty()) {
        std::cout << "Could not save \"" << path.string() << "\": the picture could not be encoded" << std::endl;
        return;
    }
    if (!playerdata::saveFile(path, png))
        return;
    std::cout << "Screenshot saved: \"" << path.string() << "\"" << std::endl;
    messageUntil = glfwGetTime() + messageSeconds;
}

} // namespace

bool screenshotAsked(controls::InputSource& input)
{
    asked = screenshotKey.pressedOnce(input, input.gamepad());
    return asked;
}

void saveScreenshotIfAsked()
{
    if (asked)
        saveScreenshot();
    asked = false;
}

bool screenshotMessageShowing()
{
    return !asked && glfwGetTime() < messageUntil;
}

} // namespace frosk
