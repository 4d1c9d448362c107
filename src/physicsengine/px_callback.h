#pragma once

#include "physicsengine/physics.h"

#include <cstdint>

namespace frosk::scene {
class Target;
}

namespace frosk::physicsengine {

// What a report changes in the game. The game implements it; the reports only
// decide when.
class GameEvents {
public:
    virtual ~GameEvents() = default;
    // A cake touched one of these two targets (either may be null, or not a
    // target of the level being played).
    virtual void targetTouched(scene::Target* first, scene::Target* second) = 0;
    // Where a cake bursts: on a target, or where it came to rest.
    enum class Burst { onTarget, atRest };
    // The cake in flight with this id bursts; nothing happens when no cake in
    // flight has it.
    virtual void burstCake(std::uint32_t cakeId, Burst where) = 0;
};

// Turns the world's reports into game events: a cake touching a target
// destroys the target and bursts on it; a cake that comes to rest bursts
// there. Bodies leave the world only after the step, through actorsToRemove.
class pxCallback : public SimulationEventCallback {
public:
    pxCallback(Physics& physics, GameEvents& game);
    ~pxCallback() override = default;

    void onWake(Body* const* bodies, std::size_t count) override;
    void onSleep(Body* const* bodies, std::size_t count) override;
    void onContact(Body* first, Body* second) override;

    Physics* physics = nullptr;
    GameEvents* game = nullptr;
};

} // namespace frosk::physicsengine
