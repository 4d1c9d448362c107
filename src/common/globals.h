#pragma once

// The application-wide objects, grouped by how long they live. Each is a heap
// object (or a plain value) reached directly by the code that uses it; this
// header only names them, so any subsystem may include it without taking in
// the others.
//
// Who makes and ends them:
// - for the program: initialize() makes them in start-up order, shutdown() destroys
//   them in the reverse order (src/app/startup.cpp);
// - for a run, from Play until the game is lost or the player quits to the
//   title: made and dropped in one statement each (src/app/game_loop.cpp);
// - for a level: the level change replaces them (advanceLevel, src/app/game_loop.cpp);
// - for a throw: the cakes in flight and their bursts are made and deleted
//   only by the functions of src/scene/flight.h.

#include "common/game_state.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frosk {

class Config;
class HudImage;
class Shader;
class TextRenderer;

namespace effects {
class Bloom;
class RenderTarget;
class ShadowMapping;
class ToonShading;
} // namespace effects
namespace physicsengine {
class Body;
class Physics;
class pxCallback;
} // namespace physicsengine
namespace controls {
class Controller;
}
namespace levels {
class Level;
}
namespace particlesystem {
class ParticleSystem;
}
namespace scene {
class Cake;
class Hand;
} // namespace scene

// --- for the program --------------------------------------------------------

// The settings the run started with: "config.conf" and the command line.
extern Config* config;
extern TextRenderer* textRenderer;
extern physicsengine::Physics* physics;
// Turns the world's reports into hits and bursts.
extern physicsengine::pxCallback* eventCallback;
extern effects::Bloom* bloom;
extern effects::ShadowMapping* shadowMapping;
extern effects::ToonShading* toonShading;
extern controls::Controller* controller;
extern scene::Hand* hand;
// The cake held in the hand.
extern scene::Cake* cake;
extern HudImage* reticle;
extern HudImage* cakeIcon;
extern HudImage* targetIcon;

// The nineteen shader programs, in start-up order.
extern Shader* textureShader;
extern Shader* basicShader;
extern Shader* hudShader;
extern Shader* skyShader;
extern Shader* shadowDepthShader;
extern Shader* shadowCubeShader;
extern Shader* shadowMaterialShader;
extern Shader* shadowTextureShader;
extern Shader* silhouetteShader;
extern Shader* toonMaterialShader;
extern Shader* toonTextureShader;
extern Shader* particleUpdateShader;
extern Shader* particleDrawShader;
extern Shader* bloomShader;
extern Shader* bloomCoverShader;
extern Shader* compositeShader;
extern Shader* glowOntoWorldShader;
extern Shader* blurHorizontalShader;
extern Shader* blurVerticalShader;
extern Shader* textShader;

// The window as the game draws it. Only resizeDrawable (src/app/startup.cpp)
// sets it: at start-up and whenever the framebuffer changes size.
struct Screen {
    // The framebuffer in pixels: every size GL is given.
    int width = 0;
    int height = 0;
    // The window in screen coordinates, which the cursor moves in; on a
    // high-density screen the framebuffer has more pixels than this.
    int windowWidth = 0;
    int windowHeight = 0;
};
extern Screen screen;

// Camera projection: 60 degrees vertical field of view, the screen's aspect,
// 0.01 to 200.
extern glm::mat4 projectionMatrix;
// HUD units from the window's top-left corner, y downwards (see HudCanvas).
extern glm::mat4 screenMatrix;

// Off-screen target of the scene pass, screen-sized.
extern effects::RenderTarget* sceneTarget;

// "FPS:<frames>" once the first second has passed; empty before.
extern std::string fpsText;
// Id of the next cake thrown; ids are never reused while the program runs.
extern std::int32_t nextCakeId;
// Where the game is, which the frame follows (runFrame, src/app/game_loop.cpp):
// the title's menu over the first level's landscape, alive and dimmed; play;
// the pause menu over the world standing still with its sound paused (also
// while another window has the focus or the window is minimised); the
// settings, over whichever of the two they were reached from; the high
// scores, over the title's landscape; a lost game's end, its score in the
// table, over the same landscape.
enum class Place { title, playing, paused, settings, highScores, gameOver };
extern Place place;

// --- for a run -----------------------------------------------------------------

// The player's game: the level reached, the score, the counters the HUD
// shows and the level's clock. The title has none.
struct Run {
    GameState state;
    // Milliseconds left to play the level; 120000 when a level is built.
    double timeLeft = 120000.0;
};
extern std::optional<Run> run;

// --- for a level --------------------------------------------------------------

// The layout being played, or the title's landscape: built at start-up and by
// each level change.
extern levels::Level* level;

// --- for a throw ----------------------------------------------------------------

// The cakes in flight, each from its throw until it bursts or flies too far.
extern std::vector<scene::Cake*> thrownCakes;
// The splash bursts, each for 1.5 s after its cake burst.
extern std::vector<particlesystem::ParticleSystem*> particleSystems;
// For one physics step: bodies the reports queued to leave the world once the
// step is over. A body may be listed more than once.
extern std::vector<physicsengine::Body*> actorsToRemove;
// For one physics step: ids of cakes whose bounds began to overlap a target's.
extern std::vector<std::uint32_t> touchedCakeIds;

} // namespace frosk
