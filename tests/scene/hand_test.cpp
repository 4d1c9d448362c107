// The hand's throw gesture frame by frame: the wind-up's depth and length, the
// swing's frames, and long frames freezing the wind-up but not the swing.
#include "support/game_world.h"

#include "common/globals.h"
#include "scene/hand.h"

using frosk::hand;

class HandGesture : public GameWorld {};

TEST_F(HandGesture, SinksTwoUnitsThenSwingsBackInSeventeenFramesAtSixtyHertz)
{
    const double dt = 1.0 / 60.0;
    hand->update(dt);
    EXPECT_EQ(hand->offset, glm::vec3(0.0f)) << "at rest until the button goes down";
    hand->startWindUp(2.0f, 3.5f);
    // A release at once: the wind-up still runs to its end.
    hand->release();
    float lowest = 0.0f;
    int frames = 0;
    for (; !hand->windUpDone && frames < 100; ++frames) {
        hand->update(dt);
        lowest = std::min(lowest, hand->offset.y);
    }
    EXPECT_LE(lowest, -2.0f) << "the full 2.0 units";
    EXPECT_EQ(frames, 36) << "35 frames of 3.5/60, then the cocked pose";
    // The swing began in the frame the wind-up ended.
    EXPECT_GT(hand->progress, 0.0f);
    EXPECT_NEAR(glm::length(glm::vec2(hand->offset.x, hand->offset.z) - glm::vec2(0.2f, -0.5f)), 0.0f, 1e-6f);
    int moving = 1;
    while (hand->windUpDone) {
        const float before = hand->offset.y;
        hand->update(dt);
        if (hand->windUpDone) {
            EXPECT_GT(hand->offset.y, before) << "the hand rises";
            ++moving;
        }
    }
    EXPECT_EQ(moving, 17) << "the swing moves on 17 frames and rests on the 18th";
    EXPECT_EQ(hand->offset, glm::vec3(0.0f));
    EXPECT_FALSE(hand->released);
    EXPECT_GT(hand->animSpeed, 3.5f * 5.0f) << "the grown speed stays until the next wind-up";
    hand->update(dt);
    EXPECT_EQ(hand->offset, glm::vec3(0.0f)) << "nothing moves until the next press";
}

TEST_F(HandGesture, LongFramesFreezeTheWindUpButNotTheSwing)
{
    hand->startWindUp(2.0f, 3.5f);
    hand->update(0.15);
    hand->update(0.1000001);
    EXPECT_EQ(hand->offset, glm::vec3(0.0f));
    hand->update(0.1);
    EXPECT_FLOAT_EQ(hand->offset.y, -0.35f) << "0.1 s still counts";
    while (!hand->windUpDone)
        hand->update(0.05);
    hand->release();
    const float cocked = hand->offset.y;
    hand->update(0.5);
    EXPECT_GT(hand->offset.y, cocked) << "the swing runs on long frames";
}
