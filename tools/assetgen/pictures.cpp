/*
 * Builds the game's pictures from letter grids kept as constants and saves each as a PNG in the
 * folder the caller names. A grid gives the shape, one character per pixel, and a palette gives
 * each letter its colour, so a picture is changed by editing its text. Single pictures come
 * straight from ImageFromGrid, while sheets start as a blank image and receive their cells through
 * DrawGrid at fixed pixel positions. The writers share nothing but the constant tables, so they
 * can run in any order. Each one unloads the images it makes once they are saved.
 */
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "font_glyphs.h"
#include "pixel_art.h"
#include "sprites/glyph_layout.h"

namespace
{

// The truck seen from above with its nose to the left, as 6 x 6 tiles of 8 x 8. The game shows
// it at 16 x 16, so the cab, the windscreen, the cargo bed and the wheels are drawn in broad
// blocks that survive the reduction.
const PixelGrid truckGrid = {
    "................................................", "................................................",
    "................................................", "....kkkkkkkk...............kkkkkkkk..kkkkkkkk...",
    "....kWwWwWwk.kkk...........kWwWwWwk..kWwWwWwk...", "....kwwwwwwk.kgk...........kwwwwwwk..kwwwwwwk...",
    "....kwwwwwwk.kgk...........kwwwwwwk..kwwwwwwk...", "....kwwwwwwk.kgk....kkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "...kkkkkkkkkkkkkk...kGGGGGGGGGGGGGGGGGGGGGGGGtt.", "..kRRRRRRRRRRRRRRk..kGGGGGGGGGGGGGGGGGGGGGGGGtt.",
    ".kkkRRRRrrrrrrrrrk..kGGOooooooooooooooooooooGtt.", ".yykRRRRkkkrrrrrdk..kGGOooooooooooooooooooooGtt.",
    ".yykrrrrkbbrRRRRdk..kGGOooooooooooooooooooooGGk.", ".yykrrrrkBbrRRRRdk..kGGGGGGGGGGGGGGGGGGGGGGGGGk.",
    ".yykrRRrkBbrrrrrdkkkkGGOooooooooooooooooooooGGk.", ".kgkrRRrkBbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkBbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".kgkrRRrkBbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkBbrrrrrdkggkGGGGGGGGGGGGGGGGGGGGGGGGGk.", ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".kgkrRRrkbbrrrrrdkggkGGGGGGGGGGGGGGGGGGGGGGGGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGGGGGGGGGGGGGGGGGGGGGGGGk.", ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.",
    ".kgkrRRrkbbrrrrrdkggkGGOooooooooooooooooooooGGk.", ".yykrRRrkbbrrrrrdkkkkGGGGGGGGGGGGGGGGGGGGGGGGGk.",
    ".yykrrrrkbbrdddddk..kGGOooooooooooooooooooooGGk.", ".yykrrrrkbbrdddddk..kGGOooooooooooooooooooooGGk.",
    ".yykrrrrkkkrrrrrdk..kGGOooooooooooooooooooooGtt.", ".kkkrrrrrrrrrrrrrk..kGGOooooooooooooooooooooGtt.",
    "..kddddddddddddddk..kGGGGGGGGGGGGGGGGGGGGGGGGtt.", "...kkkkkkkkkkkkkk...kGGGGGGGGGGGGGGGGGGGGGGGGtt.",
    "....kwwwwwwk.kgk....kkkkkkkkkkkkkkkkkkkkkkkkkkk.", "....kwwwwwwk.kgk...........kwwwwwwk..kwwwwwwk...",
    "....kwwwwwwk.kgk...........kwwwwwwk..kwwwwwwk...", "....kWwWwWwk.kkk...........kWwWwWwk..kWwWwWwk...",
    "....kkkkkkkk...............kkkkkkkk..kkkkkkkk...", "................................................",
    "................................................", "................................................",
};

// Case matters: 'r', 'R' and 'd' are three tones of the same red. The dots of the grid have no
// entry here, and they come out transparent, as the corners of the icons must be.
const Palette truckPalette = {
    {'k', {24, 22, 28, 255}},    // outline
    {'w', {62, 62, 70, 255}},    // tyre
    {'W', {108, 108, 118, 255}}, // tread
    {'r', {206, 44, 40, 255}},   // cab paint
    {'R', {244, 104, 88, 255}},  // cab highlight
    {'d', {134, 24, 32, 255}},   // cab shade
    {'y', {255, 232, 96, 255}},  // headlight
    {'g', {156, 158, 168, 255}}, // bumper and mirrors
    {'b', {86, 156, 220, 255}},  // windscreen
    {'B', {206, 236, 255, 255}}, // windscreen glint
    {'G', {116, 82, 48, 255}},   // cargo bed frame
    {'o', {206, 154, 84, 255}},  // cargo bed planks
    {'O', {172, 122, 62, 255}},  // plank shadow
    {'t', {236, 36, 36, 255}},   // tail light
};

// Cell 1 is the ground that the race tints in greys, so it is nearly white with a faint gravel
// grain; cell 5 is the title screen's scattered tuft, drawn over cell 1.
const Palette plainsPalette = {
    {'w', {250, 250, 246, 255}}, {'l', {232, 232, 226, 255}}, {'s', {206, 206, 198, 255}},
    {'g', {84, 168, 64, 255}},   {'G', {38, 104, 44, 255}},   {'y', {252, 214, 60, 255}},
    {'o', {228, 112, 40, 255}},  {'k', {30, 40, 30, 255}},    {'d', {150, 112, 70, 255}},
    {'D', {118, 84, 52, 255}},   {'b', {70, 130, 210, 255}},  {'B', {150, 200, 245, 255}},
    {'r', {140, 140, 148, 255}}, {'R', {190, 190, 198, 255}},
};

// One 8 x 8 picture and the place of its top left corner on the plains sheet.
struct PlainsCell
{
    // In pixels, not cells: {24, 32} is the fourth column and the fifth row.
    int x;
    int y;
    PixelGrid grid;
};

// The numbers in the comments below are sprite numbers and follow neither the order of the list
// nor the position on the sheet: sprite 5 sits at (0, 0) and sprite 1 at (8, 0). Moving a cell
// changes what is found at the old position. No two cells overlap, so the order of drawing is
// free.
const PlainsCell plainsCells[] = {
    // 5: a grass tuft with a flower
    {0,
     0,
     {
         "........",
         "...y....",
         "..yoy.k.",
         "...ykgk.",
         ".k.kgGk.",
         "kgkgGGgk",
         ".kGGGGk.",
         "..kkkk..",
     }},
    // 1: pale gravel
    {8,
     0,
     {
         "wwwwlwww",
         "wlwwwwws",
         "wwwswwww",
         "wwwwwwlw",
         "lwwwwwww",
         "wwwwswww",
         "wswwwwlw",
         "wwwlwwww",
     }},
    // 2: coarse gravel
    {16,
     0,
     {
         "lwslwwls",
         "wswwlsww",
         "lwwswwlw",
         "wslwwlsw",
         "wwwlswww",
         "slwwwlws",
         "wwlswwlw",
         "lswwslww",
     }},
    // 3: grass
    {16,
     8,
     {
         "ggggGggg",
         "gGgggggG",
         "gggggGgg",
         "ggGggggg",
         "gggggggG",
         "gGggGggg",
         "ggggggGg",
         "GgggGggg",
     }},
    // 4: grass with flowers
    {24,
     8,
     {
         "ggggGggg",
         "gyggggoG",
         "yoyggGgg",
         "gyGggggg",
         "gggggygG",
         "gGggyoyg",
         "ggggGyGg",
         "GgggGggg",
     }},
    // 6: dirt
    {24,
     24,
     {
         "ddddDddd",
         "dDdddddD",
         "dddddDdd",
         "ddDddddd",
         "dddddddD",
         "dDddDddd",
         "ddddddDd",
         "DdddDddd",
     }},
    // 7: water
    {24,
     32,
     {
         "bbbbbbbb",
         "bBBbbbbb",
         "bbbbbbbb",
         "bbbbbBBb",
         "bbbbbbbb",
         "bbBBbbbb",
         "bbbbbbbb",
         "bbbbbbBB",
     }},
    // 8: bush
    {32,
     24,
     {
         "..kkkk..",
         ".kgggGk.",
         "kgggGGGk",
         "kggGgGGk",
         "kgGGGGGk",
         "kGGGGGGk",
         ".kGGGGk.",
         "..kkkk..",
     }},
    // 9: rock
    {32,
     32,
     {
         "........",
         "..kkkk..",
         ".kRRRrk.",
         "kRRrrrrk",
         "kRrrrrrk",
         "krrrrrrk",
         ".kkkkkk.",
         "........",
     }},
};

// Frame and button pieces of the interface sheet, in the font's style: white strokes with dark
// outlines, so a tint colours them like the letters.
const Palette uiPalette = {
    {'k', {16, 16, 20, 255}},    {'w', {255, 255, 255, 255}}, {'f', {40, 40, 52, 224}},
    {'b', {200, 200, 200, 255}}, {'d', {140, 140, 140, 255}}, {'D', {96, 96, 96, 255}},
};

// The top left corner; the other three are mirrored from it. Its right column and bottom row
// continue exactly into frameEdge and frameSide, so a change to the stroke here must be made in
// those two as well.
const PixelGrid frameCorner = {
    "..kkkkkk", ".kwwwwww", "kwwkkkkk", "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff",
};
// The top edge, the same in every column, so it can be repeated to any width without a seam.
const PixelGrid frameEdge = {
    "kkkkkkkk", "wwwwwwww", "kkkkkkkk", "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff",
};
// The left side, the same in every row, so it can be repeated to any height.
const PixelGrid frameSide = {
    "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff", "kwkfffff",
};
// The fill has alpha 224, so with ordinary blending a little of the background shows through the
// frame.
const PixelGrid frameFill = {
    "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff",
};
// The left half of a button. From the third column on, each row keeps one colour, so the half and
// its mirror image join in the middle without a visible line.
const PixelGrid buttonEnd = {
    "..kkkkkk", ".kwwwwww", "kwbbbbbb", "kwbbbbbb", "kwbbbbbb", "kwdddddd", ".kwwwwww", "..kkkkkk",
};
// The outline is that of buttonEnd, so swapping the two doesn't shift the button's edge. Only the
// face changes: it is darker, and its shade moves from the bottom row to the top, which makes it
// look pushed in.
const PixelGrid buttonPressedEnd = {
    "..kkkkkk", ".kwwwwww", "kwDDDDDD", "kwdddddd", "kwdddddd", "kwdddddd", ".kwwwwww", "..kkkkkk",
};

// Takes its grid by value, so the reversal works on a copy and the shared constant stays as it is.
// A row "kwkfffff" becomes "fffffkwk".
PixelGrid MirrorX(PixelGrid grid)
{
    for (std::string &row : grid)
    {
        std::reverse(row.begin(), row.end());
    }
    return grid;
}

// Reverses the order of the rows and leaves each row alone: the stroke in the top three rows of
// frameEdge ends up in the bottom three. Combined with MirrorX, either order gives the same grid.
PixelGrid MirrorY(PixelGrid grid)
{
    std::reverse(grid.begin(), grid.end());
    return grid;
}

const Palette crashPalette = {
    {'k', {24, 16, 8, 255}},
    {'o', {240, 110, 30, 255}},
    {'y', {255, 220, 60, 255}},
    {'w', {255, 255, 230, 255}},
};

// 16 x 16, with the colours running from a nearly white middle through yellow and orange to a dark
// outline.
const PixelGrid crashGrid = {
    ".......k........", "......kok...k...", ".k....koyk.kok..", "kok..koyyokoyk..",
    ".kokkoyyyyyyok..", "..koyyywwyyyok..", "...koywwwwyyok.k", "..koyywwwwwyyokk",
    ".koyyywwwwwyok..", "kooyyyywwwyyok..", ".kkoyyyyyyyyyok.", "...koyyoyyoyyyok",
    "..koyok.kok.kook", ".kook...k....kk.", "..kk............", "................",
};

} // namespace

