// The held cake's wind-up, hiding and reload (long frames included), and the
// thrown copies that share their template's model and leave it to the template.
#include "support/game_world.h"

#include "common/globals.h"
#include "controls/controller.h"
#include "datastructures/tree_node.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"

using frosk::scene::Cake;

class CakeRoles : public GameWorld {};

TEST_F(CakeRoles, HeldCakeSinksHidesAndReloads)
{
    Cake* held = frosk::cake;
    EXPECT_TRUE(held->ready && held->visible);
    const double dt = 1.0 / 60.0;
    held->startWindUp(2.0f, 3.5f);
    held->update(dt);
    held->update(dt);
    // Released during the wind-up: it keeps sinking, then reloads.
    held->release();
    EXPECT_FALSE(held->ready) << "not ready from the release on";
    int frames = 2;
    for (; !held->lowered; ++frames) {
        held->update(dt);
        EXPECT_LE(held->offset.y, 0.0f);
    }
    EXPECT_EQ(frames, 36);
    EXPECT_FALSE(held->visible);
    int reloading = 0;
    for (; !held->ready && reloading < 200; ++reloading)
        held->update(dt);
    EXPECT_NEAR(reloading / 60.0, 2.0 / (3.5 * 0.4), 0.05);
    EXPECT_TRUE(held->visible);
    EXPECT_EQ(held->offset, glm::vec3(0.0f));
}

TEST_F(CakeRoles, LongFramesFreezeTheWindUpButNotTheReload)
{
    Cake* held = frosk::cake;
    held->startWindUp(2.0f, 3.5f);
    held->update(0.15);
    EXPECT_EQ(held->offset, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(held->progress, 0.0f);
    while (!held->lowered)
        held->update(0.1);
    held->release();
    held->update(0.5);
    EXPECT_FLOAT_EQ(held->progress, 3.5f * 0.5f * 0.4f);
}

TEST_F(CakeRoles, ThrownCopiesShareTheTemplateModelAndLeaveItToTheTemplate)
{
    frosk::physicsengine::Physics world;
    Cake* cakeTemplate = frosk::controller->cakeTemplates[1];
    ASSERT_EQ(cakeTemplate->kind, 2);
    EXPECT_TRUE(cakeTemplate->ownsModel);
    frosk::physicsengine::Body* body = world.throwCake({0, 5, 0}, {3, 0, 0}, 41);
    auto thrown = std::make_unique<Cake>(cakeTemplate, &world, body, glm::vec3(1, 0, 0), 3.0f);
    EXPECT_EQ(thrown->id, 41) << "the id of its own body";
    EXPECT_EQ(thrown->model, cakeTemplate->model);
    EXPECT_FALSE(thrown->ownsModel);
    EXPECT_EQ(thrown->kind, 2);
    // The copy goes first and leaves the model to its template, which can still draw it.
    frosk::datastructures::TreeNode* model = cakeTemplate->model.get();
    thrown.reset();
    EXPECT_EQ(cakeTemplate->model.get(), model);
    cakeTemplate->drawToon();
    EXPECT_EQ(testsupport::glErrors(), "");
}
