// A circuit's layout as text, read as a board of times reads the layout it drives races again on.
// What reads as a layout keeps the promises the race relies on (finite points, one to sixteen
// checkpoints, surfaces within their cap and their rows), writing it out reads back the same
// layout and text, and its id is the id of what it holds.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "race/circuit_layout.h"

namespace
{
bool Finite(Vector2 point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

void CheckRaceable(const CircuitLayout &layout)
{
    bool pointsFinite = Finite(layout.start) && std::isfinite(layout.startHeading) && Finite(layout.finish);
    for (const Vector2 checkpoint : layout.checkpoints)
    {
        pointsFinite = pointsFinite && Finite(checkpoint);
    }
    const RayTiled::MapSurfaces &surfaces = layout.surfaces;
    const bool cellsFit = surfaces.cells.size() <= maxCircuitLayoutCells &&
                          (surfaces.cells.empty() || surfaces.cells.back() != surfaces.inside) &&
                          (surfaces.cells.empty() || static_cast<uint64_t>(surfaces.cells.size()) <=
                                                         static_cast<uint64_t>(surfaces.columns) *
                                                             static_cast<uint64_t>(surfaces.rows));
    if (!pointsFinite || layout.checkpoints.empty() || layout.checkpoints.size() > 16 || !cellsFit)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CircuitLayout layout;
    std::string reason;
    if (!ReadCircuitLayout(text, layout, reason))
    {
        // Refused with a reason, and with the layout it was given left as it was.
        if (reason.empty() || !layout.checkpoints.empty())
        {
            std::abort();
        }
        return 0;
    }
    CheckRaceable(layout);
    const std::string written = CircuitLayoutText(layout);
    CircuitLayout again;
    if (!ReadCircuitLayout(written, again, reason) || CircuitLayoutText(again) != written ||
        CircuitLayoutId(again) != CircuitLayoutId(layout))
    {
        std::abort();
    }
    return 0;
}
