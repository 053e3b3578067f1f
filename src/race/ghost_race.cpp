#include "race/ghost_race.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/race_recorder.h"
#include "race/race_state.h"
#include "race/truck_picture.h"
#include "rlgl.h"
#include "save/circuit_records.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "state/message_log.h"

namespace
{
// Half the player's opacity: the ghost is there, but it is not the truck being driven.
const Color ghostTint = {255, 255, 255, 128};

void ReadGhostChoice()
{
    if (race.ghost.choiceRead || !game.saveEnabled)
    {
        return;
    }
    race.ghost.choiceRead = true;
    race.ghost.shown = ReadGhostShown().value_or(race.ghost.shown);
}

// The board names its ghosts' files after the circuit, "<id>.<NAME>.ghost": a path left over
// from another circuit's standing is not this circuit's ghost.
bool NamedForCircuit(const std::string &path, const std::string &circuitId)
{
    const std::string file = std::filesystem::path(path).filename().string();
    return !circuitId.empty() && file.starts_with(circuitId + ".");
}

// Reads the file as the race's ghost; false, with one line in the log for a file refused, when
// it does not race.
bool ReadRaceGhost(const std::string &path, const std::string &name)
{
    std::string reason;
    switch (ReadGhostFile(path, race.circuit.id, race.ghost.ghost, reason))
    {
        case GhostRead::Loaded:
            race.ghost.loaded = true;
            race.ghost.name = name;
            race.ghost.label = name + " " + FormatRaceTime(race.ghost.ghost.time);
            return true;
        case GhostRead::Refused:
        case GhostRead::OtherVersion:
            PushMessage("ghost " + path + " not raced: " + reason);
            break;
        case GhostRead::Missing:
            break;
    }
    race.ghost.ghost = Ghost{};
    return false;
}
} // namespace

BoardGhost BoardGhostOf(const std::string &circuitId, GhostChoice choice)
{
    if (!board.active || board.chosenCircuit != circuitId)
    {
        return {};
    }
    BoardGhost ghost;
    if (choice == GhostChoice::BoardRecord)
    {
        ghost = {board.recordGhostPath, board.chosen.record.name};
    }
    else if (choice == GhostChoice::RaceAbove)
    {
        ghost = {board.aboveGhostPath, board.chosen.above.name};
    }
    // Whose race it is shows with it: a ghost without the standing that names it is not offered.
    if (ghost.path.empty() || ghost.name.empty() || !NamedForCircuit(ghost.path, circuitId))
    {
        return {};
    }
    return ghost;
}

void LoadCircuitGhost()
{
    ReadGhostChoice();
    race.ghost.loaded = false;
    race.ghost.ghost = Ghost{};
    race.ghost.name.clear();
    race.ghost.label.clear();
    if (!game.saveEnabled)
    {
        return;
    }
    const BoardGhost chosen = BoardGhostOf(race.circuit.id, board.ghostChoice);
    if (!chosen.path.empty() && ReadRaceGhost(chosen.path, chosen.name))
    {
        return;
    }
    const std::string own = board.active && !board.playerName.empty() ? board.playerName : "YOU";
    ReadRaceGhost(GhostFilePath(race.circuit.id), own);
}

void ToggleGhostShown()
{
    race.ghost.shown = !race.ghost.shown;
    race.ghost.choiceRead = true;
    SaveGhostShown(race.ghost.shown);
}

Vector2 GhostTruckCorner(Vector2 ghostPosition)
{
    // The world is drawn shifted by the player's position with the player's truck at the centre,
    // so a ghost that is ahead by (dx, dy) in race coordinates lands (dx, dy) the other way.
    return {game.virtualWidth / 2.0f + game.truckPos.x - ghostPosition.x,
            game.virtualHeight / 2.0f + game.truckPos.y - ghostPosition.y};
}

const GhostFrame *CurrentGhostFrame()
{
    if (!race.ghost.loaded || race.ghost.ghost.frames.empty())
    {
        return nullptr;
    }
    // The frame just recorded is the one on screen; before the first, the ghost waits at its start.
    const size_t raced = race.record.frames.empty() ? 0 : race.record.frames.size() - 1;
    return &race.ghost.ghost.frames[std::min(raced, race.ghost.ghost.frames.size() - 1)];
}

void DrawGhostTruck()
{
    const GhostFrame *frame = CurrentGhostFrame();
    Texture2D *truck = FindSpriteTexture(truckSprite);
    if (!race.ghost.shown || frame == nullptr || truck == nullptr)
    {
        return;
    }
    const Vector2 corner = GhostTruckCorner({frame->x, frame->y});
    // Blended over the world as usual, but the virtual screen stays opaque under it: the stretch
    // over the display blends too, and would darken the ghost where the screen let black through.
    rlSetBlendFactorsSeparate(RL_SRC_ALPHA, RL_ONE_MINUS_SRC_ALPHA, RL_ONE, RL_ONE_MINUS_SRC_ALPHA,
                              RL_FUNC_ADD, RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM_SEPARATE);
    DrawTexturePro(*truck, truckSource, {corner.x, corner.y, truckSize, truckSize}, {0.0f, 0.0f},
                   frame->heading, ghostTint);
    EndBlendMode();
}

void KeepFinishedRace()
{
    if (!race.ghost.finishedRace)
    {
        return;
    }
    const Ghost finished = std::move(*race.ghost.finishedRace);
    race.ghost.finishedRace.reset();
    if (!game.saveEnabled)
    {
        return;
    }
    const std::string path = GhostFilePath(finished.circuitId);
    std::string reason;
    switch (WriteGhostIfFaster(path, finished, reason))
    {
        case GhostWrite::Failed:
            PushMessage("ghost " + path + " " + reason);
            break;
        case GhostWrite::ReplacedRefused:
            PushMessage("ghost " + path + " replaced: " + reason);
            break;
        case GhostWrite::Written:
        case GhostWrite::SlowerKept:
            break;
    }
}
