/*
 * Loads a model with Assimp and, when the import succeeds and is not marked incomplete, walks its
 * node tree once in the constructor. The walk gathers the bounds of the placed vertices, a face
 * count and one diffuse texture path per mesh instance.
 */
#pragma once

// A generated model read as the game reads it (Assimp, the game's flags): the bounds of its placed vertices and
// each mesh instance's diffuse texture file.

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace assettest {

struct ModelRead {
    explicit ModelRead(const std::string& path, bool drawn = true)
        : scene(importer.ReadFile(path, drawn ? 0x800049 : 0x49))
    {
        // On a failed or incomplete read, low stays above high, triangles stays 0 and textures
        // stays empty.
        if (scene && scene->mRootNode && !(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
            walk(*scene->mRootNode, aiMatrix4x4());
    }
    void walk(const aiNode& node, aiMatrix4x4 matrix)
    {
        // The parent's matrix is applied first, so each vertex is placed by all of its ancestors.
        matrix = matrix * node.mTransformation;
        for (unsigned k = 0; k < node.mNumMeshes; ++k) {
            const aiMesh& mesh = *scene->mMeshes[node.mMeshes[k]];
            for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
                const aiVector3D p = matrix * mesh.mVertices[i];
                low = glm::min(low, glm::vec3(p.x, p.y, p.z));
                high = glm::max(high, glm::vec3(p.x, p.y, p.z));
            }
            triangles += mesh.mNumFaces;
            aiString file;
            const bool textured = scene->mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS;
            // There is one entry per node reference, so a mesh placed twice appears twice.
            textures.push_back(textured ? file.C_Str() : "");
        }
        for (unsigned c = 0; c < node.mNumChildren; ++c)
            walk(*node.mChildren[c], matrix);
    }

    // The importer is declared before scene because scene's initializer calls it, and the importer
    // owns the scene it returns.
    Assimp::Importer importer;
    const aiScene* scene;
    glm::vec3 low{1e30f}, high{-1e30f};
    std::size_t triangles = 0;
    std::vector<std::string> textures; // "" for none
};

} // namespace assettest
