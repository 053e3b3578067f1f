// zorvants-mapgen FOLDER: paints the race circuits and writes them as Tiled maps: the shipped
// circuit FOLDER/map1.tmx, the road tileset FOLDER/road.tsx with its picture FOLDER/map_road.png,
// and the picture of the debug view's race marks FOLDER/map_markers.png, whose tileset sits
// inside the map; and the figure eight FOLDER/circuits/figure8.tmx, with copies of the same
// tileset and pictures beside it, because the game looks for a map's pictures in its folder;
// the kit to paint new circuits with, FOLDER/kit: its tileset and a template circuit; and
// FOLDER/circuits/sandtrap.tmx, painted with the kit, with copies of the kit's tileset and
// picture beside it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "circuit.h"
#include "circuit_kit.h"
#include "common/file_output.h"
#include "sand_trap.h"
#include "tile_sheet.h"
#include "tmx_number.h"

namespace
{

constexpr int sheetColumns = 16;

// Tiled's CSV: one map row per line, every line but the last ending in a comma.
std::string CsvData(const std::vector<uint32_t> &cells)
{
    std::ostringstream out;
    out << "\n";
    for (int row = 0; row < mapRows; row++)
    {
        for (int column = 0; column < mapColumns; column++)
        {
            out << cells[size_t(row) * mapColumns + column];
            const bool last = row == mapRows - 1 && column == mapColumns - 1;
            if (!last)
            {
                out << ",";
            }
        }
        out << "\n";
    }
    return out.str();
}

void WriteLayer(std::ostream &out, int id, const char *name, const std::vector<uint32_t> &cells)
{
    out << " <layer id=\"" << id << "\" name=\"" << name << "\" width=\"" << mapColumns << "\" height=\""
        << mapRows << "\">\n";
    out << "  <data encoding=\"csv\">" << CsvData(cells) << "</data>\n";
    out << " </layer>\n";
}

std::string TilesetAttributes(const char *name, const TileSheet &sheet)
{
    std::ostringstream out;
    out << "name=\"" << name << "\" tilewidth=\"" << tileSize << "\" tileheight=\"" << tileSize
        << "\" tilecount=\"" << SheetTileCount(sheet, sheetColumns) << "\" columns=\"" << sheetColumns
        << "\"";
    return out.str();
}

std::string ImageElement(const char *source, const Image &image)
{
    std::ostringstream out;
    out << "<image source=\"" << source << "\" width=\"" << image.width << "\" height=\"" << image.height
        << "\"/>";
    return out.str();
}

// The cells of one circuit's layers.
struct CircuitCells
{
    std::vector<uint32_t> road;
    std::vector<uint32_t> line;
    std::vector<uint32_t> marks;
};

std::string MapText(const CircuitPlan &plan, const CircuitCells &cells, const TileSheet &road,
                    const TileSheet &marks, const Image &marksImage)
{
    const int objectCount = int(plan.racePoints.size()) + 1;
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tmx << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << mapColumns << "\" height=\"" << mapRows << "\" tilewidth=\"" << tileSize << "\" tileheight=\""
        << tileSize << "\" infinite=\"0\" nextlayerid=\"5\" nextobjectid=\"" << objectCount + 1 << "\">\n";
    tmx << " <properties>\n";
    tmx << "  <property name=\"name\" value=\"" << plan.name << "\"/>\n";
    tmx << "  <property name=\"targetTime\" type=\"float\" value=\"" << TmxNumber(plan.targetTime)
        << "\"/>\n";
    tmx << " </properties>\n";
    tmx << " <tileset firstgid=\"" << road.firstGid << "\" source=\"road.tsx\"/>\n";
    tmx << " <tileset firstgid=\"" << marks.firstGid << "\" " << TilesetAttributes("markers", marks) << ">\n";
    tmx << "  " << ImageElement("map_markers.png", marksImage) << "\n";
    tmx << " </tileset>\n";
    WriteLayer(tmx, 1, "road", cells.road);
    WriteLayer(tmx, 2, "start line", cells.line);
    // Layer 3 is shown only in the debug view.
    WriteLayer(tmx, 3, "race marks", cells.marks);
    tmx << " <objectgroup id=\"4\" name=\"checkpoints\">\n";
    int id = 1;
    for (const CircuitPoint &point : plan.racePoints)
    {
        tmx << "  <object id=\"" << id++ << "\" name=\"" << point.name << "\" x=\""
            << TmxNumber(point.x - raceRadius) << "\" y=\"" << TmxNumber(point.y - raceRadius)
            << "\" width=\"" << TmxNumber(2.0f * raceRadius) << "\" height=\"" << TmxNumber(2.0f * raceRadius)
            << "\">\n";
        tmx << "   <ellipse/>\n";
        tmx << "  </object>\n";
    }
    tmx << "  <object id=\"" << id << "\" name=\"" << plan.start.name << "\" x=\"" << TmxNumber(plan.start.x)
        << "\" y=\"" << TmxNumber(plan.start.y) << "\">\n";
    if (plan.startHeadingProperty)
    {
        tmx << "   <properties>\n";
        tmx << "    <property name=\"heading\" type=\"float\" value=\"" << TmxNumber(plan.startHeading)
            << "\"/>\n";
        tmx << "   </properties>\n";
    }
    tmx << "   <point/>\n";
    tmx << "  </object>\n";
    tmx << " </objectgroup>\n";
    tmx << "</map>\n";
    return tmx.str();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zorvants-mapgen FOLDER\n");
        return 2;
    }
    SetTraceLogLevel(LOG_WARNING);
    const std::string folder = argv[1];
    const std::vector<CircuitPlan> plans = {ShippedCircuitPlan(), FigureEightPlan()};

