// GL timer queries around the passes of the game's own drawn frames: every
// pass timed, in order, the newest frame whole, and nothing while off.
#include "support/game_world.h"

#include "app/game.h"
#include "app/pass_timings.h"
#include "common/globals.h"
#include "controls/controller.h"

using PassTimings = GameWorld;

TEST_F(PassTimings, EachPassOfADrawnFrameIsTimedInOrderWhileOn)
{
    const auto names = [] {
        std::vector<std::string> list;
        for (const frosk::PassTiming& timing : frosk::lastPassTimings())
            list.push_back(timing.name);
        return list;
    };
    std::vector<std::string> passes = {"shadow", "glow", "blur", "scene", "composite", "overlay"};
    frame(1.0 / 60.0, true);
    EXPECT_TRUE(frosk::lastPassTimings().empty()) << "off";
    frosk::enablePassTimings(true);
    EXPECT_TRUE(frosk::lastPassTimings().empty()) << "no frame yet";
    frame(1.0 / 60.0, true);
    EXPECT_EQ(names(), passes);
    for (const frosk::PassTiming& timing : frosk::lastPassTimings()) {
        EXPECT_GT(timing.milliseconds, 0.0) << timing.name;
        EXPECT_LT(timing.milliseconds, 10000.0) << timing.name;
    }

    // Many frames in a row, read only now and then: the newest one comes back
    // whole, not a mixture of several; read again with no new frame, the same.
    for (int i = 0; i < 7; ++i)
        frame(1.0 / 60.0, true);
    EXPECT_EQ(names(), passes);
    EXPECT_EQ(names(), passes);
    frosk::controller->physicsDebug = true;
    frame(1.0 / 60.0, true);
    frosk::controller->physicsDebug = false;
    passes.push_back("physics debug");
    EXPECT_EQ(names(), passes);

    // Off forgets what was timed and times nothing; on again starts afresh.
    // Every pass, the shadow pass too, belongs to the drawn frame: updates
    // alone issue no GL work to time.
    frosk::enablePassTimings(false);
    EXPECT_TRUE(frosk::lastPassTimings().empty());
    frame(1.0 / 60.0, true);
    frosk::enablePassTimings(true);
    EXPECT_TRUE(frosk::lastPassTimings().empty());
    frames(4);
    EXPECT_TRUE(frosk::lastPassTimings().empty());
    frosk::enablePassTimings(false);
}
