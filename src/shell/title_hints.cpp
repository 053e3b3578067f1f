#include "shell/title_hints.h"

#include <cctype>

#include "raylib.h"
#include "shell/circuit_list.h"
#include "shell/ghost_choice.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_text.h"
#include "state/board_state.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace
{
constexpr float glyphSize = 8.0f;
// Below the circuit's line, on a band of its own at the bottom of the screen.
constexpr int keysBandY = 222;
constexpr float keysY = 227.0f;
// With a board the circuit's line is a row taller: the band starts lower, with room for two
// lines of keys.
constexpr int boardKeysBandY = 221;
constexpr float boardFirstKeysY = 222.0f;
constexpr float boardSecondKeysY = 231.0f;
// Right of Play, level with it.
constexpr float ghostX = 95.0f;
constexpr float ghostY = 50.0f;
constexpr Color keysColor = {255, 255, 255, 255};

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

std::string ShortNameOf(Action action, InputDevice device)
{
    for (const ActionControlNames &names : NameControls())
    {
        if (names.action == action)
        {
            return ShortName(names, device);
        }
    }
    return "";
}

std::string KeysText(InputDevice device)
{
    const std::string play = ShortNameOf(Action::Play, device);
    const std::string previous = ShortNameOf(Action::PreviousCircuit, device);
    const std::string next = ShortNameOf(Action::NextCircuit, device);
    const std::string choice = previous == next ? previous : previous + " " + next;
    return play + " PLAY  " + choice + " CIRCUIT";
}

// The line as wide as the band allows: the longest board name leaves the word GHOST out.
std::string GhostText(GhostChoice choice)
{
    std::string text;
    switch (choice)
    {
        case GhostChoice::PlayerBest:
            text = "BEST";
            break;
        case GhostChoice::BoardRecord:
            text = "RECORD " + board.chosen.record.name;
            break;
        case GhostChoice::RaceAbove:
            text = "ABOVE " + board.chosen.above.name;
            break;
    }
    const size_t cells =
        static_cast<size_t>((static_cast<float>(GameState::virtualWidth) - ghostX) / glyphSize);
    return text.size() + 6 <= cells ? "GHOST " + text : text;
}
} // namespace

TitleHints CurrentTitleHints()
{
    TitleHints hints;
    const InputDevice device = game.lastInputDevice;
    hints.keys = KeysText(device);
    hints.board = board.active;
    bool choosing = false;
    if (CircuitChoiceShown())
    {
        const ListedCircuit &chosen = circuitList.entries[circuitList.chosen];
        const OfferedGhosts offered =
            chosen.refusal.empty() ? OfferGhosts(chosen.circuit.id) : OfferedGhosts{};
        const bool shown = GhostShownInRaces();
        if (!board.active)
        {
            hints.ghostReady = offered.best && shown;
            hints.ghost = hints.ghostReady ? "GHOST READY" : "";
        }
        else
        {
            hints.ghostReady = OfferedCount(offered) > 0 && shown;
            hints.ghost = hints.ghostReady ? GhostText(SettledGhostChoice(offered, board.ghostChoice)) : "";
            choosing = hints.ghostReady && OfferedCount(offered) >= 2;
        }
    }
    if (!board.active)
    {
        return hints;
    }
    const std::string ghostKey = choosing ? ShortNameOf(Action::ChooseGhost, device) + " GHOST" : "";
    if (device == InputDevice::Keyboard)
    {
        const std::string boardKey = ShortNameOf(Action::BoardAddress, device) + " BOARD";
        hints.moreKeys = ghostKey.empty() ? boardKey : ghostKey + "  " + boardKey;
    }
    else if (!ghostKey.empty())
    {
        hints.keys += "  " + ghostKey;
    }
    return hints;
}

void DrawTitleHints(const TitleHints &hints)
{
    const int bandY = hints.board ? boardKeysBandY : keysBandY;
    DrawRectangle(0, bandY, GameState::virtualWidth, GameState::virtualHeight - bandY, titleBandColor);
    const auto drawCentred = [](const std::string &text, float y)
    {
        const float x = static_cast<float>(GameState::virtualWidth) / 2.0f -
                        static_cast<float>(text.size()) * glyphSize / 2.0f;
        DrawBitmapText(text, {x, y, 0.0f, 0.0f}, 1.0f, keysColor);
    };
    if (hints.moreKeys.empty())
    {
        drawCentred(hints.keys, hints.board ? boardSecondKeysY - 4.0f : keysY);
    }
    else
    {
        drawCentred(hints.keys, boardFirstKeysY);
        drawCentred(hints.moreKeys, boardSecondKeysY);
    }
    if (!hints.ghost.empty())
    {
        DrawBitmapText(hints.ghost, {ghostX, ghostY, 0.0f, 0.0f}, 1.0f, titleGreen);
    }
}
