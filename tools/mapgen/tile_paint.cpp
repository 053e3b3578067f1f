#include "tile_paint.h"

#include <algorithm>
#include <cstdint>

int TileNoise(int x, int y, int seed)
{
    int u = x & 15;
    int v = y & 15;
    u = u < 8 ? u : 15 - u;
    v = v < 8 ? v : 15 - v;
    // Unsigned throughout: the products wrap around by design, which signed ints may not do.
    uint32_t h = uint32_t(u) * 374761393u + uint32_t(v) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return int(h % 7) - 3;
}

Color Shade(Color base, int amount)
{
    auto channel = [amount](unsigned char c)
    { return (unsigned char)std::max(0, std::min(255, int(c) + amount)); };
    return {channel(base.r), channel(base.g), channel(base.b), base.a};
}
