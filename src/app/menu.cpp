#include "app/menu.h"

#include "app/config.h"
#include "app/hud.h"
#include "app/scores.h"
#include "app/text_renderer.h"
#include "controls/input.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <string>

namespace frosk {

namespace {

MenuItem choose(const char* label, MenuAction action)
{
    return {label, ItemKind::action, action};
}

MenuItem toggle(const char* label, Option option)
{
    return {label, ItemKind::toggle, MenuAction::change, option};
}

MenuItem range(const char* label, Option option, int lowest, int highest, int step)
{
    return {label, ItemKind::range, MenuAction::change, option, lowest, highest, step};
}

MenuItem choice(const char* label, Option option)
{
    return {label, ItemKind::choice, MenuAction::change, option};
}

const Menu menus[] = {
    {Place::title,
     "CRUMBRISE",
     {choose("Play", MenuAction::play), choose("High scores", MenuAction::highScores),
      choose("Settings", MenuAction::settings), choose("Quit", MenuAction::quit)}},
    {Place::paused,
     "PAUSED",
     {choose("Resume", MenuAction::resume), choose("Settings", MenuAction::settings),
      choose("Quit to title", MenuAction::quitToTitle)}},
    {Place::settings,
     "SETTINGS",
     {choice("Resolution", Option::resolution), toggle("Full screen", Option::fullScreen),
      range("Mouse sensitivity", Option::mouseSensitivity, Config::lowestMouseSensitivity,
            Config::highestMouseSensitivity, 10),
      toggle("Invert mouse", Option::invertMouse), range("Music volume", Option::musicVolume, 0, 100, 10),
      range("Effects volume", Option::effectsVolume, 0, 100, 10), choice("Frame limit", Option::frameLimit),
      choose("Back", MenuAction::back)}},
    {Place::highScores, "HIGH SCORES", {choose("Back", MenuAction::back)}, true},
    {Place::gameOver,
     "GAME OVER !",
     {choose("Play again", MenuAction::play), choose("Quit to title", MenuAction::quitToTitle)},
     true},
};

const glm::vec3 itemColour(0.93f, 0.93f, 0.93f);
const glm::vec3 highlightColour(1.0f, 0.3f, 0.2f);
const glm::vec3 headingColour(0.94f, 0.93f, 0.05f);
constexpr int headingSize = TextRenderer::fontSize;
// An option's label ends this far left of the middle, its value starts as far
// right of it.
constexpr int columnGap = 20;

// A stick tilted this far counts as a press of the D-pad.
constexpr float stickPressed = 0.5f;

// The highlighted item and how the player moves it, for the menu on show.
struct MenuState {
    int highlighted = 0;
    controls::Toggle up{GLFW_KEY_UP, GLFW_GAMEPAD_BUTTON_DPAD_UP};
    controls::Toggle w{GLFW_KEY_W};
    controls::Toggle down{GLFW_KEY_DOWN, GLFW_GAMEPAD_BUTTON_DPAD_DOWN};
    controls::Toggle s{GLFW_KEY_S};
    controls::Toggle left{GLFW_KEY_LEFT, GLFW_GAMEPAD_BUTTON_DPAD_LEFT};
    controls::Toggle a{GLFW_KEY_A};
    controls::Toggle right{GLFW_KEY_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT};
    controls::Toggle d{GLFW_KEY_D};
    controls::Toggle enter{GLFW_KEY_ENTER, GLFW_GAMEPAD_BUTTON_A};
    controls::Toggle space{GLFW_KEY_SPACE};
    controls::Toggle backspace{GLFW_KEY_BACKSPACE};
    // A name is asked for the last run's entry, and what is typed so far.
    bool naming = false;
    std::string name;
    bool backLatch = false;
    bool clickLatch = false;
    // The stick is held over the press point, up or down and sideways.
    glm::ivec2 stickLatch{0, 0};
    // Where the cursor was in a window of what size: only a move of it
    // highlights what it points at, so that the keys' choice stays while the
    // mouse rests, also when the window changes size under it. Unknown when
    // the menu opens.
    std::optional<glm::dvec2> cursor;
    glm::ivec2 window{0, 0};
};
MenuState state;

// Where a menu's rows go on a canvas `height` units tall: as near the middle
// as they fit under the heading, closer together when there are many; under
// a high-score table, at the bottom.
struct MenuLayout {
    MenuLayout(const Menu& menu, int height)
    {
        const int rows = static_cast<int>(menu.items.size());
        step = TextRenderer::fontSize + (rows > 5 || menu.showsScores ? 6 : 20);
        itemsTop = std::min(height / 2 - step, height - 20 - rows * step);
        if (menu.showsScores)
            itemsTop = height - 20 - rows * step;
    }

