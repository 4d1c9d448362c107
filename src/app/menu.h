#pragma once

#include "app/settings.h"
#include "common/globals.h"

#include <optional>
#include <string>
#include <vector>

namespace frosk {

class TextRenderer;
namespace controls {
class InputSource;
}

// What choosing a menu item does; `change` sets an option to a new value,
// `nameTyped` gives the last run's entry the name typed for it.
enum class MenuAction { play, highScores, settings, quit, resume, quitToTitle, back, change, nameTyped };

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

// The menu of one place: a heading, the high-score table when it shows it,
// and the items.
struct Menu {
    Place place;
    const char* heading;
    std::vector<MenuItem> items;
    bool showsScores = false;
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
// start afresh. `afterPlay`: the menu's keys went unread during play, so
// what they last saw is forgotten, and the first press counts even before a
// frame saw them let go (a window restored and Enter pressed at once). At a
// lost game's end whose score made the table, the player is asked for a name
// first, the account's name filled in.
void openMenu(bool afterPlay);
// The name the player typed for the last run's entry.
const std::string& typedName();

// A frame of the player in the current place's menu: Up/Down or W/S, the
// pad's D-pad or left stick move the highlight, pointing at an item
// highlights it; Enter, Space, a click on the item or the pad's A choose it;
// Left/Right or A/D, the pad's D-pad or stick sideways step an option's
// value, as does a click on either half of the value; Escape (`escape`: the
// frame reads it, for play and menus alike) or the pad's B back out. Each
// press counts once. While a name is asked for, `typed` (the characters typed
// since the last frame) and Backspace edit it, and Enter, the pad's A or
// Escape take it as it stands.
std::optional<MenuChoice> followMenu(controls::InputSource& input, bool escape, const std::string& typed);

// The menu over the picture, on a HUD canvas of width x height units.
void drawMenu(TextRenderer& text, int width, int height);

} // namespace frosk
