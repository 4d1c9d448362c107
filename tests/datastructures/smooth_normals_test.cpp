// Smooth normals: the unit mean of the normals at one position, found in
// linear time, equal to the last bit to the rule taken vertex by vertex.
#include "datastructures/vertex.h"
#include "quadratic_smooth_normals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using frosk::datastructures::Vertex;

namespace {

const float notANumber = std::numeric_limits<float>::quiet_NaN();

Vertex at(const glm::vec3& position, const glm::vec3& normal)
{
    return {position, normal, {}, {}, {}};
}

} // namespace

// Random meshes whose positions come from a handful of values, so that many
// vertices share positions, with the two zeros, NaNs, infinities and normals
// that cancel mixed in; and a grid with four vertices at every inner corner.
TEST(SmoothNormals, EqualToTheVertexByVertexRuleBitForBit)
{
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, std::nextafter(0.5f, 1.0f), 1e-38f, 3.0e38f,
                            std::numeric_limits<float>::infinity(), notANumber};
    std::mt19937 random(20261207);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (int round = 0; round <= 200; ++round) {
        std::uniform_int_distribution<int> pick(0, 1 + round % 9);
        std::vector<Vertex> vertices(static_cast<std::size_t>(1 + random() % 400));
        const glm::vec3 normals[] = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
        for (Vertex& v : vertices) {
            const unsigned kind = random() % 4;
            v = at({values[pick(random)], values[pick(random)], values[pick(random)]},
                   kind < 3 ? normals[kind] : glm::vec3(component(random), component(random), component(random)));
        }
        if (round == 200) {
            vertices.clear();
            for (int cell = 0; cell < 900; ++cell) {
                const glm::vec3 n = glm::normalize(glm::vec3(component(random) * 0.3f, 1.0f, component(random) * 0.3f));
                for (int corner = 0; corner < 4; ++corner)
                    vertices.push_back(at({0.1f * (cell % 30 + corner % 2), 0.0f, 0.1f * (cell / 30 + corner / 2)}, n));
            }
        }
        std::vector<Vertex> expected = vertices;
        testsupport::quadraticSmoothNormals(expected);
        frosk::datastructures::computeSmoothNormals(vertices);
        ASSERT_EQ(std::memcmp(vertices.data(), expected.data(), vertices.size() * sizeof(Vertex)), 0) << "round " << round;
    }
}

// The rule itself, case by case (the reference above states it the same way).
TEST(SmoothNormals, MeanAtEqualPositionsElseTheVertexsOwnNormal)
{
    const glm::vec3 p(0.25f, 1.0f, -2.0f), nextBit(std::nextafter(p.x, 1.0f), p.y, p.z), up(0, 1, 0);
    const glm::vec3 xy = glm::normalize(glm::vec3(1, 1, 0)), xz = glm::normalize(glm::vec3(1, 0, 1));
    const struct {
        const char* what;
        std::vector<Vertex> vertices;
        std::vector<glm::vec3> smooth;
    } cases[] = {
        {"shared position, neighbour in the last bit", {at(p, {1, 0, 0}), at(p, {0, 1, 0}), at(nextBit, {0, 0, 1})}, {xy, xy, {0, 0, 1}}},
        {"-0 is 0", {at({0.0f, 1.0f, 0.0f}, {1, 0, 0}), at({-0.0f, 1.0f, -0.0f}, {0, 0, 1})}, {xz, xz}},
        {"NaN matches nothing", {at({notANumber, 0, 0}, {0, 2, 0}), at({notANumber, 0, 0}, {2, 0, 0})}, {{0, 1, 0}, {1, 0, 0}}},
        {"normals that cancel, a lone zero", {at({1, 0, 1}, up), at({1, 0, 1}, -up), at({5, 5, 5}, {})}, {up, -up, {}}},
        {"no vertex", {}, {}}};
    for (auto c : cases) {
        frosk::datastructures::computeSmoothNormals(c.vertices);
        for (std::size_t i = 0; i < c.smooth.size(); ++i)
            EXPECT_EQ(c.vertices[i].smoothNormal, c.smooth[i]) << c.what << ", vertex " << i;
    }
}
