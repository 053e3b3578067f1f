/*
 * Lays a course out as a grid of tile ids and writes it, with the race's objects, as the text of a
 * Tiled map. PaintGround works in steps on a Ground that starts as grass: border walls, legs,
 * bends with their sand, finish line, extra walls. Some steps overwrite what lies below and others
 * spare it, so their order is part of the result. KitCourseMap turns the ids into the map's cell
 * numbers through Cells and adds the objects. The road is written unchecked: there must be at
 * least one bend, and the road with its verges must fit on the grid.
 */
#include "kit_course.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "kit_tiles.h"
#include "tmx_number.h"

namespace
{

// Race points are given by their centres, but an ellipse object is placed by the top left corner
// of its box, so the box starts this many pixels before the point and is twice as wide: x 328
// gives a box from 298 to 358.
constexpr int reach = 30;

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

class Ground
{
public:
    Ground(int columns, int rows) : columns(columns), rows(rows), cells(size_t(columns) * rows, Grass)
    {
    }

    int &At(int column, int row)
    {
        // Unchecked: a column outside the map would land in a neighbouring row, so callers must
        // stay inside or ask Inside first, as PaintField does.
        return cells[size_t(row) * columns + column];
    }

    bool Inside(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }

    // Only over the field: the road and the walls stay as they are.
    void PaintField(int column, int row, int tile)
    {
        if (Inside(column, row) && (At(column, row) == Grass || At(column, row) == Sand))
        {
            At(column, row) = tile;
        }
    }

    int columns;
    int rows;
    std::vector<int> cells;
};

// A straight leg between two bends, across or down: the centre line between its verges.
void PaintLeg(Ground &ground, KitCell from, KitCell to)
{
    // Both ends are included, so a leg also covers the middles of its two bends until their blocks
    // replace it. A leg that shares no row is drawn straight down from.column, so the bends must
    // never make a slanted leg.
    if (from.row == to.row)
    {
        for (int column = std::min(from.column, to.column); column <= std::max(from.column, to.column);
             column++)
        {
            ground.At(column, from.row - 1) = VergeTop;
            ground.At(column, from.row) = StraightAcross;
            ground.At(column, from.row + 1) = VergeBottom;
        }
        return;
    }
    for (int row = std::min(from.row, to.row); row <= std::max(from.row, to.row); row++)
    {
        ground.At(from.column - 1, row) = VergeLeft;
        ground.At(from.column, row) = StraightDown;
        ground.At(from.column + 1, row) = VergeRight;
    }
}

// The side of a bend away from both of its legs: -1 or 1 across (left, right) and down (up, down).
KitCell OuterSide(KitCell before, KitCell bend, KitCell after)
{
    // With one leg across and one down, each sum keeps just one leg's direction, and the minus
    // turns it away from that leg. For a bend at (3, 3) between (3, 12) and (20, 3) the sums are
    // 17 and 9, giving (-1, -1): up and left.
    return {-Sign(before.column - bend.column + after.column - bend.column),
            -Sign(before.row - bend.row + after.row - bend.row)};
}

// A bend's three by three block: the outer corner, the verges along its outer sides, the
// crossing where the centre lines meet, the straights leading into it and the inner corner.
int BendTile(KitCell outer, int dx, int dy)
{
    const bool top = outer.row < 0;
    const bool left = outer.column < 0;
    // The outer corner also lies on both outer sides, so it has to be tested before them.
    if (dx == outer.column && dy == outer.row)
    {
        return top ? (left ? CornerTopLeft : CornerTopRight) : (left ? CornerBottomLeft : CornerBottomRight);
    }
    if (dy == outer.row)
    {
        return top ? VergeTop : VergeBottom;
    }
    if (dx == outer.column)
    {
        return left ? VergeLeft : VergeRight;
    }
    if (dx == 0 && dy == 0)
    {
        return Crossing;
    }
    if (dy == 0)
    {
        return StraightAcross;
    }
    if (dx == 0)
    {
        return StraightDown;
    }
    // What is left is the cell between the two legs, diagonally opposite the outer corner. The
    // inner tiles are named after the bend's outer corner too, so an up-left bend has InnerTopLeft
    // at its lower right.
    return top ? (left ? InnerTopLeft : InnerTopRight) : (left ? InnerBottomLeft : InnerBottomRight);
}

Ground PaintGround(const KitCourse &course)
{
    Ground ground(course.columns, course.rows);
    for (int row = 0; row < course.rows; row++)
    {
        for (int column = 0; column < course.columns; column++)
        {
            if (column == 0 || row == 0 || column == course.columns - 1 || row == course.rows - 1)
            {
                ground.At(column, row) = Wall;
            }
        }
    }
    const size_t count = course.bends.size();
    // All legs come before any bend, because the closing leg ends on the first bend and would
    // otherwise paint over its block.
    for (size_t i = 0; i < count; i++)
    {
        PaintLeg(ground, course.bends[i], course.bends[(i + 1) % count]);
    }
    for (size_t i = 0; i < count; i++)
    {
        const KitCell bend = course.bends[i];
        // Adding count before taking 1 keeps the unsigned index from wrapping at the first bend,
        // whose predecessor is the last one.
        const KitCell outer =
            OuterSide(course.bends[(i + count - 1) % count], bend, course.bends[(i + 1) % count]);
        for (int dy = -1; dy <= 1; dy++)
        {
            for (int dx = -1; dx <= 1; dx++)
            {
                ground.At(bend.column + dx, bend.row + dy) = BendTile(outer, dx, dy);
            }
        }
        if (!course.sandTraps)
        {
            continue;
        }
        // From the verges on, along both outer sides and round the outer corner.
        for (int down = -1; down <= 3; down++)
        {
            for (int across = -1; across <= 3; across++)
            {
                // Positive steps point outwards, so this skips the bend's own block and leaves an
                // L two cells deep. At the bend (3, 3), turned up and left, steps 2 and 3 are
                // columns and rows 1 and 0; the latter are border wall, which PaintField spares.
                if (std::max(across, down) >= 2)
                {
                    ground.PaintField(bend.column + outer.column * across, bend.row + outer.row * down, Sand);
                }
            }
        }
    }
    const int finishRow = course.bends.front().row;
    for (int row = finishRow - 1; row <= finishRow + 1; row++)
    {
        // Replaces the verges as well as the centre, so the line spans the road's three cells. It
        // relies on the first leg running across, since the row is taken from the first bend.
        ground.At(course.finishColumn, row) = FinishLine;
    }
    for (const KitArea &area : course.walls)
    {
        for (int row = area.top; row <= area.bottom; row++)
        {
            for (int column = area.left; column <= area.right; column++)
            {
                // Coming last, this turns sand as well as grass into wall, while an area that
                // overlaps the road or the map's edge is cut off there.
                ground.PaintField(column, row, Wall);
            }
        }
    }
    return ground;
}

std::string Cells(const Ground &ground)
{
    std::ostringstream out;
    out << "\n";
    for (int row = 0; row < ground.rows; row++)
    {
        for (int column = 0; column < ground.columns; column++)
        {
            // Cell numbers start at the tileset's firstgid of 1, as 0 means an empty cell in
            // Tiled: Grass, id 0, is written as 1.
            out << ground.cells[size_t(row) * ground.columns + column] + 1;
            if (row != ground.rows - 1 || column != ground.columns - 1)
            {
                out << ",";
            }
        }
        out << "\n";
    }
    return out.str();
}

int CellMiddle(int cell)
{
    return cell * kitTileSize + kitTileSize / 2;
}

} // namespace

