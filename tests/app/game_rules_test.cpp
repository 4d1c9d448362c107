// The game's rules and clocks: cakes per level, win and loss, long frames off the clock, the frame-rate text and the frame limit.
#include "app/game.h"
#include "common/game_state.h"
#include "common/globals.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace {

using frosk::GameState;

// A loss and its restart are proven where the game's loop changes levels.
TEST(GameRules, WinsCountDownTheCakesToTenAndKeepTheScore)
{
    GameState state;
    state.score = 700;
    for (const int cakes : {18, 16, 14, 12, 10, 10, 10}) {
        state.status = GameState::won;
        state.targetsLeft = 0;
        state.cakesLeft = 3;
        state.startNextLevel();
        EXPECT_EQ(glm::ivec3(state.cakesLeft, state.targetsLeft, state.score), glm::ivec3(cakes, 10, 700))
            << "level " << state.level;
        EXPECT_EQ(state.status, GameState::inProcess);
    }
    EXPECT_EQ(state.level, 8);
    EXPECT_EQ(GameState::cakesForLevel(1000000), 10);
}

TEST(GameRules, AWinBeatsALossAndNoCakesLeftLosesOnlyWhenNoneIsInFlight)
{
    const struct { int targets, cakes; double millisecondsLeft; bool inFlight; const char* status; } cases[] = {
        {0, 0, -10.0, false, "YOU WIN !"},  {10, 0, 5000.0, true, "In process"}, {10, 0, 5000.0, false, "GAME OVER !"},
        {10, 20, 0.0, true, "GAME OVER !"}, {10, 20, 0.001, true, "In process"}};
    for (const auto& c : cases) {
        GameState state;
        state.targetsLeft = c.targets;
        state.cakesLeft = c.cakes;
        frosk::decideStatus(state, c.millisecondsLeft, c.inFlight);
        EXPECT_EQ(state.statusText(), c.status) << c.targets << " targets, " << c.cakes << " cakes, " << c.millisecondsLeft;
    }
}

TEST(GameRules, LongFramesDoNotCountAgainstTheClock)
{
    const struct { double dt, milliseconds; } cases[] = {{0.016, 16.0}, {0.1, 100.0}, {0.1000001, 0.0}, {3.5, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(frosk::clockStep(c.dt), c.milliseconds) << c.dt;
}

TEST(GameRules, FrameRateTextAppearsOnceMoreThanASecondHasPiledUp)
{
    frosk::fpsText.clear();
    frosk::FrameClock clock;
    // The first frame's dt is all the time since start-up.
    EXPECT_DOUBLE_EQ(clock.tick(0.5), 0.5);
    EXPECT_DOUBLE_EQ(clock.tick(0.75), 0.25);
    clock.tick(1.0);
    EXPECT_EQ(frosk::fpsText, "") << "exactly one second is not more than one";
    clock.tick(1.25);
    EXPECT_EQ(frosk::fpsText, "FPS:4");
    // The pile starts again from zero, not from the overshoot.
    for (int i = 1; i <= 10; ++i)
        clock.tick(1.25 + 0.1 * i);
    EXPECT_EQ(frosk::fpsText, "FPS:4");
    clock.tick(2.36);
    EXPECT_EQ(frosk::fpsText, "FPS:11");
}

TEST(GameRules, TheFrameLimitSpacesFrameStartsAndNeverMakesUpForASlowFrame)
{
    frosk::FrameLimiter unlimited;
    EXPECT_EQ(unlimited.waitAfterFrame(5.0, 0) + unlimited.waitAfterFrame(5.001, 0), 0.0);
    // 20 a second: a frame starts every 50 ms at the most. The first frame has
    // waited since start-up; a slow frame (120 ms) waits for nothing, and the
    // one after it does not make up for it: its 50 ms count from its own start.
    frosk::FrameLimiter limiter;
    const struct { double now, wait; } frames[] = {{3.0, 0.0}, {3.01, 0.04}, {3.099, 0.001}, {3.22, 0.0}, {3.24, 0.03}};
    for (const auto& f : frames)
        EXPECT_NEAR(limiter.waitAfterFrame(f.now, 20), f.wait, 1e-9) << f.now;
}

} // namespace
