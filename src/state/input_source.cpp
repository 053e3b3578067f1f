/*
 * Keeps one table of input functions, filled with raylib's at start-up, which Input() lends out by
 * reference. SetInputSource overwrites its entries in place, so a reference already held sees the
 * change, and the guard it returns carries the function that refills the table.
 */
#include "state/input_source.h"
#include "state/input_source_testing.h"

namespace
{
InputSource RaylibInput()
{
    // Positional, so the order must match the fields of InputSource: isKeyDown and isKeyPressed
    // share a type, and swapping them would still compile.
    return {IsKeyDown,          IsKeyPressed,        IsMouseButtonPressed,   GetMouseX,
            GetMouseY,          GetMousePosition,    IsWindowFocused,        GetFrameTime,
            IsGamepadAvailable, IsGamepadButtonDown, IsGamepadButtonPressed, GetGamepadAxisMovement,
            IsKeyPressedRepeat, GetCharPressed,      GetClipboardText};
}

InputSource input = RaylibInput();

template <typename Function> void SetOrDefault(Function &field, Function replacement, Function raylib)
{
    // Null selects raylib's function, not the one now in the field, so nothing from an earlier
    // replacement outlasts a second call.
    field = replacement != nullptr ? replacement : raylib;
}
} // namespace

const InputSource &Input()
{
    return input;
}

SeamGuard SetInputSource(const InputSource &source)
{
    const InputSource raylib = RaylibInput();
    SetOrDefault(input.isKeyDown, source.isKeyDown, raylib.isKeyDown);
    SetOrDefault(input.isKeyPressed, source.isKeyPressed, raylib.isKeyPressed);
    SetOrDefault(input.isMouseButtonPressed, source.isMouseButtonPressed, raylib.isMouseButtonPressed);
    SetOrDefault(input.getMouseX, source.getMouseX, raylib.getMouseX);
    SetOrDefault(input.getMouseY, source.getMouseY, raylib.getMouseY);
    SetOrDefault(input.getMousePosition, source.getMousePosition, raylib.getMousePosition);
    SetOrDefault(input.isWindowFocused, source.isWindowFocused, raylib.isWindowFocused);
    SetOrDefault(input.getFrameTime, source.getFrameTime, raylib.getFrameTime);
    SetOrDefault(input.isGamepadAvailable, source.isGamepadAvailable, raylib.isGamepadAvailable);
    SetOrDefault(input.isGamepadButtonDown, source.isGamepadButtonDown, raylib.isGamepadButtonDown);
    SetOrDefault(input.isGamepadButtonPressed, source.isGamepadButtonPressed, raylib.isGamepadButtonPressed);
    SetOrDefault(input.getGamepadAxisMovement, source.getGamepadAxisMovement, raylib.getGamepadAxisMovement);
    SetOrDefault(input.isKeyPressedRepeat, source.isKeyPressedRepeat, raylib.isKeyPressedRepeat);
    SetOrDefault(input.getCharPressed, source.getCharPressed, raylib.getCharPressed);
    SetOrDefault(input.getClipboardText, source.getClipboardText, raylib.getClipboardText);
    // The table has namespace scope, so the lambda needs no capture and converts to the plain
    // function pointer SeamGuard takes.
    return SeamGuard([] { input = RaylibInput(); });
}
