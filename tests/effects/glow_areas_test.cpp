// The glow blurred and composited only where something glows gives the same window,
// byte for byte, as over the whole window: targets in view, cut, behind the eye, none.
#include "support/game_world.h"
#include "support/offscreen.h"

#include "app/game.h"
#include "common/game_state.h"
#include "common/globals.h"
#include "effects/bloom.h"
#include "levels/level.h"
#include "physicsengine/physics.h"
#include "scene/target.h"

class GlowAreas : public GameWorld {
protected:
    // The present state drawn the plain way, then keeping to the glow areas;
    // the window's back buffer is compared after each. Returns the pixels the
    // composite covered: none when no target is in sight.
    long drawBothWays(const std::string& what, const std::string& screenshot = "")
    {
        std::vector<unsigned char> windows[2];
        for (bool areas : {false, true}) {
            frosk::bloom->onlyWhereItGlows = areas;
            frosk::drawFrame();
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            windows[areas] = testsupport::readPixels(0, 0, 800, 600);
        }
        EXPECT_EQ(testsupport::differingBytes(windows[0], windows[1]), 0u) << what;
        if (!screenshot.empty())
            testsupport::writePng(testsupport::screenshotPath(screenshot), 800, 600, windows[1]);
        long composite = 0;
        for (const frosk::effects::TexelRect& area : frosk::bloom->compositeAreas())
            composite += static_cast<long>(area.x1 - area.x0) * (area.y1 - area.y0);
        return composite;
    }

    // Sixteen headings all the way round, each drawn both ways.
    void lookAllRound(const std::string& level)
    {
        int glowing = 0;
        bool someViewKeptSmall = false;
        for (int heading = 0; heading < 16; ++heading) {
            input.moveCursor({78.5, heading == 0 ? 40.0 : 0.0});
            frame();
            const long composite = drawBothWays(level + ", heading " + std::to_string(heading),
                                                heading == 4 ? "glow_areas_" + level : "");
            glowing += composite > 0 ? 1 : 0;
            someViewKeptSmall = someViewKeptSmall || (composite > 0 && composite < 800 * 600 / 2);
        }
        EXPECT_GT(glowing, 2) << level << ": too few views with a target on screen to compare";
        EXPECT_TRUE(someViewKeptSmall) << level << ": the glow areas were never less than half the window";
    }
};

TEST_F(GlowAreas, TheWindowIsTheSameAsWithTheGlowBlurredEverywhere)
{
    lookAllRound("level1");
    // Right at a target's board, turning round: the target fills the view,
    // is cut by the near plane or lies behind.
    const frosk::scene::Target& target = *frosk::level->targets[1];
    const glm::vec3 board(target.modelMatrix * glm::vec4(0.6f, 0.75f, 0.0f, 1.0f));
    frosk::physics->setPlayerPosition(glm::dvec3(board));
    for (int turn = 0; turn < 8; ++turn) {
        input.moveCursor({157.0, 0.0});
        frame();
        drawBothWays("close to a target, turn " + std::to_string(turn));
    }

    frosk::run->state.status = frosk::GameState::won;
    frosk::advanceLevel();
    frames(10);
    lookAllRound("level2");
    input.moveCursor({0.0, -400.0});
    frame();
    EXPECT_EQ(drawBothWays("the sky"), 0) << "the blur draws nowhere and the composite only copies the scene";
}
