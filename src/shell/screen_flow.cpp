#include "shell/screen_flow.h"

#include "race/noise_ground.h"
#include "race/race_rules.h"
#include "shell/board_address_entry.h"
#include "shell/circuit_choice.h"
#include "shell/circuit_list.h"
#include "shell/circuit_scan.h"
#include "shell/ghost_choice.h"
#include "shell/name_entry.h"
#include "shell/title_picture.h"
#include "state/controls.h"
#include "state/input_source.h"
#include "state/screen_scale.h"

namespace
{
constexpr float raceStartDelay = 0.5f;

// The mouse position of this moment in virtual-screen pixels, from whole display pixels.
Vector2 CurrentPointer()
{
    return DisplayToVirtual(
        {static_cast<float>(Input().getMouseX()), static_cast<float>(Input().getMouseY())});
}

// The truck is placed at once, while the title screen still shows; the race screen follows
// once the timed change has run out.
void SetUpRace()
{
    ResetRaceToStart();
    if (!game.transitionActive)
    {
        game.transitionTarget = ScreenState::Race;
        game.transitionTimeLeft = raceStartDelay;
        game.transitionActive = true;
    }
}

// The board's entries over the title take the keys while they are up: the address's, once B
// opened it, over the name's; B opens the address's only while neither is up.
bool HandleTitleEntries()
{
    return HandleBoardAddressEntry() || HandleNameEntry() || OpenBoardAddressEntry();
}

void DrawTitleScreen(Vector2 pointer)
{
    // Play goes by the pointer of the previous frame, Quit by the pointer of this one.
    const TitleLook look = {PointerOn(playButton, game.virtualMouse), PointerOn(quitButton, pointer)};
    DrawTitlePicture(look);
    const bool entryUp = HandleTitleEntries();
    DrawNameEntry();
    DrawBoardAddressEntry();
    if (entryUp)
    {
        FollowTitleChoice();
        return;
    }
    // The circuit is chosen before Play acts, so Play races the circuit chosen in its frame, and
    // the ghost the race loads follows it.
    HandleCircuitChoice(pointer);
    FollowTitleChoice();
    HandleGhostChoice();
    // Enter and the gamepad's south button stand for a click on Play. Play races the circuit the
    // title shows: while it shows none, the choice the save file remembers still being listed, a
    // press is dropped rather than race the shipped circuit in its place. A listing cut short
    // before the shipped map was read leaves Play to race it as it is. A refused circuit, shown
    // so the player sees why, is not raced.
    const bool playable = (CircuitChoiceShown() || CircuitScanOver()) && ChosenCircuitRaces();
    if (playable && ((look.playHovered && Input().isMouseButtonPressed(MOUSE_BUTTON_LEFT)) ||
                     IsActionPressed(Action::Play)))
    {
        SetUpRace();
    }
    if (look.quitHovered && Input().isMouseButtonPressed(MOUSE_BUTTON_LEFT))
    {
        game.running = false;
    }
}
} // namespace

bool DrawScreen(ScreenState screen)
{
    Vector2 pointer = CurrentPointer();
    if (screen == ScreenState::Race)
    {
        DrawNoiseGround(raceGround);
        return true;
    }
    if (screen == ScreenState::Title)
    {
        DrawTitleScreen(pointer);
    }
    return true;
}

void AdvanceTransition()
{
    if (!game.transitionActive)
    {
        return;
    }
    game.transitionTimeLeft -= Input().getFrameTime();
    if (game.transitionTimeLeft <= 0.0f)
    {
        game.transitionActive = false;
        game.transitionTimeLeft = 0.0f;
        game.screen = game.transitionTarget;
    }
}
