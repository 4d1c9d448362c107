/*
 * Defines the storage for every object globals.h declares. Each pointer starts null until
 * start-up, a run, a level or a throw sets it, so code reached before then sees null, and every
 * container starts empty.
 */
#include "common/globals.h"

namespace frosk {

Config* config = nullptr;
TextRenderer* textRenderer = nullptr;
physicsengine::Physics* physics = nullptr;
physicsengine::pxCallback* eventCallback = nullptr;
effects::Bloom* bloom = nullptr;
effects::ShadowMapping* shadowMapping = nullptr;
effects::ToonShading* toonShading = nullptr;
controls::Controller* controller = nullptr;
scene::Hand* hand = nullptr;
scene::Cake* cake = nullptr;
HudImage* reticle = nullptr;
HudImage* cakeIcon = nullptr;
HudImage* targetIcon = nullptr;

Shader* textureShader = nullptr;
Shader* basicShader = nullptr;
Shader* hudShader = nullptr;
Shader* skyShader = nullptr;
Shader* shadowDepthShader = nullptr;
Shader* shadowCubeShader = nullptr;
Shader* shadowMaterialShader = nullptr;
Shader* shadowTextureShader = nullptr;
Shader* silhouetteShader = nullptr;
Shader* toonMaterialShader = nullptr;
Shader* toonTextureShader = nullptr;
Shader* particleUpdateShader = nullptr;
Shader* particleDrawShader = nullptr;
Shader* bloomShader = nullptr;
Shader* bloomCoverShader = nullptr;
Shader* compositeShader = nullptr;
Shader* glowOntoWorldShader = nullptr;
Shader* blurHorizontalShader = nullptr;
Shader* blurVerticalShader = nullptr;
Shader* textShader = nullptr;

Screen screen;
// Both matrices start as identity, and screen as all zeros.
glm::mat4 projectionMatrix(1.0f);
glm::mat4 screenMatrix(1.0f);

effects::RenderTarget* sceneTarget = nullptr;

std::string fpsText;
// The program starts with place set to play, not the title.
Place place = Place::playing;
// The first cake thrown gets id 0.
std::int32_t nextCakeId = 0;

// Empty at start, so no GameState exists until a run is made.
std::optional<Run> run;

levels::Level* level = nullptr;

std::vector<scene::Cake*> thrownCakes;
std::vector<particlesystem::ParticleSystem*> particleSystems;
std::vector<physicsengine::Body*> actorsToRemove;
std::vector<std::uint32_t> touchedCakeIds;

} // namespace frosk
