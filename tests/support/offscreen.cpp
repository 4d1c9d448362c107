/*
 * Draws into and reads back the game's off-screen target, and saves, loads and compares pictures,
 * keeping RGBA rows bottom-up throughout. pixel and readRgba bind the target only for reading and
 * then restore whatever read framebuffer was bound, so a test can read between draws without
 * losing its draw binding. writePng and readPng go through DevIL, which is initialised once on
 * first use. expectLooksApproved halves the picture, then either writes it as the new reference or
 * compares it pixel by pixel with the stored one, writing the seen picture and a red difference
 * map when too many pixels differ.
 */
#include "support/offscreen.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace testsupport {

void OffscreenTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The target can differ in size from the window, so without this viewport a draw would cover
    // the window's rectangle instead of the whole target.
    glViewport(0, 0, width, height);
}

void OffscreenTarget::unbind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::clear(const glm::vec4& c) const
{
    // Binding first makes the clear reach this target and not whatever framebuffer was bound
    // before.
    bind();
    glClearColor(c.r, c.g, c.b, c.a);
    // Depth is cleared as well, so depth left by an earlier draw cannot hide fragments of the next
    // one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<unsigned char> OffscreenTarget::readRgba() const
{
    GLint previous = 0;
    // Only the read binding is changed and then put back, so a test that reads between draws keeps
    // its draw framebuffer.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    std::vector<unsigned char> pixels = readPixels(0, 0, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

glm::u8vec4 OffscreenTarget::pixel(int x, int y) const
{
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // A 1x1 read yields exactly four bytes; y counts from the bottom row, as GL does.
    const std::vector<unsigned char> p = readPixels(x, y, 1, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return glm::u8vec4(p[0], p[1], p[2], p[3]);
}

std::string OffscreenTarget::savePng(const std::string& name) const
{
    const std::string path = screenshotPath(name);
    writePng(path, width, height, readRgba());
    return path;
}

std::vector<unsigned char> readPixels(int x, int y, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // With no row padding, the bytes GL writes match the vector's size of width*height*4 whatever
    // pack alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::size_t differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    // Bytes beyond the shorter picture all count: 10 and 12 bytes start at 2 before any byte is
    // compared.
    std::size_t count = std::max(a.size(), b.size()) - common;
    for (std::size_t i = 0; i < common; ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

namespace {

void initDevil()
{
    // The static local's initialiser runs once per process. IL_FILE_OVERWRITE lets a save replace
    // an earlier screenshot or reference that has the same name.
    static const bool initialised = [] {
        ilInit();
        ilEnable(IL_FILE_OVERWRITE);
        return true;
    }();
    (void)initialised;
}

// Each pixel the mean of a 2x2 block.
std::vector<unsigned char> halfSize(int width, int height, const std::vector<unsigned char>& rgba)
{
    // Odd sizes drop the last column or row: a width of 5 gives 2, and column 4 is never read.
    const int w = width / 2;
    const int h = height / 2;
    std::vector<unsigned char> half(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += rgba[(static_cast<std::size_t>(2 * y + dy) * width + 2 * x + dx) * 4 + c];
                // Adding 2 rounds to nearest: a sum of 6 (mean 1.5) gives 2, and a sum of 5 (mean
                // 1.25) gives 1.
                half[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
    return half;
}

} // namespace

bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba)
{
    initDevil();
    ILuint image = ilGenImage();
    ilBindImage(image);
    // Converting to 8-bit RGBA is what makes the width*height*4 byte copy below match the data,
    // whatever format the file held.
    bool ok = ilLoadImage(path.c_str()) == IL_TRUE && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_TRUE;
    if (ok) {
        width = ilGetInteger(IL_IMAGE_WIDTH);
        height = ilGetInteger(IL_IMAGE_HEIGHT);
        rgba.assign(ilGetData(), ilGetData() + static_cast<std::size_t>(width) * height * 4);
        // PNG rows come top-down; GL's and writePng's go bottom-up.
        if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_UPPER_LEFT)
            for (int y = 0; y < height / 2; ++y)
                std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4,
                                 rgba.begin() + static_cast<std::ptrdiff_t>(y + 1) * width * 4,
                                 rgba.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * width * 4);
    }
    // The image is deleted whether or not loading succeeded.
    ilDeleteImage(image);
    return ok;
}

void expectLooksApproved(const std::string& name, int width, int height, const std::vector<unsigned char>& rgba,
                         int tolerance, int allowedPixels)
{
    const std::vector<unsigned char> seen = halfSize(width, height, rgba);
    const int w = width / 2;
    const int h = height / 2;
    const std::string reference = std::string(CRUMBRISE_REFERENCE_DIR) + "/" + name + ".png";
    const char* approve = std::getenv("CRUMBRISE_APPROVE");
    // Approval mode writes the halved picture and returns without comparing, so the case passes
    // that run.
    if (approve != nullptr && std::string(approve) == "1") {
        std::filesystem::create_directories(CRUMBRISE_REFERENCE_DIR);
        ASSERT_TRUE(writePng(reference, w, h, seen)) << "cannot write " << reference;
        std::cout << "approved picture written for review: " << reference << std::endl;
        return;
    }
    int refWidth = 0;
    int refHeight = 0;
    std::vector<unsigned char> approved;
    // The ASSERTs return from this function on failure, so no comparison runs against a missing or
    // mismatched reference.
    ASSERT_TRUE(readPng(reference, refWidth, refHeight, approved))
        << "no approved picture " << reference << "; run with CRUMBRISE_APPROVE=1 to write it, look at it, commit it";
    ASSERT_EQ(refWidth, w) << reference;
    ASSERT_EQ(refHeight, h) << reference;

    std::vector<unsigned char> diff = seen;
    int differing = 0;
    for (std::size_t i = 0; i < seen.size(); i += 4) {
        int largest = 0;
        for (std::size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(seen[i + c] - approved[i + c]));
        // With the default tolerance of 12, 100 against 113 differs, but 100 against 112 does not.
        const bool differs = largest > tolerance;
        differing += differs ? 1 : 0;
        // Differences red over a faded copy of the picture.
        diff[i] = differs ? 255 : static_cast<unsigned char>(seen[i] / 3);
        diff[i + 1] = differs ? 0 : static_cast<unsigned char>(seen[i + 1] / 3);
        diff[i + 2] = differs ? 0 : static_cast<unsigned char>(seen[i + 2] / 3);
        diff[i + 3] = 255;
    }
    std::cout << name << ": " << differing << " pixels differ from the approved picture by more than " << tolerance
              << " steps (" << allowedPixels << " allowed)" << std::endl;
    // Files are written only on failure; the message below names them either way.
    if (differing > allowedPixels) {
        writePng(screenshotPath(name + "-seen"), w, h, seen);
        writePng(screenshotPath(name + "-diff"), w, h, diff);
    }
    EXPECT_LE(differing, allowedPixels)
        << name << ": " << differing << " of " << w * h << " pixels differ from the approved picture by more than "
        << tolerance << " steps; see " << screenshotPath(name + "-seen") << " and " << screenshotPath(name + "-diff")
        << ". If the new look is right, run with CRUMBRISE_APPROVE=1 and commit the new picture.";
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    initDevil();

    // DevIL takes the rows bottom-up, as GL hands them over, and saves them upright.
    ILuint image = ilGenImage();
    ilBindImage(image);
    // The const_cast is there because DevIL takes a non-const pointer; the rows are handed over
    // bottom-up, as they are held.
    bool ok = ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height), 1, 4, IL_RGBA,
                         IL_UNSIGNED_BYTE, const_cast<unsigned char*>(rgba.data())) == IL_TRUE;
    ok = ok && ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    ilDeleteImage(image);
    return ok;
}

std::string screenshotPath(const std::string& name)
{
    const std::filesystem::path folder(CRUMBRISE_SCREENSHOT_DIR);
    // Created on every call, so a first save into a fresh build tree succeeds.
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

} // namespace testsupport
