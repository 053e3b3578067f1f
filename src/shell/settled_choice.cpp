#include "shell/settled_choice.h"

#include <cstdint>
#include <optional>

#include "save/circuit_records.h"
#include "shell/circuit_list.h"
#include "state/input_source.h"

namespace
{
// Long enough for a burst of steps through the list to be written once, short enough that a tab
// closed a moment after the choice has kept it.
constexpr float settleSeconds = 0.5f;
} // namespace

void SaveSettledChoice()
{
    const std::optional<uint32_t> choice = ChoiceToKeep();
    if (!choice)
    {
        return;
    }
    const uint32_t bits = *choice;
    if (circuitList.choiceSeen != bits)
    {
        // The frame of the step is not counted: the time runs from the frames after it.
        circuitList.choiceSeen = bits;
        circuitList.choiceUnsavedFor = 0.0f;
        return;
    }
    if (!circuitList.choiceUnsavedFor)
    {
        return;
    }
    *circuitList.choiceUnsavedFor += Input().getFrameTime();
    if (*circuitList.choiceUnsavedFor < settleSeconds)
    {
        return;
    }
    circuitList.choiceUnsavedFor.reset();
    // Steps that came back to the choice the file holds (or that a race's records have written
    // meanwhile) change nothing in it.
    if (ReadChosenCircuit() != bits)
    {
        SaveChosenCircuit(bits);
    }
}
