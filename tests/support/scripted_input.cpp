#include "support/scripted_input.h"

#include "state/input_source.h"

namespace
{
ScriptedInput *active = nullptr;
}

ScriptedInput::ScriptedInput()
{
    active = this;
    InputSource script;
    script.isKeyDown = [](int key) { return active->held.count(key) > 0; };
    script.isKeyPressed = [](int key) { return active->pressed.count(key) > 0; };
    script.isMouseButtonPressed = [](int button) { return active->buttonsPressed.count(button) > 0; };
    script.getMouseX = [] { return static_cast<int>(active->mouse.x); };
    script.getMouseY = [] { return static_cast<int>(active->mouse.y); };
    script.getMousePosition = [] { return active->mouse; };
    script.isWindowFocused = [] { return active->focused; };
    script.getFrameTime = [] { return active->frameTime; };
    SetInputSource(script);
}

ScriptedInput::~ScriptedInput()
{
    SetInputSource({});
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
