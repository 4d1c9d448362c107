// The generated models drawn by the game's loader and programs into build/screenshots/: each model alone, the sky
// from inside, each level with its targets, snowmen and held cake from above and from the player's start.

#include "assetgen.h"
#include "model_scene.h"

#include "datastructures/mesh.h"
#include "datastructures/tree_node.h"
#include "effects/render_pass.h"
#include "effects/shadow_mapping.h"
#include "effects/toon_shading.h"
#include "modelLoader/model_loader.h"
#include "shader/shader.h"
#include "support/gl_context.h"
#include "support/offscreen.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <map>

namespace {

using frosk::datastructures::Mesh;
using frosk::datastructures::TreeNode;
using glm::mat4;
using glm::vec3;

constexpr int width = 480, height = 360;
const glm::vec4 background(0.62f, 0.66f, 0.72f, 1.0f);

template <typename Visit>
void forEachMesh(const TreeNode& node, const Visit& visit)
{
    for (const std::unique_ptr<Mesh>& mesh : node.meshes)
        visit(*mesh);
    for (const std::unique_ptr<TreeNode>& child : node.children)
        forEachMesh(*child, visit);
}

// The share of pixels the models covered.
double covered(const std::vector<unsigned char>& rgba)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        count += glm::length(vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f - vec3(background)) > 0.02f;
    return static_cast<double>(count) / (rgba.size() / 4);
}

class GameLook : public testsupport::GlTest {
protected:
    struct Item {
        TreeNode* model;
        mat4 pose;
    };

    void SetUp() override
    {
        GlTest::SetUp();
        for (const char* name : {"sm_shader_pass1", "sm_material_shader_pass2", "toon_silhouette", "toon_material_shader",
                                 "toon_texture_shader", "heaven"})
            programs[name] = std::make_unique<frosk::Shader>(std::string("Shader/") + name + ".vert",
                                                             std::string("Shader/") + name + ".frag");
        shadowMapping = std::make_unique<frosk::effects::ShadowMapping>(programs["sm_shader_pass1"].get(), width, height);
        toonShading = std::make_unique<frosk::effects::ToonShading>(programs["toon_silhouette"].get(), width, height);
        loader = std::make_unique<frosk::modelLoader::ModelLoader>(shadowMapping.get(), toonShading.get());
        target = std::make_unique<testsupport::OffscreenTarget>(width, height);
    }

    // Textured models with the toon texture program, the others with the toon
    // material program; the target shadowed as the game draws it.
    TreeNode* load(const std::string& name)
    {
        auto& model = models[name];
        if (!model) {
            const bool textured = !assettest::ModelRead("Models/" + name + ".dae").textures.at(0).empty();
            const char* program = name == "target6" ? "sm_material_shader_pass2"
                                  : textured        ? "toon_texture_shader"
                                                    : "toon_material_shader";
            model = loader->loadModel(programs[program]->programHandle, "Models/" + name + ".dae");
            if (name == "target6")
                targetModel = model.get();
        }
        return model.get();
    }

    // Draws as the game's frame does, from `eye` towards `centre`: the shadow
    // pass, the outlines and the shading, the sky if asked for, and the held
    // items over everything.
    std::vector<unsigned char> draw(const vec3& eye, const vec3& centre, const std::vector<Item>& items,
                                    bool sky = false, const std::vector<Item>& held = {}, float reach = 0.0f)
    {
        frosk::Camera camera = frosk::Camera::looking(glm::lookAt(eye, centre, vec3(0, 1, 0)), eye, width, height);
        if (reach > 0.0f) // a view to fit a model of any size
            camera.projection = glm::perspective(glm::radians(60.0f), float(width) / height, reach / 60.0f, reach);
        shadowMapping->camera = camera;
        toonShading->camera = camera;
        for (auto& [name, program] : programs) {
            glUseProgram(program->programHandle);
            glUniform3f(glGetUniformLocation(program->programHandle, "cameraPosition"), eye.x, eye.y, eye.z);
        }
        {
            frosk::effects::PassScope pass(width, height);
            shadowMapping->startPass1(pass);
            for (const Item& item : items)
                item.model->drawDepth(item.pose * item.model->transform);
        }
        target->bind();
        target->clear(sky ? glm::vec4(0, 0, 0, 1) : background);
        glEnable(GL_DEPTH_TEST);
        const auto shade = [&](const Item& item) {
            item.model->drawSilhouette(item.pose * item.model->transform);
            if (item.model == targetModel)
                item.model->drawShadowed(item.pose * item.model->transform);
            else
                item.model->drawToon(item.pose * item.model->transform);
        };
        for (const Item& item : items)
            shade(item);
        if (sky) {
            const GLuint heaven = programs["heaven"]->programHandle;
            glUseProgram(heaven);
            glUniformMatrix4fv(glGetUniformLocation(heaven, "projectionMatrix"), 1, GL_FALSE, glm::value_ptr(camera.projection));
            glUniformMatrix4fv(glGetUniformLocation(heaven, "viewMatrix"), 1, GL_FALSE, glm::value_ptr(camera.view));
            if (cullSky)
                glEnable(GL_CULL_FACE);
            skyModel->draw(skyModel->transform);
            glDisable(GL_CULL_FACE);
        }
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const Item& item : held)
            shade(item);
        glDisable(GL_DEPTH_TEST);
        EXPECT_EQ(testsupport::glErrors(), "");
        return target->readRgba();
    }

    std::map<std::string, std::unique_ptr<frosk::Shader>> programs;
    std::unique_ptr<frosk::effects::ShadowMapping> shadowMapping;
    std::unique_ptr<frosk::effects::ToonShading> toonShading;
    std::unique_ptr<frosk::modelLoader::ModelLoader> loader;
    std::map<std::string, std::unique_ptr<TreeNode>> models;
    std::unique_ptr<TreeNode> skyModel;
    std::unique_ptr<testsupport::OffscreenTarget> target;
    TreeNode* targetModel = nullptr;
    bool cullSky = false;
};

} // namespace

