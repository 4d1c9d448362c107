#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace frosk {

class Shader;

// A textured screen quad of the HUD: an image file drawn over a rectangle of
// the HUD's canvas. An image that cannot be loaded says so and draws
// untextured.
class HudImage {
public:
    // Nowhere until placed.
    HudImage(const std::string& file, Shader* program);
    virtual ~HudImage();
    HudImage(const HudImage&) = delete;
    HudImage& operator=(const HudImage&) = delete;

    // Drawn as width x height units from `position`, its top-left corner.
    void place(int newWidth, int newHeight, const glm::vec2& position);
    // With the HUD program current and the depth test off.
    void draw() const;

    GLuint texture = 0;
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    Shader* program = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
};

} // namespace frosk
