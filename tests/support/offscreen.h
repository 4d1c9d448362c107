#pragma once

#include "effects/render_pass.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// The game's own off-screen target (RGBA colour, depth), with what tests do
// with one: draw into it and read it back exactly. Rows come back bottom-up,
// as GL has them.
class OffscreenTarget : public frosk::effects::RenderTarget {
public:
    OffscreenTarget(int width, int height) : RenderTarget(width, height, GL_RGBA, true) {}

    // Binds the target and sets the viewport to all of it.
    void bind() const;
    // Binds the default framebuffer again.
    void unbind() const;
    void clear(const glm::vec4& colour) const;

    std::vector<unsigned char> readRgba() const;
    glm::u8vec4 pixel(int x, int y) const;
    // Writes build/screenshots/<name>.png for a person to look at; returns its path.
    std::string savePng(const std::string& name) const;
};

// How many bytes of two pictures differ; bytes one has beyond the other's end
// count as differing, so pictures of different sizes never compare equal.
std::size_t differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
// Reads a rectangle of whatever framebuffer is bound for reading (bottom-up rows).
std::vector<unsigned char> readPixels(int x, int y, int width, int height);
// Writes bottom-up RGBA rows as an upright PNG; returns false when it cannot.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
// Where screenshots go: build/screenshots/<name>.png (the folder is created).
std::string screenshotPath(const std::string& name);
// Reads a PNG into bottom-up RGBA rows, as writePng takes them; false when it cannot.
bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba);

// Holds a picture against the one a person approved, tests/reference/<name>.png,
// which is stored at half the size (each pixel the mean of four), as small as
// a person can still judge it by. A pixel differs when one of its channels is
// more than `tolerance` steps off; the test fails when more than
// `allowedPixels` differ, and then writes the picture and the differences
// (differing pixels red) to build/screenshots/<name>-seen.png and -diff.png.
// With CRUMBRISE_APPROVE=1 in the environment it writes the picture as the new
// reference instead, for a person to look at and commit with the change.
// `rgba` holds bottom-up rows, as GL reads them; width and height are even.
void expectLooksApproved(const std::string& name, int width, int height, const std::vector<unsigned char>& rgba,
                         int tolerance = 12, int allowedPixels = 40);

} // namespace testsupport
