/*
 * Builds the shipped circuit from its fixed points, and makes a given circuit the race's together
 * with its keys.
 */
#include "race/circuit.h"

#include "race/circuit_id.h"
#include "race/race_state.h"
#include "tiled/tmx_reader.h"

Circuit ShippedCircuit()
{
    Circuit circuit = ShippedLayout();
    circuit.mapPath = RayTiled::gameMapPath;
    circuit.name = MapFileName(circuit.mapPath);
    circuit.title = CircuitFileTitle(circuit.mapPath);
    // Last, since the name goes into it.
    KeyCircuitRecords(circuit, true);
    return circuit;
}

void UseCircuit(const Circuit &circuit)
{
    race.circuit = circuit;
    raceKeys = circuit.keys;
}
