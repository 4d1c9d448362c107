// The test scenes built as Assimp scenes and written with its exporters.
#include "collada_scene.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <filesystem>
#include <iostream>
#include <memory>

namespace testscene {

// Triangles 0-1-2 and 0-2-3 wind counter-clockwise seen from +z. Normals, colours and uvs go one
// per corner in the order of the positions, so corner (1, 1) gets uv (1, 1).
Mesh quad(const glm::vec3& colour)
{
    Mesh mesh = triangles({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    mesh.normals.assign(4, {0, 0, 1});
    mesh.colours.assign(4, colour);
    mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return mesh;
}

// Indices go three at a time and one or two left over are dropped, so seven give two faces. They
// are not checked against the positions, so a face can point past the vertices.
Mesh triangles(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices)
{
    Mesh mesh;
    mesh.positions = positions;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        mesh.faces.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return mesh;
}

Mesh grid(float size, int cells, float y)
{
    Mesh mesh;
    // Positions run along x within a row and rows along z. For size 2 and 2 cells the step is 1,
    // and the nine corners take x and z from -1, 0 and 1.
    const float cell = size / cells;
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
            mesh.positions.emplace_back(-0.5f * size + column * cell, y, -0.5f * size + row * cell);
    const unsigned stride = cells + 1;
    // Each a is a cell's first corner: the bound stops before the last row and the modulo skips
    // the last column. With 2 cells, stride 3 and 9 positions, a runs 0 to 4 and skips 2, giving
    // four cells and eight triangles whose winding makes their normals point along +y.
    for (unsigned a = 0; a + stride + 1 < mesh.positions.size(); ++a)
        if ((a + 1) % stride != 0)
            mesh.faces.insert(mesh.faces.end(), {{a, a + stride, a + 1}, {a + 1, a + stride, a + stride + 1}});
    return mesh;
}

Mesh box(const glm::vec3& l, const glm::vec3& h)
{
    // Corners 0 to 3 are the low-z side and 4 to 7 the high-z side; the 36 indices make two
    // triangles for each of the six sides.
    return triangles({{l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z},
                      {l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}},
                     {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                      3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
}

std::vector<unsigned> Mesh::triangleIndices() const
{
    // Only three-corner faces count, so a mesh of one triangle and one line gives three indices.
    std::vector<unsigned> out;
    for (const std::vector<unsigned>& face : faces)
        if (face.size() == 3)
            out.insert(out.end(), face.begin(), face.end());
    return out;
}

Scene flat(std::vector<Mesh> meshes)
{
    Scene scene;
    for (unsigned i = 0; i < meshes.size(); ++i)
        scene.root.meshes.push_back(i);
    scene.meshes = std::move(meshes);
    return scene;
}

namespace {

// A new[] array of `count` values made from `values` (null when there are none).
template <typename Out, typename In, typename Make>
Out* arrayOf(const std::vector<In>& values, const Make& make)
{
    // An empty vector gives a null array, which Assimp reads as a channel the mesh lacks.
    if (values.empty())
        return nullptr;
    Out* out = new Out[values.size()];
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = make(values[i]);
    return out;
}

aiVector3D toAi(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

aiNode* buildNode(const Node& node)
{
    auto* out = new aiNode(node.name);
    // glm indexes [column][row] and aiMatrix4x4 indexes [row][column], so the copy transposes, and
    // a translation in glm's last column lands in a4, b4 and c4.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out->mTransformation[row][column] = node.transform[column][row];
    out->mNumMeshes = static_cast<unsigned>(node.meshes.size());
    out->mMeshes = arrayOf<unsigned>(node.meshes, [](unsigned m) { return m; });
    std::vector<aiNode*> children;
    for (const Node& child : node.children)
        children.push_back(buildNode(child));
    if (!children.empty())
        out->addChildren(static_cast<unsigned>(children.size()), children.data());
    return out;
}

aiMesh* buildMesh(const Mesh& mesh)
{
    auto* out = new aiMesh;
    out->mMaterialIndex = mesh.material;
    out->mNumVertices = static_cast<unsigned>(mesh.positions.size());
    out->mVertices = arrayOf<aiVector3D>(mesh.positions, toAi);
    out->mNormals = arrayOf<aiVector3D>(mesh.normals, toAi);
    out->mColors[0] = arrayOf<aiColor4D>(mesh.colours, [](const glm::vec3& c) { return aiColor4D(c.r, c.g, c.b, 1.0f); });
    out->mTextureCoords[0] = arrayOf<aiVector3D>(mesh.uvs, [](const glm::vec2& uv) { return aiVector3D(uv.x, uv.y, 0.0f); });
    out->mNumUVComponents[0] = mesh.uvs.empty() ? 0 : 2;
    out->mNumFaces = static_cast<unsigned>(mesh.faces.size());
    out->mFaces = new aiFace[mesh.faces.size()];
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const std::vector<unsigned>& face = mesh.faces[f];
        out->mFaces[f].mNumIndices = static_cast<unsigned>(face.size());
        out->mFaces[f].mIndices = arrayOf<unsigned>(face, [](unsigned i) { return i; });
        // Every face size met is ORed in, so a mesh with a triangle and a line is TRIANGLE | LINE.
        out->mPrimitiveTypes |= face.size() == 1   ? aiPrimitiveType_POINT
                                : face.size() == 2 ? aiPrimitiveType_LINE
                                : face.size() == 3 ? aiPrimitiveType_TRIANGLE
                                                   : aiPrimitiveType_POLYGON;
    }
    return out;
}

aiMaterial* buildMaterial(const Material& material)
{
    auto* out = new aiMaterial;
    const aiColor4D diffuse(material.diffuse.r, material.diffuse.g, material.diffuse.b, 1.0f);
    // With hasDiffuse false no diffuse key is written at all; texture i goes to diffuse slot i.
    if (material.hasDiffuse)
        out->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    for (std::size_t i = 0; i < material.textures.size(); ++i) {
        const aiString file(material.textures[i]);
        out->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(static_cast<int>(i)));
    }
    return out;
}

} // namespace

bool write(const Scene& scene, const std::string& path)
{
    auto out = std::make_unique<aiScene>();
    out->mRootNode = buildNode(scene.root);
    out->mNumMaterials = static_cast<unsigned>(scene.materials.size());
    out->mMaterials = arrayOf<aiMaterial*>(scene.materials, buildMaterial);
    out->mNumMeshes = static_cast<unsigned>(scene.meshes.size());
    out->mMeshes = arrayOf<aiMesh*>(scene.meshes, buildMesh);
    const std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // Only the exact extension ".assbin" picks the binary dump; any other path is written as
    // COLLADA.
    const bool binary = file.extension() == ".assbin";
    Assimp::Exporter exporter;
    if (exporter.Export(out.get(), binary ? "assbin" : "collada", path) != AI_SUCCESS) {
        std::cout << "export of " << path << " failed: " << exporter.GetErrorString() << std::endl;
        return false;
    }
    return true;
}

} // namespace testscene
