#include "app/menu.h"

#include "app/hud.h"
#include "app/text_renderer.h"
#include "controls/input.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace frosk {

namespace {

const Menu menus[] = {
    {Place::title,
     "CRUMBRISE",
     {},
     {{"Play", MenuAction::play}, {"High scores", MenuAction::highScores}, {"Quit", MenuAction::quit}}},
    {Place::paused, "PAUSED", {}, {{"Resume", MenuAction::resume}, {"Quit to title", MenuAction::quitToTitle}}},
    {Place::highScores, "HIGH SCORES", {"No scores yet"}, {{"Back", MenuAction::back}}},
};

const glm::vec3 itemColour(0.0f, 0.0f, 0.0f);
const glm::vec3 highlightColour(0.85f, 0.1f, 0.1f);
const glm::vec3 headingColour(0.94f, 0.93f, 0.05f);
constexpr int headingSize = TextRenderer::fontSize;
// From one item's top to the next one's.
constexpr int itemStep = TextRenderer::fontSize + 20;

// A stick tilted this far counts as a press of the D-pad.
constexpr float stickPressed = 0.5f;

// The highlighted item and how the player moves it, for the menu on show.
struct MenuState {
    int highlighted = 0;
    controls::Toggle up{GLFW_KEY_UP, GLFW_GAMEPAD_BUTTON_DPAD_UP};
    controls::Toggle w{GLFW_KEY_W};
    controls::Toggle down{GLFW_KEY_DOWN, GLFW_GAMEPAD_BUTTON_DPAD_DOWN};
    controls::Toggle s{GLFW_KEY_S};
    controls::Toggle enter{GLFW_KEY_ENTER, GLFW_GAMEPAD_BUTTON_A};
    controls::Toggle space{GLFW_KEY_SPACE};
    bool backLatch = false;
    bool clickLatch = false;
    // The stick is held over the press point.
    int stickLatch = 0;
    // Where the cursor was: only a move of it highlights what it points at,
    // so that the keys' choice stays while the mouse rests. Unknown when the
    // menu opens.
    std::optional<glm::dvec2> cursor;
};
MenuState state;

// Where the menu's items are drawn on a width x height canvas: the top of
// item i.
int itemTop(const Menu& menu, int i, int height)
{
    const int linesHeight = static_cast<int>(menu.lines.size()) * itemStep;
    return height / 2 - itemStep + linesHeight + i * itemStep;
}

// The item under the cursor, or -1.
int itemAt(const Menu& menu, const TextRenderer& text, const glm::dvec2& cursor)
{
    if (screen.windowWidth <= 0 || screen.windowHeight <= 0)
        return -1;
    const HudCanvas canvas(screen.width, screen.height);
    const double x = cursor.x * canvas.width / screen.windowWidth;
    const double y = cursor.y * canvas.height / screen.windowHeight;
    for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
        const int width = text.measureText(menu.items[i].label, TextRenderer::fontSize);
        const int left = canvas.width / 2 - width / 2;
        const int top = itemTop(menu, i, canvas.height);
        if (x >= left - 10 && x <= left + width + 10 && y >= top - 10 && y <= top + TextRenderer::fontSize + 10)
            return i;
    }
    return -1;
}

} // namespace

const Menu* menuAt(Place at)
{
    for (const Menu& menu : menus)
        if (menu.place == at)
            return &menu;
    return nullptr;
}

void openMenu()
{
    state.highlighted = 0;
    state.cursor.reset();
}

std::optional<MenuAction> followMenu(controls::InputSource& input, bool escape)
{
    const Menu* menu = menuAt(place);
    if (menu == nullptr)
        return std::nullopt;
    const GLFWgamepadstate pad = input.gamepad();
    const int count = static_cast<int>(menu->items.size());

    // Every key is read every frame, so that none keeps a press for later.
    const bool up = state.up.pressedOnce(input, pad) | state.w.pressedOnce(input, pad);
    const bool down = state.down.pressedOnce(input, pad) | state.s.pressedOnce(input, pad);
    // Alt+Enter is the window's.
    const bool alt = input.keyPressed(GLFW_KEY_LEFT_ALT) || input.keyPressed(GLFW_KEY_RIGHT_ALT);
    const bool chosen = (state.enter.pressedOnce(input, pad) && !alt) | state.space.pressedOnce(input, pad);
    const bool padBack = pad.buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
    const bool back = escape || (padBack && !state.backLatch);
    state.backLatch = padBack;
    const float tilt = pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    const int stick = tilt < -stickPressed ? -1 : tilt > stickPressed ? 1 : 0;
    const bool stickMoved = stick != 0 && stick != state.stickLatch;
    state.stickLatch = stick;
    const bool button = input.buttonPressed(GLFW_MOUSE_BUTTON_LEFT);
    const bool clicked = button && !state.clickLatch;
    state.clickLatch = button;

    const glm::dvec2 cursor = input.cursorPosition();
    const int pointed = itemAt(*menu, *textRenderer, cursor);
    if (state.cursor && cursor != *state.cursor && pointed >= 0)
        state.highlighted = pointed;
    state.cursor = cursor;

    if (up || (stickMoved && stick < 0))
        state.highlighted = (state.highlighted + count - 1) % count;
    if (down || (stickMoved && stick > 0))
        state.highlighted = (state.highlighted + 1) % count;
    if (back)
        return MenuAction::back;
    if (clicked && pointed >= 0)
        state.highlighted = pointed;
    if (chosen || (clicked && pointed >= 0))
        return menu->items[static_cast<std::size_t>(state.highlighted)].action;
    return std::nullopt;
}

void drawMenu(TextRenderer& text, int width, int height)
{
    const Menu* menu = menuAt(place);
    if (menu == nullptr)
        return;
    const auto centred = [&](const std::string& s, int size) { return width / 2 - text.measureText(s, size) / 2; };
    text.renderText(menu->heading, centred(menu->heading, headingSize), height / 4 - headingSize / 2, headingSize,
                    headingColour);
    for (std::size_t i = 0; i < menu->lines.size(); ++i) {
        const int top = height / 2 - itemStep + static_cast<int>(i) * itemStep;
        text.renderText(menu->lines[i], centred(menu->lines[i], TextRenderer::fontSize), top,
                        TextRenderer::fontSize, itemColour);
    }
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const bool lit = i == state.highlighted;
        const std::string label =
            lit ? std::string("> ") + menu->items[i].label + " <" : std::string(menu->items[i].label);
        text.renderText(label, centred(label, TextRenderer::fontSize), itemTop(*menu, i, height),
                        TextRenderer::fontSize, lit ? highlightColour : itemColour);
    }
}

} // namespace frosk