    // From one row's top to the next one's.
    int step;
    int itemsTop;
};

constexpr const char* saveFailedNotice = "THE HIGH SCORES COULD NOT BE SAVED";

// The high-score table, from `top` on a canvas `width` units wide: a line
// about the last run at a game's end, then a row for each entry, the last
// run's lit (with the name being typed, when it is), or "No scores yet".
void drawScores(TextRenderer& text, int width, int top)
{
    constexpr int size = 24;
    constexpr int step = 28;
    const int middle = width / 2;
    const auto centred = [&](const std::string& s, int y, const glm::vec3& colour) {
        text.renderText(s, middle - text.measureText(s, size) / 2, y, size, colour);
    };
    const auto rightAligned = [&](const std::string& s, int right, int y, const glm::vec3& colour) {
        text.renderText(s, right - text.measureText(s, size), y, size, colour);
    };
    const std::optional<std::size_t> mine = place == Place::gameOver ? lastRunRank() : std::nullopt;
    if (place == Place::gameOver) {
        if (!mine)
            centred("Your Score: " + std::to_string(lastRunScore()), top, itemColour);
        else if (state.naming)
            centred("NEW HIGH SCORE - type your name, Enter to keep it", top, headingColour);
        else
            centred("NEW HIGH SCORE", top, headingColour);
    }
    if (scoreSaveFailed())
        centred(saveFailedNotice, top + step, highlightColour);
    top += 2 * step;
    const std::vector<playerdata::ScoreEntry>& table = highScoreTable();
    if (table.empty())
        centred("No scores yet", top, itemColour);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const playerdata::ScoreEntry& entry = table[i];
        const bool lit = mine && *mine == i;
        const glm::vec3& colour = lit ? highlightColour : itemColour;
        const int y = top + static_cast<int>(i) * step;
        rightAligned(std::to_string(i + 1) + ".", middle - 330, y, colour);
        rightAligned(std::to_string(entry.score), middle - 190, y, colour);
        text.renderText("Level " + std::to_string(entry.level), middle - 170, y, size, colour);
        const std::string name = lit && state.naming ? state.name + "_" : entry.name;
        text.renderText(name, middle - 60, y, size, colour);
        text.renderText(entry.when.substr(0, 16), middle + 150, y, size, colour);
    }
}

bool showsValue(const MenuItem& item)
{
    return item.kind != ItemKind::action;
}

std::string valueText(const MenuItem& item)
{
    return "< " + optionText(item.option) + " >";
}

// The rows' extent across the canvas: an action's label centred, an
// option's label left of the middle and its value right of it.
struct RowExtent {
    int left;
    int right;
};

RowExtent rowExtent(const MenuItem& item, const TextRenderer& text, int width)
{
    if (!showsValue(item)) {
        const int labelWidth = text.measureText(item.label, TextRenderer::fontSize);
        return {width / 2 - labelWidth / 2, width / 2 - labelWidth / 2 + labelWidth};
    }
    return {width / 2 - columnGap - text.measureText(item.label, TextRenderer::fontSize),
            width / 2 + columnGap + text.measureText(valueText(item), TextRenderer::fontSize)};
}

// The cursor in canvas units.
std::optional<glm::dvec2> onCanvas(const glm::dvec2& cursor)
{
    if (screen.windowWidth <= 0 || screen.windowHeight <= 0)
        return std::nullopt;
    const HudCanvas canvas(screen.width, screen.height);
    return glm::dvec2(cursor.x * canvas.width / screen.windowWidth, cursor.y * canvas.height / screen.windowHeight);
}

// The item under the cursor, or -1.
int itemAt(const Menu& menu, const TextRenderer& text, const glm::dvec2& cursor)
{
    const std::optional<glm::dvec2> at = onCanvas(cursor);
    if (!at)
        return -1;
    const HudCanvas canvas(screen.width, screen.height);
    const MenuLayout layout(menu, canvas.height);
    for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
        const RowExtent row = rowExtent(menu.items[static_cast<std::size_t>(i)], text, canvas.width);
        const int top = layout.itemsTop + i * layout.step;
        if (at->x >= row.left - 10 && at->x <= row.right + 10 && at->y >= top - 10 &&
            at->y <= top + TextRenderer::fontSize + 10)
            return i;
    }
    return -1;
}