    // One road tileset and one race marks tileset serve every circuit. The shipped circuit's
    // tiles come first, so the figure eight only adds the tiles it does not share.
    TileSheet road;
    road.firstGid = 1;
    std::vector<CircuitCells> cells(plans.size());
    for (size_t i = 0; i < plans.size(); i++)
    {
        cells[i].road = CutIntoTiles(PaintRoad(plans[i].shape), road);
        cells[i].line = CutIntoTiles(PaintStartLine(plans[i].startLine), road);
    }
    TileSheet marks;
    // The reader cuts the whole picture into tiles, blank padding of the last row included, so
    // the next tileset starts after those.
    marks.firstGid = road.firstGid + uint32_t(SheetTileCount(road, sheetColumns));
    for (size_t i = 0; i < plans.size(); i++)
    {
        cells[i].marks = CutIntoTiles(PaintRaceMarks(plans[i].racePoints), marks);
    }

    Image roadImage = SheetImage(road, sheetColumns);
    Image marksImage = SheetImage(marks, sheetColumns);
    std::ostringstream tsx;
    tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tsx << "<tileset version=\"1.10\" " << TilesetAttributes("road", road) << ">\n";
    tsx << " " << ImageElement("map_road.png", roadImage) << "\n";
    tsx << "</tileset>\n";

    // Every map's folder gets the tileset and the pictures: the game reads them from there.
    std::error_code madeFolder;
    std::filesystem::create_directory(folder + "/circuits", madeFolder);
    std::error_code madeKitFolder;
    std::filesystem::create_directory(folder + "/kit", madeKitFolder);
    bool ok = !madeFolder && !madeKitFolder;
    ok = ok && WriteCircuitKit(folder + "/kit");
    ok = WriteSandTrap(folder + "/circuits") && ok;
    for (size_t i = 0; i < plans.size(); i++)
    {
        const std::string mapPath = folder + "/" + plans[i].mapFile;
        const std::string mapFolder = std::filesystem::path(mapPath).parent_path().string();
        ok = WritePng(roadImage, mapFolder + "/map_road.png") && ok;
        ok = WritePng(marksImage, mapFolder + "/map_markers.png") && ok;
        ok = WriteWholeFile(mapFolder + "/road.tsx", tsx.str()) && ok;
        ok = WriteWholeFile(mapPath, MapText(plans[i], cells[i], road, marks, marksImage)) && ok;
    }

    UnloadImage(roadImage);
    UnloadImage(marksImage);
    if (!ok)
    {
        std::fprintf(stderr, "zorvants-mapgen: could not write the maps into %s\n", folder.c_str());
        return 1;
    }
    std::printf("%d x %d tiles each, %zu road tiles, %zu marker tiles:", mapColumns, mapRows,
                road.tiles.size(), marks.tiles.size());
    for (const CircuitPlan &plan : plans)
    {
        std::printf(" %s", plan.mapFile);
    }
    std::printf(" circuits/sandtrap.tmx kit/circuit-template.tmx\n");
    return 0;
}
