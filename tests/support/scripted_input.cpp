/*
 * Answers the game's input queries from the fields of a ScriptedInput. The functions built by
 * Script capture nothing and reach the object through the shared pointer `active`, which the
 * constructor sets and the destructor clears. A test changes the fields, lets the game run a
 * frame, then calls EndFrame to drop what belonged to that frame alone.
 */
#include "support/scripted_input.h"

#include <cstddef>

#include "state/input_source_testing.h"

namespace
{
// Used without a null check by the functions below, so they may be called only while a
// ScriptedInput lives.
ScriptedInput *active = nullptr;

// The slot's script, or nothing for a slot raylib does not have or that is not connected.
const ScriptedGamepad *Gamepad(int gamepad)
{
    // The range is checked before the index is used: with four slots, -1 and 4 both give null.
    if (gamepad < 0 || gamepad >= static_cast<int>(active->gamepads.size()) ||
        !active->gamepads[static_cast<size_t>(gamepad)].connected)
    {
        return nullptr;
    }
    return &active->gamepads[static_cast<size_t>(gamepad)];
}

// A trigger runs from -1 when released to 1 when fully pressed, so 0 would read as half pressed.
float AxisAtRest(int axis)
{
    return (axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER) ? -1.0f : 0.0f;
}

// The script reads whichever ScriptedInput was made last.
InputSource Script()
{
    InputSource script;
    script.isKeyDown = [](int key) { return active->held.count(key) > 0; };
    script.isKeyPressed = [](int key) { return active->pressed.count(key) > 0; };
    script.isMouseButtonPressed = [](int button) { return active->buttonsPressed.count(button) > 0; };
    script.getMouseX = [] { return static_cast<int>(active->mouse.x); };
    script.getMouseY = [] { return static_cast<int>(active->mouse.y); };
    script.getMousePosition = [] { return active->mouse; };
    script.isWindowFocused = [] { return active->focused; };
    script.getFrameTime = [] { return active->frameTime; };
    script.isGamepadAvailable = [](int gamepad) { return Gamepad(gamepad) != nullptr; };
    script.isGamepadButtonDown = [](int gamepad, int button)
    { return Gamepad(gamepad) != nullptr && Gamepad(gamepad)->held.count(button) > 0; };
    script.isGamepadButtonPressed = [](int gamepad, int button)
    { return Gamepad(gamepad) != nullptr && Gamepad(gamepad)->pressed.count(button) > 0; };
    script.getGamepadAxisMovement = [](int gamepad, int axis)
    {
        const ScriptedGamepad *pad = Gamepad(gamepad);
        if (pad == nullptr)
        {
            return AxisAtRest(axis);
        }
        const auto value = pad->axes.find(axis);
        return (value == pad->axes.end()) ? AxisAtRest(axis) : value->second;
    };
    script.isKeyPressedRepeat = [](int key) { return active->repeated.count(key) > 0; };
    // Zero means the queue is empty, which ends a caller's loop that reads until 0.
    script.getCharPressed = []
    {
        if (active->typed.empty())
        {
            return 0;
        }
        const int codepoint = active->typed.front();
        active->typed.pop_front();
        return codepoint;
    };
    // The pointer is into the object's own string, so it holds only until the test changes
    // `clipboard` or the object goes.
    script.getClipboardText = [] { return active->clipboard.c_str(); };
    return script;
}
} // namespace

// `scripted` is the last member, so the fields the script reads are made before it and destroyed
// after it.
ScriptedInput::ScriptedInput() : scripted(SetInputSource(Script()))
{
    active = this;
}

ScriptedInput::~ScriptedInput()
{
    active = nullptr;
}

void ScriptedInput::Press(int key)
{
    held.insert(key);
    pressed.insert(key);
}

// Leaves `pressed` alone: a key pressed and released within one frame still reads as pressed, but
// not as down.
void ScriptedInput::Release(int key)
{
    held.erase(key);
}

void ScriptedInput::Type(const std::string &text)
{
    for (const char c : text)
    {
        // The cast keeps bytes above 127 positive: 0xE9 is queued as 233, not as -23 where char is
        // signed.
        typed.push_back(static_cast<unsigned char>(c));
    }
}

// Held keys and buttons, axes, the mouse position, focus and the clipboard carry over to the next
// frame.
void ScriptedInput::EndFrame()
{
    pressed.clear();
    buttonsPressed.clear();
    repeated.clear();
    typed.clear();
    for (ScriptedGamepad &gamepad : gamepads)
    {
        gamepad.pressed.clear();
    }
}