// A three-quarter view from the front (+x) that fits the model's bounds; the
// collision models too, to compare them with what they stand for.
TEST_F(GameLook, EachModelAlone)
{
    for (const char* name : {"cakeTex_1", "cakeTex_2", "cakeTex_3", "cakeTex_4", "cakeTex_3_small", "handTex_46",
                             "snowman_animation", "target6", "level1_boundingbox3", "level2_boundingbox",
                             "snowman_boundingbox2", "snowman_boundingbox_woman", "snowman_boundingbox_child", "target5"}) {
        SCOPED_TRACE(name);
        const assettest::ModelRead read("Models/" + std::string(name) + ".dae");
        const vec3 centre = (read.low + read.high) * 0.5f;
        const float distance = glm::length(read.high - read.low) * 0.5f / std::sin(glm::radians(25.0f));
        const vec3 eye = centre + glm::normalize(vec3(1.0f, 0.55f, 0.75f)) * distance;
        const auto rgba = draw(eye, centre, {{load(name), mat4(1.0f)}}, false, {}, 3.0f * distance);
        target->savePng(std::string("asset_") + name);
        EXPECT_GT(covered(rgba), 0.03);
    }
}

// The dome must surround the camera facing inwards: with back faces culled
// it still fills the view.
TEST_F(GameLook, SkyFromInside)
{
    frosk::modelLoader::ModelLoader plainLoader(nullptr, nullptr);
    skyModel = plainLoader.loadModel(programs["heaven"]->programHandle, "Models/heaven.dae");
    cullSky = true;
    const auto rgba = draw(vec3(0.0f), vec3(1, 0.25f, 0.2f), {}, true);
    target->savePng("asset_heaven");
    std::size_t black = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        black += rgba[i] + rgba[i + 1] + rgba[i + 2] == 0;
    EXPECT_LT(black, rgba.size() / 4 / 100);
}

class LevelLook : public GameLook, public ::testing::WithParamInterface<int> {};

// From high above, and from the player's start looking a little to the side
// of +z with the hand and the held cake, the sky behind it all.
TEST_P(LevelLook, WithTargetsSnowmenSkyAndTheHeldCake)
{
    const int level = GetParam();
    const char* terrains[] = {"", "level1_big_trees", "level2_trees", "Terrain_3"};
    frosk::modelLoader::ModelLoader plainLoader(nullptr, nullptr);
    skyModel = plainLoader.loadModel(programs["heaven"]->programHandle, "Models/heaven.dae");
    std::vector<Item> items{{load(terrains[level]), glm::translate(mat4(1.0f), vec3(0, -2, 0))}};
    for (const assetgen::TargetPlacement& t : assetgen::levelTargets(level))
        items.push_back({load("target6"), assetgen::targetMatrix(t, 0.0f)});
    if (level == 2) {
        const float scales[3] = {1.0f, 0.5f, 0.9f}, angles[3] = {125, 140, 100};
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 s = assetgen::snowmanSpots()[k];
            items.push_back({load("snowman_animation"), glm::translate(mat4(1.0f), vec3(s.x, -1.95f, s.y)) *
                                                            glm::rotate(mat4(1.0f), glm::radians(angles[k]), vec3(0, 1, 0)) *
                                                            glm::scale(mat4(1.0f), vec3(scales[k]))});
        }
    }
    EXPECT_GT(covered(draw({-60, 70, -75}, {0, -2, 0}, items)), 0.3);
    target->savePng(std::string("asset_") + terrains[level] + "_overview");

    // The hand follows the camera's position and yaw, as the controller sets it.
    const vec3 eye(0.0f, 0.72f, 0.0f), direction = glm::normalize(vec3(level == 1 ? -0.25f : 0.1f, -0.05f, 1.0f));
    const mat4 handPose = glm::rotate(glm::translate(mat4(1.0f), eye), std::atan2(direction.x, direction.z), vec3(0, 1, 0));
    const std::vector<Item> held{{load("handTex_46"), handPose}, {load("cakeTex_3_small"), handPose}};
    const auto rgba = draw(eye, eye + direction, items, true, held);
    target->savePng("asset_game_look_level" + std::to_string(level));
    // Nothing is left black: the sky fills every pixel the scenery leaves.
    std::size_t black = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        black += rgba[i] + rgba[i + 1] + rgba[i + 2] < 30;
    EXPECT_LT(black, rgba.size() / 4 / 10) << "more than outlines are black";

    // The generated textures are opaque, so the outlines leave out their white
    // front faces; drawn as well, the toon draws would cover every one of them.
    for (auto& [name, model] : models)
        forEachMesh(*model, [](Mesh& mesh) {
            EXPECT_FALSE(mesh.cutOutTexels);
            mesh.cutOutTexels = true;
        });
    EXPECT_EQ(testsupport::differingBytes(draw(eye, eye + direction, items, true, held), rgba), 0u)
        << "the white of the outlines shows";
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelLook, ::testing::Values(1, 2, 3));
