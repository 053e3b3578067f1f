#include "race/ghost_label.h"
#include "race/ghost_label_testing.h"

#include "race/ghost_race.h"
#include "race/race_state.h"
#include "sprites/bitmap_time.h"
#include "state/board_state.h"

namespace
{
constexpr Color labelColor = {200, 200, 200, 255};
} // namespace

void DrawGhostLabel()
{
    // Without a board the ghost is whoever's file lies in the folder, which has no name to show.
    if (!board.active || !race.ghost.shown || race.ghost.label.empty() || CurrentGhostFrame() == nullptr)
    {
        return;
    }
    const int x = ghostLabelRight - ghostLabelCell * static_cast<int>(race.ghost.label.size());
    DrawBitmapTime(race.ghost.label, {static_cast<float>(x), static_cast<float>(ghostLabelY)}, 1.0f,
                   labelColor);
}