// A click on an option: the left half of its value steps back, anywhere
// else on its row steps on.
int clickDirection(const MenuItem& item, const TextRenderer& text, const glm::dvec2& cursor)
{
    const std::optional<glm::dvec2> at = onCanvas(cursor);
    const Menu* menu = menuAt(place);
    if (!at || menu == nullptr)
        return 1;
    const HudCanvas canvas(screen.width, screen.height);
    const int valueLeft = canvas.width / 2 + columnGap;
    const int valueWidth = text.measureText(valueText(item), TextRenderer::fontSize);
    return at->x >= valueLeft && at->x < valueLeft + valueWidth / 2 ? -1 : 1;
}

// The option's value a step on in `direction` (-1 or 1), kept at the ends
// or, when `wrap`, past an end to the other; nothing when it stays the same.
std::optional<int> stepped(const MenuItem& item, int direction, bool wrap)
{
    const int value = optionValue(item.option);
    if (item.kind == ItemKind::toggle)
        return 1 - value;
    int lowest = item.lowest;
    int highest = item.highest;
    int step = item.step;
    if (item.kind == ItemKind::choice) {
        lowest = 0;
        highest = optionChoiceCount(item.option) - 1;
        step = 1;
    }
    int next = value + direction * step;
    if (next > highest)
        next = wrap ? lowest : highest;
    if (next < lowest)
        next = wrap ? highest : lowest;
    if (next == value)
        return std::nullopt;
    return next;
}

} // namespace

const Menu* menuAt(Place at)
{
    for (const Menu& menu : menus)
        if (menu.place == at)
            return &menu;
    return nullptr;
}

void openMenu(bool afterPlay)
{
    if (afterPlay) {
        for (controls::Toggle* key : {&state.up, &state.w, &state.down, &state.s, &state.left, &state.a, &state.right,
                                      &state.d, &state.enter, &state.space, &state.backspace})
            key->latch = false;
        state.backLatch = false;
        state.stickLatch = glm::ivec2(0, 0);
    }
    state.highlighted = 0;
    state.cursor.reset();
    state.naming = place == Place::gameOver && lastRunRank().has_value();
    state.name = accountName();
}

const std::string& typedName()
{
    return state.name;
}

