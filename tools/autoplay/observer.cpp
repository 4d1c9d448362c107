/*
 * Watches the game after each update step and turns changes among the level's targets and thrown
 * cakes into logged events and counts. levelBuilt numbers the targets and records where their
 * boards stand. afterUpdate then finds the targets that vanished, follows each cake's path and
 * velocity to catch its first contact, and sorts each cake that disappears into a hit, a rest or a
 * far throw. Finished results wait in outcomes until takeOutcome collects them, while flightSoFar
 * and firstContactOf read flights still under way. levelBuilt must run for each new level, or
 * numbers and lastSeen describe targets that are gone.
 */
#include "observer.h"

#include "ballistics.h"

#include "common/game_state.h"
#include "common/globals.h"
#include "levels/level.h"
#include "physicsengine/physics.h"
#include "scene/cake.h"
#include "scene/target.h"

#include <limits>
#include <set>

namespace autoplay {

namespace {

// Height of the board's middle above the foot of a target, in its model.
constexpr float boardHeight = 0.85f;
// A cake's velocity that differs by more than this from free fall since the
// previous frame has met something.
constexpr float contactKick = 0.3f;
// The loop retires cakes beyond this distance from the origin.
constexpr float retireRadius = 50.0f;

} // namespace

Observer::Observer(const EventLog& log, double frameSeconds) : log(log), frameSeconds(frameSeconds)
{
}

glm::vec3 Observer::boardCentre(const glm::mat4& modelMatrix)
{
    // The board sits boardHeight above the target's foot; with an identity model matrix it is at
    // (0, 0.85, 0).
    return glm::vec3(modelMatrix * glm::vec4(0.0f, boardHeight, 0.0f, 1.0f));
}

int Observer::targetNumber(const frosk::scene::Target* target) const
{
    const auto found = numbers.find(target);
    // Numbers start at 1, so 0 marks a target not numbered for the current level.
    return found == numbers.end() ? 0 : found->second;
}

void Observer::levelBuilt(int frame)
{
    numbers.clear();
    lastSeen.clear();
    int number = 0;
    for (const frosk::scene::Target* target : frosk::level->targets) {
        // Targets are numbered from 1 in the level's list order, and each board's centre is stored
        // for the vanish check in afterUpdate.
        numbers[target] = ++number;
        lastSeen[target] = boardCentre(target->modelMatrix);
    }
    const frosk::GameState& state = frosk::run->state;
    // The layout alternates: 1 for odd levels and 2 for even ones.
    log.line("level frame=%d level=%d layout=%d targets=%d cakes=%d score=%d", frame, state.level,
             state.level % 2 != 0 ? 1 : 2, static_cast<int>(frosk::level->targets.size()), state.cakesLeft, state.score);
}

void Observer::afterUpdate(int frame)
{
    // Between runs (a lost game's end) nothing is played.
    if (!frosk::run)
        return;
    const frosk::GameState& state = frosk::run->state;
    const frosk::physicsengine::Physics& world = *frosk::physics;

    // Targets that went during the step, with where they stood.
    std::set<const frosk::scene::Target*> standing(frosk::level->targets.begin(), frosk::level->targets.end());
    std::vector<std::pair<int, glm::vec3>> gone;
    for (auto it = lastSeen.begin(); it != lastSeen.end();) {
        // A target still in lastSeen but no longer in the level's list went during this step. Its
        // number and last board centre go into gone, and the cake matching below takes them from
        // there.
        if (standing.count(it->first) == 0) {
            gone.emplace_back(numbers[it->first], it->second);
            it = lastSeen.erase(it);
        } else {
            ++it;
        }
    }

    // Cakes: new ones start a flight, known ones extend it.
    std::set<int> seen;
    const float dt = static_cast<float>(frameSeconds);
    for (const frosk::scene::Cake* cake : frosk::thrownCakes) {
        seen.insert(cake->id);
        const glm::vec3 position = world.position(cake->actor);
        const glm::vec3 velocity = world.linearVelocity(cake->actor);
        auto found = flying.find(cake->id);
        if (found == flying.end()) {
            // On a cake's first sighting its path starts at the current position, and its velocity
            // is kept to predict the next step.
            flying[cake->id] = Flight{{position}, velocity, std::nullopt};
            ++thrown;
            continue;
        }
        Flight& flight = found->second;
        // This is the velocity free fall alone would give one step later: a cake moving at (5, 0,
        // 0) should next move at (5, -gravity·dt, 0).
        const glm::vec3 expected = flight.velocity + glm::vec3(0.0f, -Ballistics::gravity * dt, 0.0f);
        // Only the first contact is kept. It is recorded at the previous position, the last point
        // before the kick showed.
        if (!flight.firstContact && glm::length(velocity - expected) > contactKick)
            flight.firstContact = flight.path.back();
        flight.path.push_back(position);
        flight.velocity = velocity;
    }

    // Cakes that left: a hit when a target went near them, otherwise at rest
    // or out of range.
    for (auto it = flying.begin(); it != flying.end();) {
        // A cake still listed in thrownCakes is still flying.
        if (seen.count(it->first) != 0) {
            ++it;
            continue;
        }
        Flight& flight = it->second;
        CakeOutcome outcome;
        outcome.cakeId = it->first;
        outcome.last = flight.path.back();
        outcome.firstContact = flight.firstContact;
        outcome.path = std::move(flight.path);
        float nearest = std::numeric_limits<float>::max();
        // gone.size() stands for no vanished target, which is the result when gone is empty.
        std::size_t nearestTarget = gone.size();
        for (std::size_t i = 0; i < gone.size(); ++i) {
            const float d = glm::length(gone[i].second - outcome.last);
            if (d < nearest) {
                nearest = d;
                nearestTarget = i;
            }
        }
        // next extrapolates one more step. A cake is far when that step would reach beyond 49.5
        // units from the origin, within 0.5 of the retire radius.
        const glm::vec3 next = outcome.last + flight.velocity * dt;
        // A hit needs a vanished board within 6 units of the cake's last point. Removing the
        // target means each target credits at most one cake.
        if (nearestTarget < gone.size() && nearest < 6.0f) {
            outcome.kind = CakeOutcome::Kind::hit;
            outcome.targetNumber = gone[nearestTarget].first;
            gone.erase(gone.begin() + static_cast<long>(nearestTarget));
            ++hits;
            log.line("hit frame=%d level=%d cake=%d target=%d score=%d targets_left=%d", frame, state.level,
                     outcome.cakeId, outcome.targetNumber, state.score, state.targetsLeft);
        } else if (glm::length(next) > retireRadius - 0.5f) {
            outcome.kind = CakeOutcome::Kind::far;
            ++far;
            log.line("far frame=%d level=%d cake=%d at=(%.2f,%.2f,%.2f)", frame, state.level, outcome.cakeId,
                     outcome.last.x, outcome.last.y, outcome.last.z);
        } else {
            outcome.kind = CakeOutcome::Kind::rest;
            ++rests;
            log.line("rest frame=%d level=%d cake=%d at=(%.2f,%.2f,%.2f)", frame, state.level, outcome.cakeId,
                     outcome.last.x, outcome.last.y, outcome.last.z);
        }
        outcomes[outcome.cakeId] = std::move(outcome);
        it = flying.erase(it);
    }
    // A target that went with no cake of ours near it still counts.
    for (const auto& [number, where] : gone) {
        ++hits;
        log.line("hit frame=%d level=%d cake=-1 target=%d score=%d targets_left=%d", frame, state.level, number,
                 state.score, state.targetsLeft);
    }

    // lastSeen is refreshed only after the matching, so the next step compares against where the
    // targets stand now.
    for (const frosk::scene::Target* target : frosk::level->targets)
        lastSeen[target] = boardCentre(target->modelMatrix);

    // Both flags are set anew on each call and are read by the main loop after runFrame returns.
    wonThisFrame = state.status == frosk::GameState::won;
    lostThisFrame = state.status == frosk::GameState::lost;
    if (wonThisFrame) {
        ++levelsWon;
        log.line("win frame=%d level=%d score=%d cakes_left=%d time_left=%.0f", frame, state.level, state.score,
                 state.cakesLeft, frosk::run->timeLeft);
    } else if (lostThisFrame) {
        ++losses;
        log.line("loss frame=%d level=%d score=%d cakes_left=%d time_left=%.0f targets_left=%d", frame, state.level,
                 state.score, state.cakesLeft, frosk::run->timeLeft, state.targetsLeft);
    }
}

std::optional<CakeOutcome> Observer::takeOutcome(int cakeId)
{
    const auto found = outcomes.find(cakeId);
    if (found == outcomes.end())
        return std::nullopt;
    // The outcome is moved out and erased, so each one can be taken once; a cake still flying or
    // already taken gives nullopt.
    CakeOutcome outcome = std::move(found->second);
    outcomes.erase(found);
    return outcome;
}

CakeOutcome Observer::flightSoFar(int cakeId) const
{
    CakeOutcome outcome;
    outcome.cakeId = cakeId;
    const auto found = flying.find(cakeId);
    if (found != flying.end()) {
        // The path is copied so that the flight keeps growing. For a cake not in flight, only the
        // id is set and the path stays empty.
        outcome.path = found->second.path;
        outcome.last = outcome.path.back();
        outcome.firstContact = found->second.firstContact;
    }
    return outcome;
}

std::optional<glm::vec3> Observer::firstContactOf(int cakeId) const
{
    const auto found = flying.find(cakeId);
    if (found == flying.end())
        return std::nullopt;
    // nullopt means either the cake is not in flight or it has not yet touched anything.
    return found->second.firstContact;
}

} // namespace autoplay
