#include "state/input_source.h"

InputSource RaylibInput()
{
    return {IsKeyDown, IsKeyPressed,     IsMouseButtonPressed, GetMouseX,
            GetMouseY, GetMousePosition, IsWindowFocused,      GetFrameTime};
}

InputSource input = RaylibInput();
