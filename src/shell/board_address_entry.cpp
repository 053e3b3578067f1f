#include "shell/board_address_entry.h"

#include <string_view>

#include "raylib.h"
#include "save/board_values.h"
#include "shell/title_colors.h"
#include "shell/title_panel.h"
#include "sprites/bitmap_text.h"
#include "state/board_state.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/input_source.h"

namespace
{
// Over the leaderboard and the last race, below Play and Quit, as the name's entry.
constexpr int fieldX = 6;
constexpr int fieldY = 110;
constexpr int fieldWidth = GameState::virtualWidth - 2 * fieldX;
constexpr int fieldHeight = 16;
constexpr Color fieldColor = {48, 48, 48, 255};
constexpr int fontSize = 10;
constexpr int textInset = 3;
constexpr float noteY = 134.0f;
constexpr float keysY = 150.0f;
constexpr Color textColor = {255, 255, 255, 255};
constexpr Color noteColor = {150, 150, 150, 255};
constexpr Color refusalColor = {230, 41, 55, 255};
constexpr int cursorOnFrames = GameState::frameCycle / 2;

struct AddressEntry
{
    bool open = false;
    std::string text;
    bool refused = false;
};
AddressEntry entry;

// What an address may hold: the printable characters of ASCII, and no space.
bool AddressCharacter(int codepoint)
{
    return codepoint > ' ' && codepoint <= '~';
}

void Add(int codepoint)
{
    if (AddressCharacter(codepoint) && entry.text.size() < longestBoardAddress)
    {
        entry.text += static_cast<char>(codepoint);
        entry.refused = false;
    }
}

// A scheme the board's session speaks and something after it.
bool IsBoardAddress(const std::string &text)
{
    const size_t scheme = BoardSchemeLength(text);
    return scheme > 0 && text.size() > scheme;
}

bool Down(int left, int right)
{
    return Input().isKeyDown(left) || Input().isKeyDown(right);
}

// The clipboard's first line; a paste never takes a line feed into the address.
void Paste()
{
    const char *clipboard = Input().getClipboardText();
    if (clipboard == nullptr)
    {
        return;
    }
    for (const char *c = clipboard; *c != '\0' && *c != '\n' && *c != '\r'; c++)
    {
        Add(static_cast<unsigned char>(*c));
    }
}

void Keep()
{
    if (entry.text.empty() || IsBoardAddress(entry.text))
    {
        board.enteredAddress = entry.text;
        entry.open = false;
        return;
    }
    entry.refused = true;
}

void HandleKeys()
{
    const bool control = Down(KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL);
    for (int codepoint = Input().getCharPressed(); codepoint != 0; codepoint = Input().getCharPressed())
    {
        if (!control)
        {
            Add(codepoint);
        }
    }
    if (control && Input().isKeyPressed(KEY_V))
    {
        Paste();
    }
    if ((Input().isKeyPressed(KEY_BACKSPACE) || Input().isKeyPressedRepeat(KEY_BACKSPACE)) &&
        !entry.text.empty())
    {
        entry.text.pop_back();
        entry.refused = false;
    }
    if (Input().isKeyPressed(KEY_ESCAPE))
    {
        entry.open = false;
        return;
    }
    const bool enter = Input().isKeyPressed(KEY_ENTER) || Input().isKeyPressed(KEY_KP_ENTER);
    if (enter && !Down(KEY_LEFT_ALT, KEY_RIGHT_ALT))
    {
        Keep();
    }
}

// The end of a long address, where the typing is: as many of its last characters as the field
// holds, the cursor after them.
void DrawField(const BoardAddressLook &look)
{
    DrawRectangle(fieldX, fieldY, fieldWidth, fieldHeight, fieldColor);
    const int room = fieldWidth - 2 * textInset - MeasureText("_", fontSize);
    // The first character from which the rest fits, found by halves: a shorter tail never
    // measures wider.
    size_t from = 0;
    size_t past = look.text.size();
    while (from < past)
    {
        const size_t middle = from + (past - from) / 2;
        if (MeasureText(look.text.c_str() + middle, fontSize) > room)
        {
            from = middle + 1;
        }
        else
        {
            past = middle;
        }
    }
    const char *shown = look.text.c_str() + from;
    const int textY = fieldY + (fieldHeight - fontSize) / 2;
    DrawText(shown, fieldX + textInset, textY, fontSize, textColor);
    if (game.frameCounter < cursorOnFrames)
    {
        const int cursorX = fieldX + textInset + MeasureText(shown, fontSize) + (look.text.empty() ? 0 : 1);
        DrawText("_", cursorX, textY, fontSize, titleOrange);
    }
}
} // namespace

BoardAddressLook CurrentBoardAddressEntry()
{
    return {entry.open, entry.text, entry.refused};
}

bool HandleBoardAddressEntry()
{
    if (!entry.open)
    {
        return false;
    }
    HandleKeys();
    return true;
}

bool OpenBoardAddressEntry()
{
    if (game.transitionActive || !IsActionPressed(Action::BoardAddress))
    {
        return false;
    }
    entry = {true, board.address, false};
    // The B that opened the entry is typed too: it is not the address's.
    while (Input().getCharPressed() != 0)
    {
    }
    return true;
}

void DrawBoardAddressEntry()
{
    const BoardAddressLook look = CurrentBoardAddressEntry();
    if (!look.open)
    {
        return;
    }
    DrawTitlePanel("BOARD ADDRESS");
    DrawField(look);
    if (look.refused)
    {
        DrawCentredBitmapText("NOT AN ADDRESS", noteY, refusalColor);
    }
    else if (look.text.empty())
    {
        DrawCentredBitmapText("EMPTY LEAVES THE BOARD", noteY, noteColor);
    }
    DrawCentredBitmapText("ENTER KEEP  ESCAPE CANCEL", keysY, textColor);
}

void ResetBoardAddressEntry()
{
    entry = AddressEntry{};
}
