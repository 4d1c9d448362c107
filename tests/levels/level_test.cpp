// Levels built from their tables: targets and snowmen moving and swaying with their
// bodies, the music's sources, a layout of its own gone with its bodies.
#include "support/game_world.h"

#include "app/game.h"
#include "common/globals.h"
#include "datastructures/tree_node.h"
#include "levels/layouts.h"
#include "levels/level1.h"
#include "levels/level2.h"
#include "physicsengine/physics.h"
#include "scene/snowman.h"
#include "scene/target.h"
#include "sound/sound.h"

#include <AL/al.h>
#include <glm/ext/matrix_relational.hpp>

#include <unistd.h>

using frosk::levels::Level;
using frosk::levels::Level1;
using frosk::levels::Level2;
using frosk::scene::Target;

namespace {

bool near(const glm::mat4& a, const glm::mat4& b, float tolerance)
{
    return glm::all(glm::equal(a, b, tolerance));
}

// The plain landscape without collision, one standing and one moving target,
// the man alone.
const frosk::levels::Layout meadow{
    3,
    {{{4.0f, -2.0f, 10.0f}, 90.0f, {0, 0, 0}, 0.0f, 0.0f}, {{-4.0f, -2.0f, 10.0f}, 45.0f, {0, 0, 1}, 2.0f, 3.0f}},
    {{frosk::levels::snowmanMan, {0.0f, -1.95f, 7.0f}, 180.0f, 1.0f}},
    3,
    false,
};

} // namespace

// GL errors are checked after every test, by GlTest.
class Levels : public GameWorld {
protected:
    template <typename L, typename... Layout>
    L& replaceLevel(const Layout&... layout)
    {
        delete frosk::level;
        auto* next = new L(frosk::levelResources(), layout...);
        frosk::level = next;
        return *next;
    }
    static void dropLevel()
    {
        delete frosk::level;
        frosk::level = nullptr;
    }

    static void expectBodiesInStep(const Level& level)
    {
        EXPECT_EQ(std::count(level.targets.begin(), level.targets.end(), level.targetTemplate.get()), 0);
        for (Target* target : level.targets) {
            ASSERT_NE(target->body, nullptr);
            EXPECT_EQ(frosk::physics->targetOf(target->body), target);
            EXPECT_EQ(frosk::physics->groupOf(target->body), 20u);
            EXPECT_TRUE(near(frosk::physics->pose(target->body), target->modelMatrix, 1e-4f));
        }
    }
};

TEST_F(Levels, TargetsMoveTheirDistanceAndBackWithTheirBodies)
{
    // Where the tables put them is what the key frames show.
    ASSERT_EQ(frosk::level->targets.size(), 10u);
    expectBodiesInStep(*frosk::level);
    // Row 5: speed 3 over 8 units along its own x, turned by -180 degrees, so
    // it first moves towards -x in the world.
    Target* target = frosk::level->targets[4];
    const glm::vec3 start(target->modelMatrix[3]);
    target->update(0.11);
    EXPECT_EQ(glm::vec3(target->modelMatrix[3]), start) << "frames over 0.1 s are skipped";
    int frames = 0;
    for (; target->travelled < 8.0f && frames < 100; ++frames) {
        target->update(frames == 0 ? 0.1 : 0.05);
        EXPECT_TRUE(near(frosk::physics->pose(target->body), target->modelMatrix, 1e-4f)) << frames;
    }
    EXPECT_EQ(frames, 53) << "0.3, then 0.15 a frame until 8 is reached";
    const glm::vec3 far(target->modelMatrix[3]);
    EXPECT_NEAR(far.x, start.x - 8.1f, 1e-3f);
    EXPECT_NEAR(far.z, start.z, 1e-4f);
    // The frame after the sweep only turns the target round.
    target->update(0.05);
    EXPECT_EQ(target->travelled, 0.0f);
    EXPECT_EQ(glm::vec3(target->modelMatrix[3]), far);
    for (int i = 0; i < 54; ++i)
        target->update(0.05);
    EXPECT_NEAR(target->modelMatrix[3].x, start.x, 1e-3f);
}

