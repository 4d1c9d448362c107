#pragma once

#include "common/globals.h"

#include <optional>
#include <vector>

namespace frosk {

class TextRenderer;
namespace controls {
class InputSource;
}

// What choosing a menu item does.
enum class MenuAction { play, highScores, quit, resume, quitToTitle, back };

struct MenuItem {
    const char* label;
    MenuAction action;
};

// The menu of one place: a heading, lines of text under it, and the items.
struct Menu {
    Place place;
    const char* heading;
    std::vector<const char*> lines;
    std::vector<MenuItem> items;
};

// The menu shown at `at`; null in play.
const Menu* menuAt(Place at);

// The first item of the place's menu is highlighted; the mouse and the keys
// start afresh.
void openMenu();

// A frame of the player in the current place's menu: Up/Down or W/S, the
// pad's D-pad or left stick move the highlight, pointing at an item
// highlights it; Enter, Space, a click on the item or the pad's A choose it;
// Escape (`escape`: the frame reads it, for play and menus alike) or the
// pad's B back out. Each press counts once.
std::optional<MenuAction> followMenu(controls::InputSource& input, bool escape);

// The menu over the picture, on a HUD canvas of width x height units.
void drawMenu(TextRenderer& text, int width, int height);

} // namespace frosk