// Cuts the 48 x 48 truck into 36 files numbered row by row, the order in which they have to be put
// together again.
void WriteTruckTiles(const std::string &folder)
{
    Image truck = ImageFromGrid(truckGrid, truckPalette);
    for (int n = 0; n < 36; n++)
    {
        // The remainder gives the column and the whole-number division the row: tile 13 is column
        // 1, row 2, cut from (8, 16). ImageFromImage returns a new image, so each tile is unloaded
        // separately from the truck.
        Image tile = ImageFromImage(truck, Rectangle{8.0f * (n % 6), 8.0f * (n / 6), 8.0f, 8.0f});
        char name[64] = {};
        // The leading slash joins the name to a folder given without one at its end. The longest
        // name, "/truck_1_35.png", has 15 characters and fits the buffer easily.
        std::snprintf(name, sizeof(name), "/truck_1_%d.png", n);
        SaveImage(tile, folder + name);
        UnloadImage(tile);
    }
    UnloadImage(truck);
}

void WriteTruckIcons(const std::string &folder)
{
    // The sizes desktops look for in the hicolor theme. 16 is the truck exactly as the race
    // draws it at the start; the others keep its pixels square-edged at whatever scale they land on.
    const int sizes[] = {16, 32, 48, 64, 128, 256};
    Image truck = ImageFromGrid(truckGrid, truckPalette);
    for (const int size : sizes)
    {
        // Each size is scaled from the 48 x 48 original, never from another icon, so errors don't
        // add up. At 16, one pixel in nine is kept, the middle of each 3 x 3 block; at 64 the
        // scale is 4/3, so some truck pixels become two wide and others stay one.
        Image icon = ScaleNearest(truck, size, size);
        SaveImage(icon, folder + "/zorvants-" + std::to_string(size) + ".png");
        UnloadImage(icon);
    }
    UnloadImage(truck);
}

