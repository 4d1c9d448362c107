/*
 * Sends the camera's view-projection to a program's "VP" uniform and keeps the silhouette program
 * for outline draws.
 */
#include "effects/toon_shading.h"

#include "shader/names.h"

#include <glm/gtc/type_ptr.hpp>

namespace frosk::effects {

ToonShading::ToonShading(Shader* silhouetteShader) : silhouetteShader(silhouetteShader) {}

void ToonShading::setVP(GLuint program) const
{
    const glm::mat4 vp = camera.viewProjection();
    glUniformMatrix4fv(glGetUniformLocation(program, uniform::VP), 1, GL_FALSE, glm::value_ptr(vp));
}

} // namespace frosk::effects