std::optional<MenuChoice> followMenu(controls::InputSource& input, bool escape, const std::string& typed)
{
    const Menu* menu = menuAt(place);
    if (menu == nullptr)
        return std::nullopt;
    const GLFWgamepadstate pad = input.gamepad();
    const int count = static_cast<int>(menu->items.size());

    // Every key is read every frame, so that none keeps a press for later.
    const auto either = [&](controls::Toggle& one, controls::Toggle& other) {
        const bool first = one.pressedOnce(input, pad);
        return other.pressedOnce(input, pad) || first;
    };
    const bool up = either(state.up, state.w);
    const bool down = either(state.down, state.s);
    const bool left = either(state.left, state.a);
    const bool right = either(state.right, state.d);
    // Alt+Enter is the window's.
    const bool alt = input.keyPressed(GLFW_KEY_LEFT_ALT) || input.keyPressed(GLFW_KEY_RIGHT_ALT);
    const bool entered = state.enter.pressedOnce(input, pad) && !alt;
    const bool chosen = state.space.pressedOnce(input, pad) || entered;
    const bool erased = state.backspace.pressedOnce(input, pad);
    const bool padBack = pad.buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
    const bool back = escape || (padBack && !state.backLatch);
    state.backLatch = padBack;
    const auto pressed = [](float tilt) { return tilt < -stickPressed ? -1 : tilt > stickPressed ? 1 : 0; };
    const glm::ivec2 stick(pressed(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X]), pressed(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]));
    const glm::ivec2 stickMoved(stick.x != state.stickLatch.x ? stick.x : 0, stick.y != state.stickLatch.y ? stick.y : 0);
    state.stickLatch = stick;
    const bool button = input.buttonPressed(GLFW_MOUSE_BUTTON_LEFT);
    const bool clicked = button && !state.clickLatch;
    state.clickLatch = button;

    // A name being typed takes every key but Enter, A, Escape and B, which
    // take the name as it stands.
    if (state.naming) {
        state.name = (state.name + typed).substr(0, playerdata::highScoreNameLength);
        if (erased && !state.name.empty())
            state.name.pop_back();
        if (!entered && !back)
            return std::nullopt;
        state.naming = false;
        return MenuChoice{MenuAction::nameTyped};
    }

    const glm::dvec2 cursor = input.cursorPosition();
    const int pointed = itemAt(*menu, *textRenderer, cursor);
    const glm::ivec2 window(screen.windowWidth, screen.windowHeight);
    if (state.cursor && cursor != *state.cursor && window == state.window && pointed >= 0)
        state.highlighted = pointed;
    state.cursor = cursor;
    state.window = window;

    if (up || stickMoved.y < 0)
        state.highlighted = (state.highlighted + count - 1) % count;
    if (down || stickMoved.y > 0)
        state.highlighted = (state.highlighted + 1) % count;
    if (back)
        return MenuChoice{MenuAction::back};
    const bool clickedItem = clicked && pointed >= 0;
    if (clickedItem)
        state.highlighted = pointed;
    const MenuItem& item = menu->items[static_cast<std::size_t>(state.highlighted)];
    if (!showsValue(item))
        return chosen || clickedItem ? std::optional<MenuChoice>(MenuChoice{item.action}) : std::nullopt;

    // Choosing a switch or a choice steps it on, round past its end, so that
    // every value is reached with one button; a range stops at its ends, so
    // that a volume never jumps from loudest to silent.
    const bool round = item.kind != ItemKind::range;
    std::optional<int> next;
    if (clickedItem)
        next = stepped(item, clickDirection(item, *textRenderer, cursor), round);
    else if (chosen)
        next = stepped(item, 1, round);
    else if (left || stickMoved.x < 0)
        next = stepped(item, -1, false);
    else if (right || stickMoved.x > 0)
        next = stepped(item, 1, false);
    if (!next)
        return std::nullopt;
    return MenuChoice{MenuAction::change, item.option, *next};
}

void drawMenu(TextRenderer& text, int width, int height)
{
    const Menu* menu = menuAt(place);
    if (menu == nullptr)
        return;
    const MenuLayout layout(*menu, height);
    const int size = TextRenderer::fontSize;
    const auto centred = [&](const std::string& s, int textSize) {
        return width / 2 - text.measureText(s, textSize) / 2;
    };
    const int headingTop = menu->showsScores ? 30 : height / 4 - headingSize / 2;
    text.renderText(menu->heading, centred(menu->heading, headingSize), headingTop, headingSize, headingColour);
    if (menu->showsScores)
        drawScores(text, width, headingTop + headingSize + 16);
    // Elsewhere the notice stands at the foot of the screen.
    else if (scoreSaveFailed())
        text.renderText(saveFailedNotice, width / 2 - text.measureText(saveFailedNotice, 24) / 2, height - 34, 24,
                        highlightColour);
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const MenuItem& item = menu->items[static_cast<std::size_t>(i)];
        // While a name is typed, no item is chosen.
        const bool lit = i == state.highlighted && !state.naming;
        const glm::vec3& colour = lit ? highlightColour : itemColour;
        const int top = layout.itemsTop + i * layout.step;
        if (showsValue(item)) {
            const RowExtent row = rowExtent(item, text, width);
            text.renderText(item.label, row.left, top, size, colour);
            text.renderText(valueText(item), width / 2 + columnGap, top, size, colour);
            continue;
        }
        const std::string label = lit ? std::string("> ") + item.label + " <" : std::string(item.label);
        text.renderText(label, centred(label, size), top, size, colour);
    }
}

} // namespace frosk
