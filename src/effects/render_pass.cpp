/*
 * Implements the render_pass.h helpers: off-screen colour-and-depth targets, the texel rectangle a
 * normalised-device-coordinate footprint reaches, and the pass scope. A target's constructor
 * creates the texture, framebuffer and renderbuffer names, and allocate() gives them storage and
 * attaches them; resize reallocates only when the size changes. Each PassScope setter changes GL
 * state at once and raises a flag, and the destructor undoes only the flagged changes, returning
 * the frame to its resting state. Two flags track blending: blendingWasOn when opaque() turned off
 * blending the resting state had on, blendingWasOff when blended() turned on blending that was
 * off.
 */
#include "effects/render_pass.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace frosk::effects {

void checkBoundFramebuffer()
{
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "Framebuffer is NOT OK!" << std::flush;
}

TexelRect texelsCovering(const glm::vec2& low, const glm::vec2& high, int width, int height, int margin)
{
    // A footprint with nothing in it, as when every corner was left out, gives an empty rectangle
    // rather than an inverted one.
    if (low.x > high.x || low.y > high.y)
        return {0, 0, 0, 0};
    const auto texel = [](float ndc, int size) { return (static_cast<double>(ndc) * 0.5 + 0.5) * size; };
    const auto clampTo = [](double value, int size) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(size)));
    };
    // Low edges round down and high edges round up before the margin, so partly covered texels
    // count; e.g. width 100, margin 3, x from -1 to 0 gives texels 0 to 53, the -3 clamped to 0.
    return {clampTo(std::floor(texel(low.x, width)) - margin, width),
            clampTo(std::floor(texel(low.y, height)) - margin, height),
            clampTo(std::ceil(texel(high.x, width)) + margin, width),
            clampTo(std::ceil(texel(high.y, height)) + margin, height)};
}

RenderTarget::RenderTarget(int width, int height, GLenum format, bool clampToEdge)
    : width(width), height(height), format(format)
{
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (clampToEdge) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &depthBuffer);
    allocate();
}

void RenderTarget::resize(int newWidth, int newHeight)
{
    // Returning early keeps the contents when the size is unchanged; a reallocation leaves the
    // texture's contents undefined.
    if (newWidth == width && newHeight == height)
        return;
    width = newWidth;
    height = newHeight;
    allocate();
}

void RenderTarget::allocate()
{
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    // A null data pointer gives storage of undefined contents; internal format and format are the
    // same value.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The renderbuffer is bound only so its storage can be set, then unbound again.
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colorTexture, 0);
    checkBoundFramebuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget()
{
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteTextures(1, &colorTexture);
}

void useRestingBlendFunction()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

PassScope::PassScope(int windowWidth, int windowHeight) : windowWidth(windowWidth), windowHeight(windowHeight) {}

PassScope::~PassScope()
{
    if (cullingChanged)
        glDisable(GL_CULL_FACE);
    if (framebufferChanged)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (viewportChanged)
        glViewport(0, 0, windowWidth, windowHeight);
    if (polygonModeChanged)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (depthTestChanged)
        glEnable(GL_DEPTH_TEST);
    if (scissorChanged)
        glDisable(GL_SCISSOR_TEST);
    if (blendFunctionChanged)
        useRestingBlendFunction();
    if (blendingWasOff)
        glDisable(GL_BLEND);
    // Re-enables blending that opaque() turned off; at most one of the two blending flags can be
    // set here, so the disable above and this enable never both act.
    blendingAsSet();
}

PassScope& PassScope::into(const RenderTarget& target)
{
    into(target.framebuffer, target.width, target.height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colorTexture, 0);
    glReadBuffer(GL_NONE);
    return *this;
}

PassScope& PassScope::into(GLuint framebuffer, int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    framebufferChanged = true;
    viewportChanged = true;
    return *this;
}

PassScope& PassScope::clear(const glm::vec4& colour)
{
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return *this;
}

PassScope& PassScope::clearDepth()
{
    glClear(GL_DEPTH_BUFFER_BIT);
    return *this;
}

PassScope& PassScope::cullBackFaces()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    cullingChanged = true;
    return *this;
}

PassScope& PassScope::withoutDepthTest()
{
    glDisable(GL_DEPTH_TEST);
    depthTestChanged = true;
    return *this;
}

PassScope& PassScope::opaque()
{
    if (glIsEnabled(GL_BLEND)) {
        glDisable(GL_BLEND);
        // Only blending the resting state had on is remembered; if blended() turned it on in this
        // scope, blendingWasOff already makes the destructor turn it off.
        blendingWasOn = !blendingWasOff;
    }
    return *this;
}

PassScope& PassScope::blendingAsSet()
{
    if (blendingWasOn) {
        glEnable(GL_BLEND);
        blendingWasOn = false;
    }
    return *this;
}

PassScope& PassScope::blended(GLenum sourceFactor, GLenum destinationFactor, const glm::vec4& constant)
{
    // Blending that opaque() turned off is on again here and stays on at rest, so the destructor
    // must not enable it a second time.
    if (blendingWasOn)
        blendingWasOn = false;
    else if (!blendingWasOff && !glIsEnabled(GL_BLEND))
        blendingWasOff = true;
    glEnable(GL_BLEND);
    glBlendFunc(sourceFactor, destinationFactor);
    glBlendColor(constant.r, constant.g, constant.b, constant.a);
    blendFunctionChanged = true;
    return *this;
}

PassScope& PassScope::onlyWithin(const TexelRect& rect)
{
    glEnable(GL_SCISSOR_TEST);
    // Converts the half-open rectangle to the origin and size glScissor takes; an empty rectangle
    // gives zero width or height, so nothing is drawn.
    glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    scissorChanged = true;
    return *this;
}

PassScope& PassScope::polygonMode(GLenum mode)
{
    glPolygonMode(GL_FRONT_AND_BACK, mode);
    polygonModeChanged = true;
    return *this;
}

} // namespace frosk::effects
