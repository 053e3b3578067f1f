#include "race/circuit.h"

#include "race/circuit_id.h"
#include "race/race_points.h"
#include "state/game_state.h"
#include "tiled/tmx_reader.h"

namespace
{
const char *const shippedScoreKey = "score";
const char *const scoreKeyPrefix = "best:";
const char *const timeKeyPrefix = "time:";

// The race's own fixed points, the layout of the shipped circuit.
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
} // namespace

std::string MapFileName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void KeyCircuitRecords(Circuit &circuit, bool shipped)
{
    circuit.id = CircuitId(circuit);
    // A copy of the shipped map, wherever it lies and whatever it is called, is the shipped
    // circuit: its records are the shipped one's.
    static const std::string shippedId = CircuitId(ShippedLayout());
    shipped = shipped || circuit.id == shippedId;
    circuit.scoreKey = shipped ? shippedScoreKey : scoreKeyPrefix + circuit.id;
    circuit.legacyScoreKey = shipped ? "" : scoreKeyPrefix + circuit.name;
    circuit.timeKey = timeKeyPrefix + circuit.id;
}

Circuit ShippedCircuit()
{
    Circuit circuit = ShippedLayout();
    circuit.mapPath = RayTiled::gameMapPath;
    circuit.name = MapFileName(circuit.mapPath);
    circuit.title = CircuitFileTitle(circuit.mapPath);
    KeyCircuitRecords(circuit, true);
    return circuit;
}

Circuit raceCircuit = ShippedCircuit();

void UseCircuit(const Circuit &circuit)
{
    raceCircuit = circuit;
    game.bestScoreKey = circuit.scoreKey;
    game.bestTimeKey = circuit.timeKey;
}
