#include "app/game.h"

#include "app/menu.h"
#include "app/scores.h"
#include "app/settings.h"
#include "common/globals.h"
#include "controls/controller.h"
#include "controls/input.h"
#include "levels/level.h"
#include "levels/level_cycle.h"
#include "physicsengine/physics.h"
#include "physicsengine/px_callback.h"
#include "scene/cake.h"
#include "scene/flight.h"
#include "scene/hand.h"
#include "scene/target.h"
#include "sound/sound.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <optional>

namespace frosk {

double FrameClock::tick(double now)
{
    frames += 1;
    const double dt = now - previous;
    previous = now;
    accumulator += dt;
    if (accumulator > 1.0) {
        fpsText = "FPS:" + std::to_string(frames);
        accumulator = 0.0;
        frames = 0;
    }
    return dt;
}

double FrameLimiter::waitAfterFrame(double now, int perSecond)
{
    if (perSecond <= 0)
        return 0.0;
    const double wait = std::max(0.0, frameStart + 1.0 / perSecond - now);
    frameStart = now + wait;
    return wait;
}

double clockStep(double dt)
{
    return dt <= longFrame ? dt * 1000.0 : 0.0;
}

void decideStatus(GameState& state, double millisecondsLeft, bool cakesInFlight)
{
    if (state.targetsLeft == 0)
        state.status = GameState::won;
    else if ((state.cakesLeft <= 0 && !cakesInFlight) || millisecondsLeft <= 0.0)
        state.status = GameState::lost;
}

namespace {

// While paused, a frame waits at most this long (seconds) for the window's
// events before it shows the picture again: the loop does not spin, and the
// first frame after the pause is no longer than any other.
constexpr double pausedFrameWait = 0.05;

// The level the run has reached, as its two minutes begin, or the title's
// landscape of level 1; the player at the start.
void buildLevel()
{
    if (run)
        run->timeLeft = 120000.0;
    physics->setPlayerPosition(glm::dvec3(0.0, 3.0, 0.0));
    delete level;
    level = nullptr;
    level = levels::buildLevel(run ? run->state.level : 1, levelResources());
    controller->showChosenTextureFilter();
    forgetWorldPicture();
}

// Escape ends play and backs out of a menu; P and a pad's Start pause and
// resume. One reading of each a frame, for play and menus alike, so that the
// press that leaves a menu is not taken again by play.
controls::Toggle escapeKey{GLFW_KEY_ESCAPE};
controls::Toggle pauseKey{GLFW_KEY_P, GLFW_GAMEPAD_BUTTON_START};

// However a run ends, its score goes into the high scores before anything
// else happens.
void enterScoreOfRun()
{
    if (run)
        enterRunScore(run->state);
}

// The run is over: the world is the title's landscape as a new game will
// find it, silent until play.
void endRun()
{
    enterScoreOfRun();
    scene::endFlights();
    run.reset();
    buildLevel();
}

// The game ends, a run on or not.
bool quitGame()
{
    enterScoreOfRun();
    return false;
}

// The menu the settings go back to: the title or the pause menu.
Place settingsFrom = Place::title;

// What a choice in a menu does; false when the game ends.
bool carryOut(GLFWwindow* window, const MenuChoice& choice)
{
    switch (choice.action) {
    case MenuAction::play:
    case MenuAction::resume:
        goTo(window, Place::playing);
        break;
    case MenuAction::highScores:
        goTo(window, Place::highScores);
        break;
    case MenuAction::settings:
        settingsFrom = place;
        goTo(window, Place::settings);
        break;
    case MenuAction::change:
        setOption(choice.option, choice.value);
        break;
    case MenuAction::quitToTitle:
        // After a lost game there is no run left, and the landscape is new.
        if (run)
            endRun();
        goTo(window, Place::title);
        break;
    case MenuAction::nameTyped:
        nameLastRun(typedName());
        break;
    case MenuAction::back:
        if (place == Place::title)
            return quitGame();
        goTo(window, place == Place::paused ? Place::playing : place == Place::settings ? settingsFrom : Place::title);
        break;
    case MenuAction::quit:
        return quitGame();
    }
    return true;
}

} // namespace

bool playStopped()
{
    return place == Place::paused || (place == Place::settings && settingsFrom == Place::paused);
}

void goTo(GLFWwindow* window, Place next)
{
    const bool wasPlaying = place == Place::playing;
    // Play makes the run, from level 1.
    if (next == Place::playing && !run)
        run.emplace();
    place = next;
    openMenu(wasPlaying);
    if (next != Place::playing) {
        // The title comes before any sound; everything else stops with play.
        if (wasPlaying)
            pauseAllSound();
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        return;
    }
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    if (!wasPlaying) {
        resumeAllSound();
        level->startMusic();
        // The cursor wandered over the menu or another window, and the click
        // or A that chose play is no throw.
        controller->forgetCursorMotion();
        controller->waitForButtonRelease();
    }
}

GameRules* gameRules = nullptr;

GameRules::GameRules()
{
    sound.load(hitSlot);
    sound.load(restSlot);
}

void GameRules::targetTouched(scene::Target* first, scene::Target* second)
{
    if (level == nullptr || !level->destroyHitTarget(first, second))
        return;
    run->state.targetHit();
    run->state.addScore();
}

void GameRules::burstCake(std::uint32_t cakeId, Burst where)
{
    if (scene::burstCake(cakeId))
        sound.play(where == Burst::onTarget ? hitSlot : restSlot);
}

void update(double dt)
{
    run->timeLeft -= clockStep(dt);
    scene::updateBursts(dt);

    physics->step(dt);
    // Bodies the reports queued leave the world only now that the step is over.
    physics->removeBodies(actorsToRemove);
    scene::retireFarCakes();

    level->update(dt);
    hand->update(dt);
    cake->update(dt);
    for (scene::Cake* thrown : thrownCakes)
        thrown->update(dt);
    controller->update(dt);
    decideStatus(run->state, run->timeLeft, !thrownCakes.empty());
}

void advanceLevel()
{
    const bool won = run->state.status == GameState::won;
    if (!won && run->state.status != GameState::lost)
        return;
    if (!won) {
        endRun();
        return;
    }
    run->state.startNextLevel();
    buildLevel();
    level->startMusic();
}

bool runFrame(GLFWwindow* window, controls::InputSource& input, double dt, const FrameHooks& hooks)
{
    if (glfwWindowShouldClose(window))
        return quitGame();
    // A minimised window sleeps until the window system has news for it; a
    // stopped game's frame waits for the player a little.
    if (windowMinimised())
        glfwWaitEvents();
    else if (playStopped())
        glfwWaitEventsTimeout(pausedFrameWait);
    else
        glfwPollEvents();
    followWindow(window, input);
    const Place before = place;
    const GLFWgamepadstate pad = input.gamepad();
    const bool escape = escapeKey.pressedOnce(input, pad);
    const bool pauseAsked = pauseKey.pressedOnce(input, pad);
    // Typing counts only where a name is asked for.
    const std::string typed = input.typedText();
    // Play stops whenever another window has the focus or the window is
    // minimised; the pause menu stays up when the focus comes back.
    if (place == Place::playing && (!input.focused() || windowMinimised() || pauseAsked))
        goTo(window, Place::paused);
    else if (place == Place::paused && pauseAsked)
        goTo(window, Place::playing);
    if (windowMinimised())
        return true;

    bool goOn = true;
    if (place == Place::playing) {
        // The frame that ends a pause counts no longer than a paused one,
        // however long the window was minimised.
        update(before != Place::playing ? std::min(dt, pausedFrameWait) : dt);
        goOn = !escape || quitGame();
    } else if (const std::optional<MenuChoice> choice = followMenu(input, escape, typed)) {
        goOn = carryOut(window, *choice);
    }
    // The title's landscape moves as it does in play, with no clock running
    // and no one playing.
    if (place != Place::playing && !playStopped())
        level->update(std::min(dt, longFrame));
    if (hooks.afterUpdate)
        hooks.afterUpdate();
    screenshotAsked(input);
    // Stopped, nothing moves: the world is the picture the off-screen targets
    // still hold.
    if (playStopped())
        drawPausedFrame();
    else
        drawFrame();
    saveScreenshotIfAsked();
    if (hooks.beforeSwap)
        hooks.beforeSwap();
    glfwSwapBuffers(window);
    if (place == Place::playing && goOn) {
        advanceLevel();
        // A lost game ended the run: its end shows the high scores.
        if (!run)
            goTo(window, Place::gameOver);
    }
    return goOn;
}

} // namespace frosk
