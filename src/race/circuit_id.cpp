#include "race/circuit_id.h"

#include <cstdint>
#include <cstring>

#include "race/race_points.h"
#include "sprites/glyph_layout.h"

namespace
{
// 64-bit FNV-1a: small, and the same on every machine, since every value is fed byte by byte
// from the low end.
struct LayoutHash
{
    uint64_t value = 14695981039346656037ULL;

    void AddByte(uint8_t byte)
    {
        value ^= byte;
        value *= 1099511628211ULL;
    }

    void AddWord(uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            AddByte(static_cast<uint8_t>(word >> shift));
        }
    }

    // By its bits, with -0 taken as 0, so two readings of one layout always agree.
    void AddFloat(float number)
    {
        const float positiveZero = number + 0.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &positiveZero, sizeof(bits));
        AddWord(bits);
    }

    void AddPoint(Vector2 point)
    {
        AddFloat(point.x);
        AddFloat(point.y);
    }
};
} // namespace

std::string CircuitId(const Circuit &circuit)
{
    LayoutHash hash;
    hash.AddWord(static_cast<uint32_t>(circuit.checkpoints.size()));
    for (const CircuitCheckpoint &checkpoint : circuit.checkpoints)
    {
        hash.AddPoint(checkpoint.position);
    }
    hash.AddPoint(circuit.finish);
    hash.AddPoint(circuit.start);
    hash.AddFloat(circuit.startHeading);
    // Only when set, so a circuit raced in any order keeps the id its records were made under.
    if (circuit.ordered)
    {
        hash.AddByte(1);
    }
    if (circuit.surfaceLayout)
    {
        hash.AddWord(static_cast<uint32_t>(*circuit.surfaceLayout));
        hash.AddWord(static_cast<uint32_t>(*circuit.surfaceLayout >> 32));
    }
    static const char digits[] = "0123456789abcdef";
    std::string id(16, '0');
    for (int i = 15; i >= 0; i--)
    {
        id[static_cast<size_t>(i)] = digits[(hash.value >> ((15 - i) * 4)) & 0xF];
    }
    return id;
}

void TakeSurfaceLayout(Circuit &circuit, const RayTiled::MapSurfaces &surfaces)
{
    circuit.surfaceLayout.reset();
    if (!surfaces.Any())
    {
        return;
    }
    // Where the cells lie and what each is; the pictures drawn over them play no part.
    LayoutHash hash;
    hash.AddWord(static_cast<uint32_t>(surfaces.columns));
    hash.AddWord(static_cast<uint32_t>(surfaces.rows));
    hash.AddFloat(surfaces.tileWidth);
    hash.AddFloat(surfaces.tileHeight);
    hash.AddByte(static_cast<uint8_t>(surfaces.inside));
    hash.AddByte(static_cast<uint8_t>(surfaces.outside));
    hash.AddWord(static_cast<uint32_t>(surfaces.cells.size()));
    for (const RayTiled::Surface surface : surfaces.cells)
    {
        hash.AddByte(static_cast<uint8_t>(surface));
    }
    circuit.surfaceLayout = hash.value;
}

// The names and keys of circuit.h are made here, beside the id, rather than beside the circuit
// the race is driven on: the map check reads circuits without the rest of the game.
std::string MapFileName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Circuit ShippedLayout()
{
    Circuit circuit;
    for (size_t i = 0; i < checkpointPositions.size(); i++)
    {
        circuit.checkpoints.push_back({"cp" + std::to_string(i + 1), checkpointPositions[i]});
    }
    circuit.finish = finishPos;
    circuit.start = raceStartPos;
    circuit.startHeading = raceStartHeading;
    return circuit;
}

void KeyCircuitRecords(Circuit &circuit, bool shipped)
{
    circuit.id = CircuitId(circuit);
    // A copy of the shipped map, wherever it lies and whatever it is called, is the shipped
    // circuit: its records are the shipped one's.
    static const std::string shippedId = CircuitId(ShippedLayout());
    circuit.keys = CircuitRecordKeys(circuit.id, circuit.name, shipped || circuit.id == shippedId);
}

std::string CircuitTitle(const std::string &name)
{
    std::string title;
    for (const char c : name)
    {
        // A character of several UTF-8 bytes is one space, not one per byte.
        const bool continuesCharacter = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (title.size() == maxCircuitTitleLength || continuesCharacter)
        {
            continue;
        }
        const bool shown = c != ' ' && FindGlyphPlace(c) != nullptr;
        title += shown ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : ' ';
    }
    // Spaces at either end would only push the name off the centre of its line.
    const size_t first = title.find_first_not_of(' ');
    if (first == std::string::npos)
    {
        return "";
    }
    return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

std::string CircuitFileTitle(const std::string &path)
{
    std::string name = MapFileName(path);
    const std::string extension = ".tmx";
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    {
        name.resize(name.size() - extension.size());
    }
    return CircuitTitle(name);
}
