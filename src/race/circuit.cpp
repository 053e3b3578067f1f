#include "race/circuit.h"

#include "race/circuit_id.h"
#include "tiled/tmx_reader.h"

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
    raceKeys = circuit.keys;
}
