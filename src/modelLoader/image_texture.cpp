/*
 * Moves images between files and GL through DevIL. loadImageTexture reads a file into a mipmapped
 * RGBA texture and can report whether any texel is cut out. pngFile encodes RGBA pixels as an
 * in-memory PNG. Both functions set DevIL's origin, so rows land in the order GL or the caller
 * expects.
 */
#include "modelLoader/image_texture.h"

#include "modelLoader/image_check.h"

#include <IL/il.h>

#include <cstddef>
#include <iostream>

namespace frosk::modelLoader {

GLuint loadImageTexture(const std::string& path, FirstRow firstRow, bool* cutOut)
{
    if (cutOut)
        *cutOut = false;
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(firstRow == FirstRow::bottom ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
    GLuint texture = 0;
    // The checks short-circuit: an empty path, or a file imageFileIsWhole rejects, never reaches
    // DevIL. The conversion gives 4 bytes per texel for the alpha scan and the upload.
    if (path.empty() || !imageFileIsWhole(path) || !ilLoadImage(path.c_str())
        || !ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
        std::cout << "Could not load Image: " << path << std::flush;
    } else {
        const ILubyte* texels = ilGetData();
        if (cutOut) {
            // The scan starts at byte 3, each texel's alpha, and stops at the first value below
            // 128; a 2 by 1 image checks bytes 3 and 7.
            const std::size_t size = 4u * static_cast<std::size_t>(ilGetInteger(IL_IMAGE_WIDTH))
                                     * static_cast<std::size_t>(ilGetInteger(IL_IMAGE_HEIGHT));
            // Alpha 127 of 255 is the first below the programs' one half.
            for (std::size_t i = 3; i < size && !*cutOut; i += 4)
                *cutOut = texels[i] < 128;
        }
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // The DevIL image is freed on both paths, while the GL texture stays bound for the caller.
    ilDeleteImages(1, &image);
    return texture;
}

std::string pngFile(int width, int height, const std::vector<unsigned char>& rgba)
{
    // A 2 by 3 image needs exactly 24 bytes; anything else returns an empty string.
    if (width <= 0 || height <= 0 || rgba.size() != 4u * static_cast<std::size_t>(width) * height)
        return {};
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    std::string file;
    if (ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height), 1, 4, IL_RGBA, IL_UNSIGNED_BYTE,
                   const_cast<unsigned char*>(rgba.data()))) {
        // Compressed, a picture is never much larger than its pixels.
        file.resize(rgba.size() + 65536);
        const ILuint written = ilSaveL(IL_PNG, file.data(), static_cast<ILuint>(file.size()));
        // The buffer shrinks to the byte count ilSaveL reports.
        file.resize(written);
    }
    ilDeleteImages(1, &image);
    return file;
}

} // namespace frosk::modelLoader