std::string KitCourseMap(const KitCourse &course)
{
    // The checkpoints, the start and the racing line.
    const int objectCount = int(course.racePoints.size()) + 2;
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The next ids must lie above those in use: layers 1 to 3 are written below, and five race
    // points, the start and the line take objects 1 to 7, so the next is 8.
    tmx << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << course.columns << "\" height=\"" << course.rows << "\" tilewidth=\"" << kitTileSize
        << "\" tileheight=\"" << kitTileSize << "\" infinite=\"0\" nextlayerid=\"4\" nextobjectid=\""
        << objectCount + 1 << "\">\n";
    tmx << " <properties>\n";
    tmx << "  <property name=\"name\" value=\"" << course.name << "\"/>\n";
    tmx << "  <property name=\"ordered\" type=\"bool\" value=\"true\"/>\n";
    tmx << "  <property name=\"targetTime\" type=\"float\" value=\"" << TmxNumber(course.targetTime)
        << "\"/>\n";
    tmx << " </properties>\n";
    tmx << " <tileset firstgid=\"1\" source=\"kit.tsx\"/>\n";
    tmx << " <layer id=\"1\" name=\"ground\" width=\"" << course.columns << "\" height=\"" << course.rows
        << "\">\n";
    tmx << "  <data encoding=\"csv\">" << Cells(PaintGround(course)) << "</data>\n";
    tmx << " </layer>\n";
    tmx << " <objectgroup id=\"2\" name=\"checkpoints\">\n";
    int id = 1;
    for (const KitPoint &point : course.racePoints)
    {
        tmx << "  <object id=\"" << id++ << "\" name=\"" << point.name << "\" x=\"" << point.x - reach
            << "\" y=\"" << point.y - reach << "\" width=\"" << 2 * reach << "\" height=\"" << 2 * reach
            << "\">\n";
        tmx << "   <ellipse/>\n";
        tmx << "  </object>\n";
    }
    tmx << "  <object id=\"" << id++ << "\" name=\"" << course.start.name << "\" x=\"" << course.start.x
        << "\" y=\"" << course.start.y << "\">\n";
    tmx << "   <properties>\n";
    tmx << "    <property name=\"heading\" type=\"float\" value=\"" << TmxNumber(course.startHeading)
        << "\"/>\n";
    tmx << "   </properties>\n";
    tmx << "   <point/>\n";
    tmx << "  </object>\n";
    tmx << " </objectgroup>\n";
    // Through the middle of every cell of the centre line, from the first bend.
    const KitCell first = course.bends.front();
    tmx << " <objectgroup id=\"3\" name=\"racing line\">\n";
    tmx << "  <object id=\"" << id << "\" name=\"centre line\" x=\"" << CellMiddle(first.column) << "\" y=\""
        << CellMiddle(first.row) << "\">\n";
    tmx << "   <polygon points=\"";
    for (const KitCell &bend : course.bends)
    {
        // Polygon points are relative to the object's own position, the first bend, so the list
        // begins with 0,0. A loop from (3, 3) by (20, 3) and (20, 12) to (3, 12) becomes 0,0 272,0
        // 272,144 0,144; the polygon closes itself. Comparing addresses to leave out the first
        // space needs bend to stay a reference.
        tmx << (&bend == &course.bends.front() ? "" : " ") << (bend.column - first.column) * kitTileSize
            << "," << (bend.row - first.row) * kitTileSize;
    }
    tmx << "\"/>\n";
    tmx << "  </object>\n";
    tmx << " </objectgroup>\n";
    tmx << "</map>\n";
    return tmx.str();
}
