/*
 * Draws one HUD picture as a textured GL quad. The constructor loads the texture and builds a
 * vertex array with a fixed index buffer and an empty vertex buffer. place fills that vertex
 * buffer, and draw samples the texture on unit 0, so place must come before draw.
 */
#include "app/hud_image.h"

#include "modelLoader/image_texture.h"
#include "shader/names.h"
#include "shader/shader.h"


namespace frosk {

HudImage::HudImage(const std::string& file, Shader* program) : program(program)
{
    // Bottom row first, as GL wants it; no texture when the file cannot be read.
    texture = modelLoader::loadImageTexture(file, modelLoader::FirstRow::bottom);
    // A texture id of 0 means loading failed; only a loaded texture gets repeat wrapping before it
    // is unbound.
    if (texture != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The six vertices are not shared, so the indices simply run from 0 to 5.
    indices = {0, 1, 2, 3, 4, 5};
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);

    // Each vertex holds x and y, then u and v; an attribute the shader lacks has location -1 and
    // is skipped.
    const GLsizei stride = 4 * sizeof(float);
    const GLint positionLocation = glGetAttribLocation(program->programHandle, attribute::position);
    if (positionLocation >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(positionLocation));
        glVertexAttribPointer(static_cast<GLuint>(positionLocation), 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    }
    const GLint uvLocation = glGetAttribLocation(program->programHandle, attribute::uv);
    if (uvLocation >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(uvLocation));
        glVertexAttribPointer(static_cast<GLuint>(uvLocation), 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
    }
    // The vertex array is unbound before the element buffer, because unbinding the element buffer
    // while the array is bound would drop it from the array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void HudImage::place(int newWidth, int newHeight, const glm::vec2& position)
{
    x = position.x;
    y = position.y;
    width = newWidth;
    height = newHeight;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // place(80, 80, (360, 260)) spans 360 to 440 across and 260 to 340 down.
    vertices = {x,     y,     0, 0,  x + w, y,     1, 0,  x,     y + h, 0, 1,
                x + w, y,     1, 0,  x,     y + h, 0, 1,  x + w, y + h, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

HudImage::~HudImage()
{
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteTextures(1, &texture);
    glDeleteVertexArrays(1, &vertexArray);
}

void HudImage::draw() const
{
    glUniform1i(glGetUniformLocation(program->programHandle, uniform::colorTexture), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace frosk
