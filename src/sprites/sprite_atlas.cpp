#include "sprites/sprite_atlas.h"

#include <array>

namespace
{

struct Cell
{
    int x;
    int y;
};

constexpr SpriteId firstCellId = 1;
constexpr SpriteId lastCellId = 58;
constexpr float cellSize = 8.0f;

// The top-left corner of the cell of ids 1 to 58, in pixels of the sprite's own sheet:
// ids 1 to 9 on the plains tileset, ids 10 to 58 on the interface sheet.
constexpr std::array<Cell, lastCellId - firstCellId + 1> cells = {{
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
    {24, 0},  // 23
    {32, 0},  // 24
    {40, 0},  // 25
    {24, 8},  // 26
    {32, 8},  // 27
    {40, 8},  // 28
    {24, 16}, // 29
    {32, 16}, // 30
    {40, 16}, // 31
    {16, 24}, // 32
    {24, 24}, // 33
    {32, 24}, // 34
    {40, 24}, // 35
    {16, 32}, // 36
    {24, 32}, // 37
    {32, 32}, // 38
    {40, 32}, // 39
    {8, 48},  // 40
    {8, 40},  // 41
    {16, 40}, // 42
    {24, 40}, // 43
    {32, 40}, // 44
    {40, 40}, // 45
    {0, 48},  // 46
    {16, 48}, // 47
    {24, 48}, // 48
    {32, 48}, // 49
    {40, 48}, // 50
    {0, 56},  // 51
    {8, 56},  // 52
    {16, 56}, // 53
    {24, 56}, // 54
    {32, 56}, // 55
    {40, 56}, // 56
    {48, 0},  // 57
    {48, 8},  // 58
}};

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