TEST_F(Levels, SnowmenShareAModelSkipLongFramesAndSwayByWholeDegrees)
{
    auto& winter = replaceLevel<Level2>();
    frosk::scene::Snowman& man = *winter.man;
    frosk::scene::Snowman& child = *winter.child;
    // One model for the family, the child's body unscaled (its size and the
    // arms' swing are what the key frame of level 2 shows).
    EXPECT_EQ(child.model, man.model);
    EXPECT_EQ(winter.woman->model, man.model);
    ASSERT_NE(child.body, nullptr);
    const glm::mat4 childPose = frosk::physics->pose(child.body);
    EXPECT_NEAR(glm::length(glm::vec3(childPose[0])), 1.0f, 1e-4f);
    EXPECT_NEAR(childPose[3].x, 0.6f, 1e-4f);

    // Too long a frame changes nothing at all.
    glm::mat4& arm = man.model->children[0]->children[0]->transform;
    const glm::mat4 armBefore = arm, manBefore = man.modelMatrix, childBefore = child.modelMatrix;
    man.update(0.2);
    child.updateSway(0.2);
    EXPECT_TRUE(arm == armBefore && man.modelMatrix == manBefore && child.modelMatrix == childBefore);

    // A sway step of 1.5 degrees counts 2 a frame while negative, 1 while
    // positive; below one degree a counter of 0 stays while the child turns.
    child.swayAngle = -30;
    child.swayDirection = 1;
    std::vector<int> seen;
    for (int i = 0; i < 18; ++i) {
        child.updateSway(1.5 / 90.0);
        seen.push_back(child.swayAngle);
    }
    EXPECT_EQ(seen, (std::vector<int>{-28, -26, -24, -22, -20, -18, -16, -14, -12, -10, -8, -6, -4, -2, 0, 1, 2, 3}));
    child.swayAngle = 0;
    const glm::mat4 before = child.modelMatrix;
    child.updateSway(0.005);
    EXPECT_EQ(child.swayAngle, 0);
    EXPECT_NE(child.modelMatrix, before);
}

// Its bodies come and go with it. (Its GL objects, and the game's own layouts
// at each level change, are counted by the autoplay runs' leak checks; a hit
// target leaving is the level change tests'.)
TEST_F(Levels, ALayoutOfItsOwnBuildsItsBodiesAndGoesWithoutATrace)
{
    dropLevel();
    const std::size_t bodies = frosk::physics->bodyCount();
    replaceLevel<Level>(meadow);
    EXPECT_EQ(frosk::physics->bodyCount(), bodies + 3) << "two targets and the man, no terrain bodies";
    expectBodiesInStep(*frosk::level);
    dropLevel();
    EXPECT_EQ(frosk::physics->bodyCount(), bodies);
}

// Level 1's music loops until its level goes; level 2's jingle waits for play
// and plays once.
TEST_F(Levels, MusicStopsWithItsLevelAndTheJingleEndsByItself)
{
    const auto value = [](ALuint source, ALenum what) {
        ALint value = -1;
        alGetSourcei(source, what, &value);
        return value;
    };
    const ALuint music = frosk::level->sound->sources[0];
    EXPECT_EQ(value(music, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(value(music, AL_SOURCE_STATE), AL_PLAYING);
    usleep(800000);
    dropLevel();
    EXPECT_FALSE(alIsSource(music)) << "the music's source goes with the level";
    frosk::levels::Level& second = replaceLevel<Level2>();
    const ALuint jingle = second.sound->sources[4];
    EXPECT_EQ(value(jingle, AL_SOURCE_STATE), AL_INITIAL) << "silent until play reaches the level";
    second.startMusic();
    EXPECT_EQ(value(jingle, AL_LOOPING), AL_FALSE);
    for (int i = 0; i < 100 && value(jingle, AL_SOURCE_STATE) == AL_PLAYING; ++i)
        usleep(100000);
    EXPECT_EQ(value(jingle, AL_SOURCE_STATE), AL_STOPPED) << "the jingle ends by itself";
}
