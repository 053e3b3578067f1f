#include "race/circuit.h"

#include "race/circuit_id.h"
#include "race/race_points.h"
#include "state/game_state.h"
#include "tiled/tmx_reader.h"

Circuit ShippedCircuit()
{
    Circuit circuit;
    circuit.mapPath = RayTiled::gameMapPath;
    circuit.name = MapFileName(circuit.mapPath);
    for (size_t i = 0; i < checkpointPositions.size(); i++)
    {
        circuit.checkpoints.push_back({"cp" + std::to_string(i + 1), checkpointPositions[i]});
    }
    circuit.finish = finishPos;
    circuit.start = raceStartPos;
    circuit.startHeading = raceStartHeading;
    circuit.title = CircuitFileTitle(circuit.mapPath);
    KeyCircuitRecords(circuit, true);
    return circuit;
}

Circuit raceCircuit = ShippedCircuit();

void UseCircuit(const Circuit &circuit)
{
    raceCircuit = circuit;
    game.bestScoreKey = circuit.scoreKey;
}
