/*
 * Turns the window's events and polled state into the reads the game makes, and keeps scripted
 * input in memory for the same reads. GlfwInput makes itself the window's user pointer so that the
 * free callbacks can find it, and it records each press in an unread set. A key or button read
 * erases that code from the set and ORs the result with the live state. Pads are polled slot by
 * slot and merged into one. ScriptedInput's held set stands in for the live state, and Toggle
 * makes single presses out of either source.
 */
#include "controls/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace frosk::controls {

namespace {

GlfwInput* inputOf(GLFWwindow* window)
{
    // Null before a GlfwInput exists and after it is destroyed; the callbacks then drop the event.
    return static_cast<GlfwInput*>(glfwGetWindowUserPointer(window));
}

void keyEvent(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    // Only presses are noted: a key still down is seen by the live query when it is read, so a
    // release needs no record.
    if (action == GLFW_PRESS && inputOf(window) != nullptr)
        inputOf(window)->pressed(key);
}

void buttonEvent(GLFWwindow* window, int button, int action, int /*mods*/)
{
    if (action == GLFW_PRESS && inputOf(window) != nullptr)
        inputOf(window)->pressed(button);
}

void charEvent(GLFWwindow* window, unsigned int codepoint)
{
    if (inputOf(window) != nullptr)
        inputOf(window)->typed(codepoint);
}

bool printable(unsigned int codepoint)
{
    // Space (32) up to tilde (126); control characters and codepoints past ASCII are dropped.
    return codepoint >= 32 && codepoint < 127;
}

} // namespace

GLFWgamepadstate restingGamepad()
{
    GLFWgamepadstate state{};
    // GLFW reports a released trigger as -1, and a zeroed struct would read as a half-pulled
    // trigger.
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return state;
}

GLFWgamepadstate combinedGamepads(const std::vector<GLFWgamepadstate>& pads)
{
    // Starting from rest, an empty list gives the resting pad.
    GLFWgamepadstate all = restingGamepad();
    for (const GLFWgamepadstate& pad : pads) {
        for (int button = 0; button <= GLFW_GAMEPAD_BUTTON_LAST; ++button)
            if (pad.buttons[button] == GLFW_PRESS)
                all.buttons[button] = GLFW_PRESS;
        for (int axis = 0; axis <= GLFW_GAMEPAD_AXIS_LAST; ++axis) {
            const bool trigger = axis == GLFW_GAMEPAD_AXIS_LEFT_TRIGGER || axis == GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER;
            // Triggers run from -1 (out) to 1, so the larger value wins. Sticks compare by size: x
            // at -0.8 on one pad and 0.3 on another gives -0.8.
            if (trigger ? pad.axes[axis] > all.axes[axis] : std::fabs(pad.axes[axis]) > std::fabs(all.axes[axis]))
                all.axes[axis] = pad.axes[axis];
        }
    }
    return all;
}

GlfwInput::GlfwInput(GLFWwindow* window) : window(window)
{
    // The user pointer is set before the callbacks, so any event that arrives finds this object.
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, keyEvent);
    glfwSetMouseButtonCallback(window, buttonEvent);
    glfwSetCharCallback(window, charEvent);
}

GlfwInput::~GlfwInput()
{
    // The callbacks are removed before the pointer is cleared, so no event reaches the destroyed
    // object.
    glfwSetKeyCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetCharCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
}

void GlfwInput::pressed(int keyOrButton)
{
    unread.insert(keyOrButton);
}

bool GlfwInput::keyPressed(int key)
{
    // The erase runs before the live check, so a tap is used up even while the key is still down
    // and does not count again next frame.
    const bool tapped = unread.erase(key) != 0;
    return glfwGetKey(window, key) == GLFW_PRESS || tapped;
}

bool GlfwInput::buttonPressed(int button)
{
    const bool clicked = unread.erase(button) != 0;
    return glfwGetMouseButton(window, button) == GLFW_PRESS || clicked;
}

