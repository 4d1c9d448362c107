// The physics reports turned into game events, in the running game: a cake
// that comes to rest bursts with its own sound, and a cake whose bounds met a
// target's bursts with the next hit.
#include "support/game_world.h"

#include "app/game.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "physicsengine/physics.h"
#include "physicsengine/px_callback.h"
#include "scene/cake.h"
#include "scene/flight.h"

#include <AL/al.h>

using namespace frosk::physicsengine;
using frosk::thrownCakes;
using frosk::touchedCakeIds;
using frosk::scene::Cake;

namespace {

bool playing(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace

class Reports : public GameWorld {
protected:
    // A cake let go at `at` without a push, as the controller throws.
    Cake* dropAt(const glm::vec3& at)
    {
        return frosk::scene::throwCake(*frosk::physics, *frosk::controller->cakeTemplates[2], at,
                                       glm::vec3(0.0f, 0.0f, 1.0f), 0.0f);
    }
};

TEST_F(Reports, ACakeAtRestBurstsWithTheRestSoundAndOneWhoseBoundsMetATargetWithTheNextHit)
{
    addGround(-2.0f);
    settle();
    const std::size_t bodies = frosk::physics->bodyCount();
    dropAt({3.0f, -1.0f, 4.0f});
    for (int count = 0; count < 300 && !thrownCakes.empty(); ++count)
        frame();
    EXPECT_TRUE(thrownCakes.empty());
    EXPECT_EQ(frosk::particleSystems.size(), 1u);
    EXPECT_TRUE(playing(frosk::gameRules->sound.sources[frosk::GameRules::restSlot]));
    EXPECT_FALSE(playing(frosk::gameRules->sound.sources[frosk::GameRules::hitSlot]));
    EXPECT_EQ(frosk::physics->bodyCount(), bodies) << "its body is gone after the step";
    EXPECT_EQ(frosk::run->state.score, 0);

    // The id of the brushing cake was recorded although its body is not part
    // of the report that comes.
    Body* hitting = dropAt({0.0f, 20.0f, 0.0f})->actor;
    Cake* brushing = dropAt({6.0f, 20.0f, 0.0f});
    Body* brushingBody = brushing->actor;
    frame();
    touchedCakeIds.push_back(static_cast<std::uint32_t>(brushing->id));
    frosk::eventCallback->onContact(hitting, hitting);
    EXPECT_TRUE(thrownCakes.empty()) << "both cakes burst";
    EXPECT_TRUE(playing(frosk::gameRules->sound.sources[frosk::GameRules::hitSlot]));
    EXPECT_TRUE(touchedCakeIds.empty());
    EXPECT_EQ(frosk::physics->cakeOf(brushingBody), nullptr) << "its body stands for no cake any more";
}
