#include "sand_trap.h"

#include "common/file_output.h"
#include "kit_course.h"
#include "kit_tiles.h"
#include "raylib.h"

namespace
{

constexpr int Middle(int cell)
{
    return cell * kitTileSize + kitTileSize / 2;
}

// Clockwise from the finish on the top straight: down the right side, left along the bottom
// into the inlet that reaches up from the bottom edge, round its head and back down, along the
// rest of the bottom and up the left side. Between two checkpoints the road only turns a right
// angle, where a cut over the grass never pays (it is at least 1 / sqrt(2) of the road's way at
// three fifths of the speed), except across the inlet, which the wall closes.
KitCourse SandTrapCourse()
{
    constexpr int finishColumn = 12;
    constexpr int top = 4;
    constexpr int bottom = 32;
    constexpr int left = 4;
    constexpr int right = 51;
    // The inlet's legs and its head.
    constexpr int inletRight = 36;
    constexpr int inletLeft = 27;
    constexpr int inletHead = 13;
    return {"SAND TRAP",
            49.0f,
            56,
            37,
            {{left, top},
             {right, top},
             {right, bottom},
             {inletRight, bottom},
             {inletRight, inletHead},
             {inletLeft, inletHead},
             {inletLeft, bottom},
             {left, bottom}},
            finishColumn,
            {{"cp1", Middle(right), Middle(18)},
             {"cp2", Middle(43), Middle(bottom)},
             {"cp3", Middle(inletRight), Middle(22)},
             {"cp4", Middle(inletLeft), Middle(22)},
             {"cp5", Middle(15), Middle(bottom)},
             {"cp6", Middle(left), Middle(18)},
             {"finish", Middle(finishColumn), Middle(top)}},
            // Behind the finish line, facing right along the top straight; the truck's body
            // reaches left and up from the point.
            {"start", finishColumn * kitTileSize - 16, Middle(top) + 8},
            180.0f,
            true,
            // Up the middle of the inlet from the grass under its head to the edge of the map.
            {{31, inletHead + 2, 32, 36}}};
}

} // namespace

bool WriteSandTrap(const std::string &folder)
{
    Image image = KitImage();
    bool ok = WritePng(image, folder + "/kit.png");
    ok = WriteWholeFile(folder + "/kit.tsx", KitTilesetText(image)) && ok;
    ok = WriteWholeFile(folder + "/sandtrap.tmx", KitCourseMap(SandTrapCourse())) && ok;
    UnloadImage(image);
    return ok;
}
