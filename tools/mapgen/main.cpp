// zorvants-mapgen FOLDER: paints the race circuit and writes it as a Tiled map: FOLDER/map1.tmx,
// the road tileset FOLDER/road.tsx with its picture FOLDER/map_road.png, and the picture of the
// debug view's race marks FOLDER/map_markers.png, whose tileset sits inside the map.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "circuit.h"
#include "common/file_output.h"
#include "tile_sheet.h"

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

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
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

    TileSheet road;
    road.firstGid = 1;
    const std::vector<uint32_t> roadCells = CutIntoTiles(PaintRoad(), road);
    const std::vector<uint32_t> lineCells = CutIntoTiles(PaintStartLine(), road);
    TileSheet marks;
    // The reader cuts the whole picture into tiles, blank padding of the last row included, so
    // the next tileset starts after those.
    marks.firstGid = road.firstGid + uint32_t(SheetTileCount(road, sheetColumns));
    const std::vector<uint32_t> markCells = CutIntoTiles(PaintRaceMarks(), marks);

    Image roadImage = SheetImage(road, sheetColumns);
    Image marksImage = SheetImage(marks, sheetColumns);
    bool ok = WritePng(roadImage, folder + "/map_road.png");
    ok = WritePng(marksImage, folder + "/map_markers.png") && ok;

    std::ostringstream tsx;
    tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tsx << "<tileset version=\"1.10\" " << TilesetAttributes("road", road) << ">\n";
    tsx << " " << ImageElement("map_road.png", roadImage) << "\n";
    tsx << "</tileset>\n";
    ok = WriteWholeFile(folder + "/road.tsx", tsx.str()) && ok;

    const int objectCount = int(std::size(racePoints)) + 1;
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tmx << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << mapColumns << "\" height=\"" << mapRows << "\" tilewidth=\"" << tileSize << "\" tileheight=\""
        << tileSize << "\" infinite=\"0\" nextlayerid=\"5\" nextobjectid=\"" << objectCount + 1 << "\">\n";
    tmx << " <tileset firstgid=\"" << road.firstGid << "\" source=\"road.tsx\"/>\n";
    tmx << " <tileset firstgid=\"" << marks.firstGid << "\" " << TilesetAttributes("markers", marks) << ">\n";
    tmx << "  " << ImageElement("map_markers.png", marksImage) << "\n";
    tmx << " </tileset>\n";
    WriteLayer(tmx, 1, "road", roadCells);
    WriteLayer(tmx, 2, "start line", lineCells);
    // Layer 3 is shown only in the debug view.
    WriteLayer(tmx, 3, "race marks", markCells);
    tmx << " <objectgroup id=\"4\" name=\"checkpoints\">\n";
    int id = 1;
    for (const CircuitPoint &point : racePoints)
    {
        tmx << "  <object id=\"" << id++ << "\" name=\"" << point.name << "\" x=\""
            << Number(point.x - raceRadius) << "\" y=\"" << Number(point.y - raceRadius) << "\" width=\""
            << Number(2.0f * raceRadius) << "\" height=\"" << Number(2.0f * raceRadius) << "\">\n";
        tmx << "   <ellipse/>\n";
        tmx << "  </object>\n";
    }
    tmx << "  <object id=\"" << id << "\" name=\"" << startPoint.name << "\" x=\"" << Number(startPoint.x)
        << "\" y=\"" << Number(startPoint.y) << "\">\n";
    tmx << "   <point/>\n";
    tmx << "  </object>\n";
    tmx << " </objectgroup>\n";
    tmx << "</map>\n";
    ok = WriteWholeFile(folder + "/map1.tmx", tmx.str()) && ok;

    UnloadImage(roadImage);
    UnloadImage(marksImage);
    if (!ok)
    {
        std::fprintf(stderr, "zorvants-mapgen: could not write the map into %s\n", folder.c_str());
        return 1;
    }
    std::printf("map1.tmx: %d x %d tiles, %zu road tiles, %zu marker tiles\n", mapColumns, mapRows,
                road.tiles.size(), marks.tiles.size());
    return 0;
}
