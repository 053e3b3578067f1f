/*
 * Turns one frame's keys, stick tilts and mouse click into at most one step through the circuit
 * list, finding the arrows' click areas from the current CircuitLine.
 */
#include "shell/circuit_choice.h"

#include "shell/circuit_line.h"
#include "shell/circuit_list.h"
#include "shell/title_picture.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/input_source.h"

namespace
{
// A stick held over counts once, when it is tilted: one step per tilt, however many frames it
// stays there.
bool NewTilt(Action action, bool &tiltedBefore)
{
    const bool tilted = IsActionTilted(action);
    const bool newTilt = tilted && !tiltedBefore;
    tiltedBefore = tilted;
    return newTilt;
}
} // namespace

void HandleCircuitChoice(Vector2 pointer)
{
    // Both tilts are read before the early return, so the remembered state keeps up while choosing
    // is off: a stick already held over by then is no new tilt afterwards.
    const bool previousTilt = NewTilt(Action::PreviousCircuit, circuitList.stickTiltedPrevious);
    const bool nextTilt = NewTilt(Action::NextCircuit, circuitList.stickTiltedNext);
    if (game.transitionActive || !CircuitChoiceShown())
    {
        return;
    }
    const CircuitLine line = CurrentCircuitLine();
    const bool clicked = Input().isMouseButtonPressed(MOUSE_BUTTON_LEFT);
    // Opposite inputs in one frame cancel out: -1 and +1 leave 0.
    int step = 0;
    if (IsActionPressed(Action::PreviousCircuit) || previousTilt ||
        (clicked && PointerOn(PreviousCircuitButton(line), pointer)))
    {
        step--;
    }
    if (IsActionPressed(Action::NextCircuit) || nextTilt ||
        (clicked && PointerOn(NextCircuitButton(line), pointer)))
    {
        step++;
    }
    if (step != 0)
    {
        StepCircuitChoice(step);
    }
}
