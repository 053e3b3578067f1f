#include "circuit_kit.h"

#include "common/file_output.h"
#include "kit_course.h"
#include "kit_tiles.h"
#include "raylib.h"

namespace
{

// The template: a walled field of grass with a road three tiles wide round it, clockwise from
// the finish line on the top straight, its checkpoints in the middle of each side.
KitCourse TemplateCourse()
{
    constexpr int columns = 24;
    constexpr int rows = 16;
    constexpr int left = 3;
    constexpr int top = 3;
    constexpr int right = columns - 4;
    constexpr int bottom = rows - 4;
    constexpr int finishColumn = 11;
    constexpr auto middle = [](int cell) { return cell * kitTileSize + kitTileSize / 2; };
    return {"TEMPLATE",
            14.0f,
            columns,
            rows,
            {{left, top}, {right, top}, {right, bottom}, {left, bottom}},
            finishColumn,
            {{"cp1", middle(right), rows * kitTileSize / 2},
             {"cp2", columns * kitTileSize / 2, middle(bottom)},
             {"cp3", middle(left), rows * kitTileSize / 2},
             {"cp4", finishColumn * kitTileSize - 4 * kitTileSize, middle(top)},
             {"finish", middle(finishColumn), middle(top)}},
            // Behind the finish line, pointing right along the top straight (the game's default
            // heading, written out for the author to change). At that heading the truck's body
            // reaches left and up from the point, so the point lies below the road's middle.
            {"start", finishColumn * kitTileSize - 16, middle(top) + 8},
            180.0f,
            false,
            {}};
}

} // namespace

bool WriteCircuitKit(const std::string &folder)
{
    Image image = KitImage();
    bool ok = WritePng(image, folder + "/kit.png");
    ok = WriteWholeFile(folder + "/kit.tsx", KitTilesetText(image)) && ok;
    ok = WriteWholeFile(folder + "/circuit-template.tmx", KitCourseMap(TemplateCourse())) && ok;
    UnloadImage(image);
    return ok;
}
