// zorvants_default_font_text TEXT...: prints each text as raylib's default font draws it with
// DrawText at the game's small sizes (8 and 10, both drawn at the font's own 10 pixels), for the
// page's test to find on the page's canvas: a line "<width> <height>", then the rows, '#' where
// the text has a pixel and '.' where it has none. raylib keeps that font for an open window, so
// one opens, hidden; it needs a display.
#include <cstdio>

#include "raylib.h"

int main(int argc, char **argv)
{
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "default font text");
    if (!IsWindowReady())
    {
        std::fprintf(stderr, "zorvants_default_font_text: no window\n");
        return 1;
    }
    for (int i = 1; i < argc; i++)
    {
        Image image = ImageText(argv[i], 8, WHITE);
        std::printf("%d %d\n", image.width, image.height);
        for (int y = 0; y < image.height; y++)
        {
            for (int x = 0; x < image.width; x++)
            {
                std::putchar(GetImageColor(image, x, y).a > 127 ? '#' : '.');
            }
            std::putchar('\n');
        }
        UnloadImage(image);
    }
    CloseWindow();
    return 0;
}