glm::dvec2 GlfwInput::cursorPosition() const
{
    glm::dvec2 position;
    glfwGetCursorPos(window, &position.x, &position.y);
    return position;
}

void GlfwInput::setCursorPosition(const glm::dvec2& position)
{
    glfwSetCursorPos(window, position.x, position.y);
}

// Every joystick slot is asked each frame, so a pad plugged in while playing
// is played at once, and one pulled out is simply no longer there.
GLFWgamepadstate GlfwInput::gamepad() const
{
    std::vector<GLFWgamepadstate> pads;
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
        GLFWgamepadstate state;
        // glfwGetGamepadState fails for a joystick without a mapping, so such a device is skipped.
        if (glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state))
            pads.push_back(state);
    }
    return combinedGamepads(pads);
}

bool GlfwInput::focused() const
{
    return glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
}

void GlfwInput::typed(unsigned int codepoint)
{
    if (printable(codepoint))
        typedSinceRead += static_cast<char>(codepoint);
}

std::string GlfwInput::typedText()
{
    // The buffer is handed back and left empty, so each character is returned only once.
    return std::exchange(typedSinceRead, std::string());
}

void ScriptedInput::type(const std::string& text)
{
    for (const char c : text)
        if (printable(static_cast<unsigned char>(c)))
            typedSinceRead += c;
}

std::string ScriptedInput::typedText()
{
    return std::exchange(typedSinceRead, std::string());
}

void ScriptedInput::press(int keyOrButton)
{
    held.insert(keyOrButton);
    // A press goes into both sets, so it reads once even if it is released before the next read.
    unread.insert(keyOrButton);
}

void ScriptedInput::release(int keyOrButton)
{
    held.erase(keyOrButton);
}

void ScriptedInput::tap(int keyOrButton)
{
    press(keyOrButton);
    // Afterwards only the unread set holds the code: the next read is true, and the one after is
    // false.
    release(keyOrButton);
}

void ScriptedInput::releaseAll()
{
    held.clear();
    unread.clear();
    typedSinceRead.clear();
    // The cursor and the focus are kept as they were.
    pad = restingGamepad();
}

void ScriptedInput::moveCursor(const glm::dvec2& delta)
{
    cursor += delta;
}

bool ScriptedInput::read(int keyOrButton)
{
    const bool tapped = unread.erase(keyOrButton) != 0;
    // The same rule as GlfwInput, with the held set in place of the live state.
    return held.count(keyOrButton) != 0 || tapped;
}

// GLFW's key and mouse-button codes do not overlap (buttons are 0..7, keys
// start at 32), so one set holds both.
bool ScriptedInput::keyPressed(int key)
{
    return read(key);
}

bool ScriptedInput::buttonPressed(int button)
{
    return read(button);
}

glm::dvec2 ScriptedInput::cursorPosition() const
{
    return cursor;
}

void ScriptedInput::setCursorPosition(const glm::dvec2& position)
{
    cursor = position;
}

void ScriptedInput::setGamepad(const GLFWgamepadstate& state)
{
    pad = state;
}

void ScriptedInput::setFocused(bool windowFocused)
{
    focus = windowFocused;
}

GLFWgamepadstate ScriptedInput::gamepad() const
{
    return pad;
}

bool ScriptedInput::focused() const
{
    return focus;
}

bool Toggle::pressedOnce(InputSource& input, const GLFWgamepadstate& pad)
{
    // The key is read even when the pad holds the button: a tap waiting to be
    // read is used up now rather than toggling again next frame.
    const bool keyDown = input.keyPressed(key);
    const bool down = keyDown || (padButton >= 0 && pad.buttons[padButton] == GLFW_PRESS);
    // A key held for three frames gives true, false, false.
    if (down && !latch) {
        latch = true;
        return true;
    }
    // The latch clears only once both the key and the pad button are up.
    if (!down && latch)
        latch = false;
    return false;
}

} // namespace frosk::controls
