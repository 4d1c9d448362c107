// Levels change by parity after a win, back to the first after a loss, the player put back and
// the chosen texture filter kept; a target hit leaves with its body.
#include "support/game_world.h"

#include "app/game.h"
#include "app/scores.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "datastructures/mesh.h"
#include "datastructures/tree_node.h"
#include "levels/level.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"
#include "scene/flight.h"
#include "scene/heaven.h"
#include "scene/target.h"
#include "scene/terrain.h"

#include <utility>
#include <vector>

using frosk::GameState;

class LevelChange : public GameWorld {
protected:
    void winLevel()
    {
        frosk::run->state.targetsLeft = 0;
        frosk::decideStatus(frosk::run->state, frosk::run->timeLeft, false);
        frosk::advanceLevel();
    }
};

TEST_F(LevelChange, WinsAlternateTheLayoutsAndALossStartsOver)
{
    GameState& state = frosk::run->state;
    state.score = 300;
    frosk::physics->setPlayerPosition(glm::dvec3(10.0, 5.0, 10.0));
    frosk::run->timeLeft = 5.0;
    winLevel();
    EXPECT_EQ(glm::ivec3(state.level, state.cakesLeft, state.score), glm::ivec3(2, 18, 300));
    EXPECT_EQ(state.status, GameState::inProcess);
    EXPECT_EQ(frosk::run->timeLeft, 120000.0);
    EXPECT_EQ(frosk::physics->playerPosition(), glm::dvec3(0.0, 3.0, 0.0));
    winLevel();
    EXPECT_EQ(glm::ivec2(state.level, state.cakesLeft), glm::ivec2(3, 16));

    frosk::run->timeLeft = -1.0;
    frosk::decideStatus(state, frosk::run->timeLeft, false);
    ASSERT_EQ(state.status, GameState::lost);
    frosk::advanceLevel();
    EXPECT_FALSE(frosk::run) << "a lost game ends the run";
    ASSERT_EQ(frosk::highScoreTable().size(), 1u);
    EXPECT_EQ(glm::ivec2(frosk::highScoreTable()[0].score, frosk::highScoreTable()[0].level), glm::ivec2(300, 3));
    EXPECT_EQ(frosk::physics->playerPosition(), glm::dvec3(0.0, 3.0, 0.0)) << "the landscape of a new game";
}

TEST_F(LevelChange, ACakeThatHitsATargetBurstsAndBothBodiesLeave)
{
    // Target 2 stands still at (3, -1, 12); throw straight at its board.
    frosk::scene::Target* target = frosk::level->targets[1];
    const glm::vec3 board = glm::vec3(target->modelMatrix * glm::vec4(0.0f, 0.75f, 0.0f, 1.0f));
    const glm::vec3 from = board + glm::vec3(0.0f, 0.3f, -4.0f);
    frosk::scene::throwCake(*frosk::physics, *frosk::controller->cakeTemplates[0], from, glm::normalize(board - from),
                            15.0f);
    const std::size_t bodies = frosk::physics->bodyCount();
    for (int i = 0; i < 120 && frosk::level->targets.size() == 10; ++i)
        frame();
    ASSERT_EQ(frosk::level->targets.size(), 9u) << "the target was not hit";
    EXPECT_TRUE(frosk::thrownCakes.empty());
    EXPECT_EQ(frosk::particleSystems.size(), 1u);
    EXPECT_EQ(frosk::physics->bodyCount(), bodies - 2) << "cake and target bodies leave after the step";
    EXPECT_TRUE(frosk::actorsToRemove.empty());
}

// Minification and magnification filter of every texture of a model, as GL holds them.
std::vector<std::pair<GLint, GLint>> filters(const frosk::datastructures::TreeNode& root)
{
    std::vector<std::pair<GLint, GLint>> found;
    std::vector<const frosk::datastructures::TreeNode*> open{&root};
    while (!open.empty()) {
        const frosk::datastructures::TreeNode* node = open.back();
        open.pop_back();
        for (const auto& mesh : node->meshes)
            for (GLuint texture : mesh->textures) {
                GLint min = 0, mag = 0;
                glBindTexture(GL_TEXTURE_2D, texture);
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
                found.emplace_back(min, mag);
            }
        for (const auto& child : node->children)
            open.push_back(child.get());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return found;
}

// Levels share their textures, so a rebuilt level may get fresh textures or
// ones an earlier level left with another filter; either way it shows the one
// the player chose last. Before any choice, levels keep their own filters:
// the terrain smooth, the sky sharp.
TEST_F(LevelChange, ARebuiltLevelShowsTheTextureFilterChosenWithF4OrF5)
{
    using Filter = std::pair<GLint, GLint>;
    const auto expect = [](const Filter& terrain, const Filter& sky) {
        const auto onTerrain = filters(*frosk::level->terrain->model), onSky = filters(*frosk::level->sky->model);
        ASSERT_FALSE(onTerrain.empty() || onSky.empty());
        EXPECT_EQ(onTerrain, std::vector<Filter>(onTerrain.size(), terrain)) << "level " << frosk::run->state.level;
        EXPECT_EQ(onSky, std::vector<Filter>(onSky.size(), sky)) << "level " << frosk::run->state.level;
    };
    // Round from linear between mipmaps: nothing chosen, F4 to nearest
    // sampling, F5 to no mipmaps, F4 back to bilinear, F5 to the nearest mipmap.
    const struct { int key; Filter terrain, sky; } choices[] = {
        {0, {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}, {GL_NEAREST, GL_NEAREST}},
        {GLFW_KEY_F4, {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST}, {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST}},
        {GLFW_KEY_F5, {GL_NEAREST, GL_NEAREST}, {GL_NEAREST, GL_NEAREST}},
        {GLFW_KEY_F4, {GL_LINEAR, GL_LINEAR}, {GL_LINEAR, GL_LINEAR}},
        {GLFW_KEY_F5, {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR}, {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR}}};
    expect(choices[0].terrain, choices[0].sky);
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.key);
        if (choice.key != 0) {
            input.tap(choice.key);
            frame();
        }
        // Into each layout once.
        for (int change = 0; change < 2; ++change) {
            winLevel();
            expect(choice.terrain, choice.sky);
        }
    }
    EXPECT_EQ(testsupport::glErrors(), "");
}
