#include "shell/title_hints.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "race/race_state.h"
#include "raylib.h"
#include "save/circuit_records.h"
#include "save/ghost_file.h"
#include "shell/circuit_list.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_text.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace
{
constexpr float glyphSize = 8.0f;
// Below the circuit's line, on a band of its own at the bottom of the screen.
constexpr int keysBandY = 222;
constexpr float keysY = 227.0f;
// Right of Play, level with it.
constexpr float ghostX = 95.0f;
constexpr float ghostY = 50.0f;
constexpr Color keysColor = {255, 255, 255, 255};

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

std::string Capitals(std::string text)
{
    for (char &c : text)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The first control of the action on the device, as short as the line has room for: a key as
// printed on it, a button by the letter of the common pads ("south button (A, Cross)" is A), the
// D-pad as DPAD.
std::string ShortName(const ActionControlNames &names, InputDevice device)
{
    if (device == InputDevice::Keyboard)
    {
        return names.keys.empty() ? "" : Capitals(names.keys.front());
    }
    if (names.gamepad.empty())
    {
        return "";
    }
    std::string name = names.gamepad.front();
    const size_t open = name.find('(');
    if (open != std::string::npos)
    {
        const size_t end = name.find_first_of(",)", open);
        return Capitals(name.substr(open + 1, end - open - 1));
    }
    std::erase(name, '-');
    return Capitals(name);
}

std::string KeysText(InputDevice device)
{
    std::string play;
    std::string previous;
    std::string next;
    for (const ActionControlNames &names : NameControls())
    {
        if (names.action == Action::Play)
        {
            play = ShortName(names, device);
        }
        else if (names.action == Action::PreviousCircuit)
        {
            previous = ShortName(names, device);
        }
        else if (names.action == Action::NextCircuit)
        {
            next = ShortName(names, device);
        }
    }
    const std::string choice = previous == next ? previous : previous + " " + next;
    return play + " PLAY  " + choice + " CIRCUIT";
}

// Whether the ghost the race would read for the circuit is there and races. A file's size and
// time are looked at each time; the file itself is read only when they have changed.
bool GhostWaits(const std::string &circuitId)
{
    if (!game.saveEnabled)
    {
        return false;
    }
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
    const bool shown = race.ghost.choiceRead ? race.ghost.shown : ghostLook.savedShown;
    return ghostLook.raceable && shown;
}
} // namespace

TitleHints CurrentTitleHints()
{
    TitleHints hints;
    hints.keys = KeysText(game.lastInputDevice);
    if (CircuitChoiceShown())
    {
        const ListedCircuit &chosen = circuitList.entries[circuitList.chosen];
        hints.ghostReady = chosen.refusal.empty() && GhostWaits(chosen.circuit.id);
    }
    return hints;
}

void DrawTitleHints(const TitleHints &hints)
{
    DrawRectangle(0, keysBandY, GameState::virtualWidth, GameState::virtualHeight - keysBandY,
                  titleBandColor);
    const float keysX = static_cast<float>(GameState::virtualWidth) / 2.0f -
                        static_cast<float>(hints.keys.size()) * glyphSize / 2.0f;
    DrawBitmapText(hints.keys, {keysX, keysY, 0.0f, 0.0f}, 1.0f, keysColor);
    if (hints.ghostReady)
    {
        DrawBitmapText("GHOST READY", {ghostX, ghostY, 0.0f, 0.0f}, 1.0f, titleGreen);
    }
}
