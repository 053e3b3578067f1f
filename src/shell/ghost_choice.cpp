#include "shell/ghost_choice.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "race/ghost_race.h"
#include "race/race_state.h"
#include "save/circuit_records.h"
#include "save/ghost_file.h"
#include "shell/circuit_list.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace
{
// What the chosen circuit's ghost file looked like when it was last read.
struct GhostLook
{
    bool looked = false;
    std::string path;
    bool exists = false;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool raceable = false;
    bool savedShown = true;
};
GhostLook ghostLook;

constexpr std::array<GhostChoice, 3> choiceOrder = {GhostChoice::PlayerBest, GhostChoice::BoardRecord,
                                                    GhostChoice::RaceAbove};

bool Offered(const OfferedGhosts &offered, GhostChoice choice)
{
    switch (choice)
    {
        case GhostChoice::PlayerBest:
            return offered.best;
        case GhostChoice::BoardRecord:
            return offered.record;
        case GhostChoice::RaceAbove:
            return offered.above;
    }
    return false;
}

size_t OrderOf(GhostChoice choice)
{
    for (size_t i = 0; i < choiceOrder.size(); i++)
    {
        if (choiceOrder[i] == choice)
        {
            return i;
        }
    }
    return 0;
}

// Whether the ghost the race would read for the circuit is there and races. A file's size and
// time are looked at each time; the file itself is read only when they have changed.
bool PlayerGhostRaces(const std::string &circuitId)
{
    const std::string path = GhostFilePath(circuitId);
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(path, error);
    const std::filesystem::file_time_type time =
        exists ? std::filesystem::last_write_time(path, error) : std::filesystem::file_time_type{};
    const std::uintmax_t size = exists ? std::filesystem::file_size(path, error) : 0;
    if (!ghostLook.looked || ghostLook.path != path || ghostLook.exists != exists || ghostLook.time != time ||
        ghostLook.size != size)
    {
        Ghost ghost;
        std::string reason;
        const bool raceable = exists && ReadGhostFile(path, circuitId, ghost, reason) == GhostRead::Loaded;
        // The save's choice is read with the file: it changes only with H in a race, and the
        // race's own choice counts from then on.
        ghostLook = {true, path, exists, time, size, raceable, ReadGhostShown().value_or(true)};
    }
    return ghostLook.raceable;
}

// The circuit the title shows and races, by its id; empty while it shows none or a refused one.
std::string TitleCircuitId()
{
    if (!CircuitChoiceShown())
    {
        return "";
    }
    const ListedCircuit &chosen = circuitList.entries[circuitList.chosen];
    return chosen.refusal.empty() ? chosen.circuit.id : "";
}
} // namespace

OfferedGhosts OfferGhosts(const std::string &circuitId)
{
    OfferedGhosts offered;
    if (!game.saveEnabled || circuitId.empty())
    {
        return offered;
    }
    offered.best = PlayerGhostRaces(circuitId);
    const BoardGhost record = BoardGhostOf(circuitId, GhostChoice::BoardRecord);
    const BoardGhost above = BoardGhostOf(circuitId, GhostChoice::RaceAbove);
    offered.record = !record.path.empty();
    // With the player second, or unranked behind a single race, the race above is the record.
    const bool aboveIsRecord =
        above.path == record.path ||
        (board.chosen.above.rank != 0 && board.chosen.above.rank == board.chosen.record.rank);
    offered.above = !above.path.empty() && !aboveIsRecord;
    return offered;
}

int OfferedCount(const OfferedGhosts &offered)
{
    return (offered.best ? 1 : 0) + (offered.record ? 1 : 0) + (offered.above ? 1 : 0);
}

bool GhostShownInRaces()
{
    return race.ghost.choiceRead ? race.ghost.shown : ghostLook.savedShown;
}

GhostChoice SettledGhostChoice(const OfferedGhosts &offered, GhostChoice wish)
{
    if (Offered(offered, wish))
    {
        return wish;
    }
    for (GhostChoice choice : choiceOrder)
    {
        if (Offered(offered, choice))
        {
            return choice;
        }
    }
    return wish;
}

GhostChoice NextGhostChoice(const OfferedGhosts &offered, GhostChoice current)
{
    const size_t from = OrderOf(current);
    for (size_t step = 1; step <= choiceOrder.size(); step++)
    {
        const GhostChoice choice = choiceOrder[(from + step) % choiceOrder.size()];
        if (Offered(offered, choice))
        {
            return choice;
        }
    }
    return current;
}

void FollowTitleChoice()
{
    const std::string id = TitleCircuitId();
    if (id.empty())
    {
        return;
    }
    if (board.chosenCircuit != id)
    {
        board.chosenCircuit = id;
        board.chosen = BoardStanding{};
        board.recordGhostPath.clear();
        board.aboveGhostPath.clear();
    }
    board.ghostChoice = SettledGhostChoice(OfferGhosts(id), board.ghostChoice);
}

void HandleGhostChoice()
{
    if (!IsActionPressed(Action::ChooseGhost) || game.transitionActive)
    {
        return;
    }
    const OfferedGhosts offered = OfferGhosts(TitleCircuitId());
    if (OfferedCount(offered) >= 2 && GhostShownInRaces())
    {
        board.ghostChoice = NextGhostChoice(offered, board.ghostChoice);
    }
}
