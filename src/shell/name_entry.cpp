/*
 * Edits a name in one file-wide entry and hands it to the board through the shared board state.
 * Each frame HandleNameEntry checks whether the panel is up and, unless a kept name is waiting,
 * lets the keys change the letters; keeping copies them to board.enteredName. The wait ends when
 * board.nameRefusal is filled, which opens the letters to editing again, or when the panel is no
 * longer up. Drawing works from a NameEntryLook copy and leaves the entry as it is.
 */
#include "shell/name_entry.h"

#include <string_view>

#include "raylib.h"
#include "shell/title_colors.h"
#include "shell/title_panel.h"
#include "sprites/bitmap_text.h"
#include "state/board_state.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/input_source.h"

namespace
{
// The pixel font's letters, in the order up on the gamepad steps through them.
constexpr std::string_view nameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

constexpr float glyphSize = 8.0f;
constexpr float large = 2.0f;
// Over the leaderboard and the last race, below Play and Quit.
// Ten large cells, centred, whatever the number of letters so far.
constexpr float lettersX = 48.0f;
constexpr float lettersY = 110.0f;
constexpr int cursorY = 127;
constexpr Color fieldColor = {48, 48, 48, 255};
constexpr int fieldMargin = 2;
constexpr float noteY = 134.0f;
constexpr float keysY = 150.0f;
constexpr Color textColor = {255, 255, 255, 255};
constexpr Color noteColor = {150, 150, 150, 255};
constexpr Color refusalColor = {230, 41, 55, 255};
// The cursor blinks with the frame counter's cycle.
constexpr int cursorOnFrames = GameState::frameCycle / 2;

struct NameEntry
{
    std::string letters;
    bool putAway = false;
    bool waiting = false;
};
NameEntry entry;

// Worked out anew at each call, so the panel closes by itself once playerName is filled or the
// board stops asking.
bool Shown()
{
    return board.active && board.nameWanted && board.playerName.empty() && !entry.putAway;
}

char Letter(int codepoint)
{
    if (codepoint >= 'a' && codepoint <= 'z')
    {
        return static_cast<char>(codepoint - 'a' + 'A');
    }
    if ((codepoint >= 'A' && codepoint <= 'Z') || (codepoint >= '0' && codepoint <= '9'))
    {
        return static_cast<char>(codepoint);
    }
    return '\0';
}

bool AltDown()
{
    return Input().isKeyDown(KEY_LEFT_ALT) || Input().isKeyDown(KEY_RIGHT_ALT);
}

// Up and down on the current letter, the last; on none yet, the first or the last of the font.
void ChangeLetter(int step)
{
    if (entry.letters.empty())
    {
        entry.letters += step > 0 ? nameLetters.front() : nameLetters.back();
        return;
    }
    const int count = static_cast<int>(nameLetters.size());
    const size_t found = nameLetters.find(entry.letters.back());
    const int at = found == std::string_view::npos ? 0 : static_cast<int>(found);
    // Adding count before the second remainder keeps the index from going negative: down on A
    // gives -1 % 36 = -1, then 35, the 9; up on 9 gives 36 % 36 = 0, the A.
    entry.letters.back() = nameLetters[static_cast<size_t>(((at + step) % count + count) % count)];
}

void Keep()
{
    // Too short a name is ignored and editing goes on. The upper limit needs no check here, as
    // adding letters stops at 10.
    if (entry.letters.size() < shortestBoardName)
    {
        return;
    }
    board.enteredName = entry.letters;
    // The board's answer to this name is the next refusal, if any.
    board.nameRefusal.clear();
    entry.waiting = true;
}

void TakeTypedLetters()
{
    // Characters come from a queue that ends with 0, so several typed in one frame are taken in
    // order; those past the tenth are read and dropped.
    for (int codepoint = Input().getCharPressed(); codepoint != 0; codepoint = Input().getCharPressed())
    {
        const char letter = Letter(codepoint);
        if (letter != '\0' && entry.letters.size() < longestBoardName)
        {
            entry.letters += letter;
        }
    }
}

void HandleKeys()
{
    TakeTypedLetters();
    // The repeat check lets a held Backspace go on deleting; pop_back on an empty string is
    // undefined, hence the last condition.
    if ((Input().isKeyPressed(KEY_BACKSPACE) || Input().isKeyPressedRepeat(KEY_BACKSPACE)) &&
        !entry.letters.empty())
    {
        entry.letters.pop_back();
    }
    if (IsPlayerButtonPressed(GAMEPAD_BUTTON_LEFT_FACE_UP))
    {
        ChangeLetter(1);
    }
    if (IsPlayerButtonPressed(GAMEPAD_BUTTON_LEFT_FACE_DOWN))
    {
        ChangeLetter(-1);
    }
    if (IsPlayerButtonPressed(GAMEPAD_BUTTON_LEFT_FACE_RIGHT) && !entry.letters.empty() &&
        entry.letters.size() < longestBoardName)
    {
        entry.letters += nameLetters.front();
    }
    if (IsPlayerButtonPressed(GAMEPAD_BUTTON_LEFT_FACE_LEFT) && !entry.letters.empty())
    {
        entry.letters.pop_back();
    }
    // Alt+Enter asks for full screen, so Enter with Alt held must not keep the name as well.
    const bool enter = !AltDown() && (Input().isKeyPressed(KEY_ENTER) || Input().isKeyPressed(KEY_KP_ENTER));
    if (enter || IsPlayerButtonPressed(GAMEPAD_BUTTON_RIGHT_FACE_DOWN))
    {
        Keep();
    }
}

// Under the place the next letter goes on the keyboard; under the current letter on a gamepad,
// which changes it.
void DrawCursor(const NameEntryLook &look)
{
    if (look.waiting || game.frameCounter >= cursorOnFrames)
    {
        return;
    }
    const size_t count = look.letters.size();
    const bool onCurrent = game.lastInputDevice == InputDevice::Gamepad && count > 0;
    // Cells count from 0: with 3 letters the cursor is under cell 3 on the keyboard and cell 2 on
    // a gamepad. With all 10 there is no next cell, so it stays under cell 9, inside the field.
    const size_t cell = onCurrent || count == longestBoardName ? count - 1 : count;
    const float cellWidth = glyphSize * large;
    DrawRectangle(static_cast<int>(lettersX + cellWidth * static_cast<float>(cell)), cursorY,
                  static_cast<int>(cellWidth) - 2, 2, titleOrange);
}
} // namespace

