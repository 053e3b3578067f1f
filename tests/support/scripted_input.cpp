#include "support/scripted_input.h"

#include "state/input_source.h"

namespace
{
ScriptedInput *active = nullptr;
}

ScriptedInput::ScriptedInput()
{
    active = this;
    input.isKeyDown = [](int key) { return active->held.count(key) > 0; };
    input.isKeyPressed = [](int key) { return active->pressed.count(key) > 0; };
    input.isMouseButtonPressed = [](int button) { return active->buttonsPressed.count(button) > 0; };
    input.getMouseX = [] { return static_cast<int>(active->mouse.x); };
    input.getMouseY = [] { return static_cast<int>(active->mouse.y); };
    input.getMousePosition = [] { return active->mouse; };
    input.isWindowFocused = [] { return active->focused; };
    input.getFrameTime = [] { return active->frameTime; };
}

ScriptedInput::~ScriptedInput()
{
    input = RaylibInput();
    active = nullptr;
}

void ScriptedInput::Press(int key)
{
    held.insert(key);
    pressed.insert(key);
}

void ScriptedInput::Release(int key)
{
    held.erase(key);
}

void ScriptedInput::EndFrame()
{
    pressed.clear();
    buttonsPressed.clear();
}
