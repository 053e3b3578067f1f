#include "sprites/sprite_atlas.h"

#include <array>
#include <cstddef>

#include "sprites/glyph_layout.h"

namespace
{

struct Cell
{
    int x;
    int y;
};

constexpr SpriteId firstCellId = firstPlainsSprite;
constexpr SpriteId lastCellId = lastGlyphSprite;
constexpr float cellSize = 8.0f;

// The top-left corner of the cell of ids 1 to 22, in pixels of the sprite's own sheet: ids 1 to
// 9 on the plains tileset, ids 10 to 22 on the interface sheet. The font's glyphs, ids 23 to 60,
// follow on the interface sheet where the glyph layout puts them.
constexpr std::array<Cell, firstGlyphSprite - firstCellId> pictureCells = {{
    {8, 0},   // 1
    {16, 0},  // 2
    {16, 8},  // 3
    {24, 8},  // 4
    {0, 0},   // 5
    {24, 24}, // 6
    {24, 32}, // 7
    {32, 24}, // 8
    {32, 32}, // 9
    {0, 0},   // 10
    {8, 0},   // 11
    {16, 0},  // 12
    {16, 8},  // 13
    {0, 8},   // 14
    {8, 8},   // 15
    {0, 16},  // 16
    {0, 24},  // 17
    {8, 24},  // 18
    {8, 16},  // 19
    {16, 8},  // 20, the same cell as 13
    {0, 32},  // 21
    {8, 32},  // 22
}};

constexpr std::array<Cell, lastCellId - firstCellId + 1> AllCells()
{
    std::array<Cell, lastCellId - firstCellId + 1> all = {};
    for (size_t i = 0; i < pictureCells.size(); i++)
    {
        all[i] = pictureCells[i];
    }
    for (const GlyphPlace &glyph : glyphLayout)
    {
        all[static_cast<size_t>(glyph.id - firstCellId)] = {glyph.x, glyph.y};
    }
    return all;
}

constexpr std::array<Cell, lastCellId - firstCellId + 1> cells = AllCells();

} // namespace

Rectangle GetSpriteSourceRect(SpriteId id)
{
    if (id < firstCellId || id > lastCellId)
    {
        return Rectangle{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const Cell cell = cells[id - firstCellId];
    return Rectangle{static_cast<float>(cell.x), static_cast<float>(cell.y), cellSize, cellSize};
}