void WritePlainsTileset(const std::string &folder)
{
    // Five cells by five. Cells missing from the list stay transparent, and the outermost ones
    // start at 32 and end exactly at the sheet's edge.
    Image sheet = GenImageColor(40, 40, BLANK);
    for (const PlainsCell &cell : plainsCells)
    {
        DrawGrid(&sheet, cell.grid, plainsPalette, cell.x, cell.y);
    }
    SaveImage(sheet, folder + "/tilesetforplains.png");
    UnloadImage(sheet);
}

void WriteInterfaceSheet(const std::string &folder)
{
    // Seven cells by eight. The numbers beside the calls are sprite numbers; one mirrored side
    // serves as both 13 and 20.
    Image sheet = GenImageColor(56, 64, BLANK);
    DrawGrid(&sheet, frameCorner, uiPalette, 0, 0);                     // 10
    DrawGrid(&sheet, frameEdge, uiPalette, 8, 0);                       // 11
    DrawGrid(&sheet, MirrorX(frameCorner), uiPalette, 16, 0);           // 12
    DrawGrid(&sheet, frameSide, uiPalette, 0, 8);                       // 14
    DrawGrid(&sheet, frameFill, uiPalette, 8, 8);                       // 15
    DrawGrid(&sheet, MirrorX(frameSide), uiPalette, 16, 8);             // 13 and 20
    DrawGrid(&sheet, MirrorY(frameCorner), uiPalette, 0, 16);           // 16
    DrawGrid(&sheet, MirrorY(frameEdge), uiPalette, 8, 16);             // 19
    // Mirrored both ways, the top left corner becomes the bottom right one.
    DrawGrid(&sheet, MirrorX(MirrorY(frameCorner)), uiPalette, 16, 16); // closes the frame
    DrawGrid(&sheet, buttonEnd, uiPalette, 0, 24);                      // 17
    DrawGrid(&sheet, MirrorX(buttonEnd), uiPalette, 8, 24);             // 18
    DrawGrid(&sheet, buttonPressedEnd, uiPalette, 0, 32);               // 21
    DrawGrid(&sheet, MirrorX(buttonPressedEnd), uiPalette, 8, 32);      // 22
    for (const GlyphPlace &glyph : glyphLayout)
    {
        // At scale 1 a glyph fills one 8 x 8 cell. Tinting multiplies colours, so the white body
        // takes on the tint exactly while the black shadow stays black. The positions come from
        // the shared layout table and not from numbers repeated here.
        DrawGlyph(&sheet, glyph.c, glyph.x, glyph.y, 1, WHITE, Color{0, 0, 0, 255});
    }
    SaveImage(sheet, folder + "/uiset.png");
    UnloadImage(sheet);
}

void WriteCollisionPicture(const std::string &folder)
{
    Image crash = ImageFromGrid(crashGrid, crashPalette);
    SaveImage(crash, folder + "/collision.png");
    UnloadImage(crash);
}
