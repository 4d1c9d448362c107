#pragma once

// Small model files for the tests: a scene put together in code and written
// with Assimp's own exporters, as the asset generator writes the game's.

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace testscene {

struct Material {
    glm::vec3 diffuse{1.0f};
    bool hasDiffuse = true;
    std::vector<std::string> textures;
};

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals; // empty: none in the file
    std::vector<glm::vec3> colours; // empty: none in the file
    std::vector<glm::vec2> uvs;     // empty: none in the file
    std::vector<std::vector<unsigned>> faces;
    unsigned material = 0;

    // The corners of the triangles, three a face (for cooking collision shapes).
    std::vector<unsigned> triangleIndices() const;
};

struct Node {
    std::string name = "node";
    glm::mat4 transform{1.0f};
    std::vector<unsigned> meshes;
    std::vector<Node> children;
};

struct Scene {
    std::vector<Material> materials{Material{}};
    std::vector<Mesh> meshes;
    Node root;
};

// A unit quad in the x-y plane facing +z, (0, 0) to (1, 1), uv from its corners.
Mesh quad(const glm::vec3& colour);
// Bare triangles (no normals, colours or uvs), as collision models are.
Mesh triangles(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices);
// A flat square of size x size centred on the origin at height y, cells x
// cells pairs of triangles facing up.
Mesh grid(float size, int cells, float y = 0.0f);
// An axis-aligned box between two corners, triangles facing outwards.
Mesh box(const glm::vec3& low, const glm::vec3& high);

// Writes the scene as COLLADA, or for a path ending in ".assbin" in Assimp's
// binary dump, which keeps a broken scene as broken as it was built (the
// COLLADA reader already refuses indices past the vertices). Folders are
// made. Returns false, and prints why, when Assimp refuses.
bool write(const Scene& scene, const std::string& path);
// A scene of one root holding every mesh.
Scene flat(std::vector<Mesh> meshes);

} // namespace testscene
