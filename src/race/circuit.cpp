/*
 * Holds the circuit being raced, the shipped one until UseCircuit replaces it and switches the
 * game's record keys with it.
 */
#include "race/circuit.h"

#include "race/circuit_id.h"
#include "state/game_state.h"
#include "tiled/tmx_reader.h"

Circuit ShippedCircuit()
{
    Circuit circuit = ShippedLayout();
    circuit.mapPath = RayTiled::gameMapPath;
    circuit.name = MapFileName(circuit.mapPath);
    circuit.title = CircuitFileTitle(circuit.mapPath);
    // Needs the layout filled in first: the id hashes it.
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