NameEntryLook CurrentNameEntry()
{
    NameEntryLook look;
    look.shown = Shown();
    look.letters = entry.letters;
    look.waiting = entry.waiting;
    look.refusal = board.nameRefusal;
    return look;
}

bool HandleNameEntry()
{
    if (!Shown())
    {
        // Otherwise a panel that comes up again later could still be waiting, its keys ignored.
        entry.waiting = false;
        return false;
    }
    // The board answered the name kept: a refusal gives the letters back to mend.
    if (entry.waiting && !board.nameRefusal.empty())
    {
        entry.waiting = false;
    }
    const bool later =
        Input().isKeyPressed(KEY_ESCAPE) || IsPlayerButtonPressed(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    // Checked before the wait, so a panel waiting for an answer can be put away too; the name
    // already handed over stays in board.enteredName.
    if (later)
    {
        entry.putAway = true;
        return true;
    }
    if (!entry.waiting)
    {
        HandleKeys();
    }
    return true;
}

void DrawNameEntry()
{
    const NameEntryLook look = CurrentNameEntry();
    if (!look.shown)
    {
        return;
    }
    DrawTitlePanel("YOUR NAME ON THE BOARD");
    const int cells = static_cast<int>(glyphSize * large) * static_cast<int>(longestBoardName);
    // Ten cells of 16 make 160, or 164 with the margins; the height reaches the cursor's lower
    // edge, 127 + 2 - 110 = 19, or 23 with the margins.
    DrawRectangle(static_cast<int>(lettersX) - fieldMargin, static_cast<int>(lettersY) - fieldMargin,
                  cells + 2 * fieldMargin, cursorY + 2 - static_cast<int>(lettersY) + 2 * fieldMargin,
                  fieldColor);
    DrawBitmapText(look.letters, {lettersX, lettersY, 0.0f, 0.0f}, large, textColor);
    DrawCursor(look);
    if (look.waiting)
    {
        DrawCentredBitmapText("WAITING FOR THE BOARD", noteY, noteColor);
    }
    else if (!look.refusal.empty())
    {
        DrawCentredBitmapText(look.refusal, noteY, refusalColor);
    }
    else
    {
        DrawCentredBitmapText("3 TO 10 LETTERS OR DIGITS", noteY, noteColor);
    }
    DrawCentredBitmapText(game.lastInputDevice == InputDevice::Gamepad ? "DPAD LETTERS  A KEEP  B LATER"
                                                                       : "ENTER KEEP  ESCAPE LATER",
                          keysY, textColor);
}

void OfferNameEntryAgain()
{
    entry.putAway = false;
}

void ResetNameEntry()
{
    entry = NameEntry{};
}
