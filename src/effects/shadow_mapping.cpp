/*
 * Builds and drives two depth-only render targets: the shadow map that pass 2 samples, and a cache
 * of the casters that never move. Either the whole map is drawn after a clear (startPass1), or the
 * cache is involved. In that case startStaticPass refills the cache when needed, and
 * startMovingPass copies the cache into the map, whole or only where coverFootprint recorded last
 * frame's movers. The moving casters then draw over it. mapFollowsCache and coveredByMovers carry
 * that choice from one frame to the next, and the light's view and orthographic projection also
 * give pass 2 its matrices.
 */
#include "effects/shadow_mapping.h"

#include "effects/render_pass.h"
#include "shader/names.h"
#include "shader/shader.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>


namespace frosk::effects {

namespace {

// A depth-only framebuffer with `texture` as its depth attachment, left bound.
void createDepthTarget(GLsizei width, GLsizei height, GLuint& texture, GLuint& framebuffer)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A 24-bit depth texture with no initial data; the framebuffer's depth writes fill it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Clamping makes lookups outside the map take the border texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled through a shadow sampler: a filtered depth comparison.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // With comparison on, a lookup returns whether the reference depth is at most the stored one,
    // not the stored depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, so colour drawing and reading are switched off; a framebuffer
    // holding only a depth attachment is then complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    checkBoundFramebuffer();
}

} // namespace

// The orthographic box is 70 by 70 units around the light's axis and reaches 200 units from the
// light. The default light at (10, 50, -40) is about 64.8 units from the origin it looks at, well
// inside that range.
ShadowMapping::ShadowMapping(Shader* pass1Shader)
    : pass1Shader(pass1Shader), lightProjection(glm::ortho(-35.0f, 35.0f, -35.0f, 35.0f, 0.0f, 200.0f))
{
    // The cache first, so that the map's framebuffer is the one left bound.
    createDepthTarget(width, height, staticDepthTexture, staticFramebuffer);
    createDepthTarget(width, height, depthTexture, framebuffer);
}

ShadowMapping::~ShadowMapping()
{
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &depthTexture);
    glDeleteFramebuffers(1, &staticFramebuffer);
    glDeleteTextures(1, &staticDepthTexture);
}

void ShadowMapping::startPass1(PassScope& pass)
{
    pass.into(framebuffer, width, height);
    // The public depthTexture is attached anew each time, so the map drawn into is whatever
    // texture that field names now.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    pass.clearDepth();
    startDrawing(pass);
    // The map now holds every caster drawn after a clear, not the cache, so the next
    // startMovingPass must copy the whole cache.
    mapFollowsCache = false;
}

void ShadowMapping::startStaticPass(PassScope& pass)
{
    pass.into(staticFramebuffer, width, height).clearDepth();
    startDrawing(pass);
    // The cache has just been redrawn, so any earlier copy of it in the map is stale; the next
    // startMovingPass copies all of it.
    mapFollowsCache = false;
}

void ShadowMapping::startMovingPass(PassScope& pass)
{
    // The blit's framebuffers are bound directly, because the copy must be done before the pass
    // rebinds the map for drawing.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    if (mapFollowsCache) {
        // Two movers last frame, for example, mean two small blits instead of one over all 4096 by
        // 4096 texels.
        for (const TexelRect& rect : coveredByMovers)
            copyFromCache(rect);
    } else {
        copyFromCache({0, 0, width, height});
    }
    // Those texels match the cache again; drawMovingCaster records this frame's footprints afresh.
    coveredByMovers.clear();
    mapFollowsCache = true;

    pass.into(framebuffer, width, height);
    startDrawing(pass);
}

// A blit, which the scissor test would cut short; only passes that ask for
// it within their scope turn that test on.
void ShadowMapping::copyFromCache(const TexelRect& rect) const
{
    // Source and destination are the same rectangle, and depth blits allow only GL_NEAREST.
    glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
}

void ShadowMapping::startDrawing(PassScope& pass) const
{
    pass.cullBackFaces();
    glUseProgram(pass1Shader->programHandle);
}

// Widened by a texel on each side, so that rounding in the rasteriser stays
// inside.
void ShadowMapping::coverFootprint(const glm::vec2& low, const glm::vec2& high)
{
    const TexelRect rect = texelsCovering(low, high, width, height, 1);
    // A footprint that yields an empty rectangle adds nothing, so no blit is spent on it.
    if (!rect.empty())
        coveredByMovers.push_back(rect);
}

glm::mat4 ShadowMapping::lightView() const
{
    // The up vector is +y; the default light is not straight above the origin, so the view is well
    // defined.
    return glm::lookAt(lightPosition, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 ShadowMapping::depthVP() const
{
    // Projection after view: a world point goes into light space first, then into the orthographic
    // box.
    return lightProjection * lightView();
}

void ShadowMapping::setVP(GLuint program) const
{
    const glm::mat4 vp = camera.viewProjection();
    glUniformMatrix4fv(glGetUniformLocation(program, uniform::VP), 1, GL_FALSE, glm::value_ptr(vp));
}

void ShadowMapping::setDepthTranslScalVP(GLuint program) const
{
    // glm takes columns in order, so the last column translates by 0.5 and each of x, y and z
    // becomes 0.5 v + 0.5. Clip -1 maps to 0 and 1 maps to 1, which is the texture's coordinate
    // and depth range; under the orthographic light, w stays 1.
    const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f,
                         0.0f, 0.5f, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.5f, 0.0f,
                         0.5f, 0.5f, 0.5f, 1.0f);
    const glm::mat4 m = bias * depthVP();
    glUniformMatrix4fv(glGetUniformLocation(program, uniform::depthTranslScalVP), 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace frosk::effects
