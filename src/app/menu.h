#pragma once

#include "app/settings.h"
#include "common/globals.h"

#include <optional>
#include <vector>

namespace frosk {

class TextRenderer;
namespace controls {
class InputSource;
}

// What choosing a menu item does; `change` sets an option to a new value.
enum class MenuAction { play, highScores, settings, quit, resume, quitToTitle, back, change };

// An item is chosen, or it shows an option's value and changes it: a switch
// flips, a range steps between its ends, a choice steps through its list.
enum class ItemKind { action, toggle, range, choice };

struct MenuItem {
    const char* label;
    ItemKind kind = ItemKind::action;
    MenuAction action = MenuAction::change;
    Option option = Option::none;
    // A range's ends and step.
    int lowest = 0;
    int highest = 0;
    int step = 1;
};

// The menu of one place: a heading, lines of text under it, and the items.
struct Menu {
    Place place;
    const char* heading;
    std::vector<const char*> lines;
    std::vector<MenuItem> items;
};

// What the player chose: an action, or an option at a new value.
struct MenuChoice {
    MenuAction action;
    Option option = Option::none;
    int value = 0;
};

// The menu shown at `at`; null in play.
const Menu* menuAt(Place at);

// The first item of the place's menu is highlighted; the mouse and the keys
// start afresh.
void openMenu();

// A frame of the player in the current place's menu: Up/Down or W/S, the
// pad's D-pad or left stick move the highlight, pointing at an item
// highlights it; Enter, Space, a click on the item or the pad's A choose it;
// Left/Right or A/D, the pad's D-pad or stick sideways step an option's
// value, as does a click on either half of the value; Escape (`escape`: the
// frame reads it, for play and menus alike) or the pad's B back out. Each
// press counts once.
std::optional<MenuChoice> followMenu(controls::InputSource& input, bool escape);

// The menu over the picture, on a HUD canvas of width x height units.
void drawMenu(TextRenderer& text, int width, int height);

} // namespace frosk
