#include "shell/screen_flow.h"

#include "race/leaderboard.h"
#include "race/noise_ground.h"
#include "race/race_points.h"
#include "race/race_rules.h"
#include "sprites/bitmap_text.h"
#include "sprites/sprite_atlas.h"
#include "sprites/sprite_registry.h"
#include "state/input_source.h"
#include "state/screen_scale.h"

namespace
{
constexpr SpriteId backgroundSprite = 1;
constexpr SpriteId patternSprite = 5;
constexpr int cellSize = 8;
constexpr int patternEvery = 6;
constexpr Color backgroundTint = {192, 192, 192, 255};
constexpr Color bandColor = {0, 0, 0, 128};
constexpr Color titleColor = {255, 161, 0, 255};
constexpr Color subtitleColor = {230, 41, 55, 255};
constexpr Color labelColor = {255, 255, 255, 255};
constexpr Color hoveredLabelColor = {80, 80, 80, 255};
constexpr Rectangle playButton = {55.0f, 50.0f, 30.0f, 10.0f};
constexpr Rectangle quitButton = {55.0f, 75.0f, 30.0f, 10.0f};
constexpr float pointerSize = 4.0f;
constexpr float raceStartHeading = 180.0f;
constexpr float raceStartDelay = 0.5f;

// The mouse position of this moment in virtual-screen pixels, from whole monitor pixels.
Vector2 CurrentPointer()
{
    return MonitorToVirtual(
        {static_cast<float>(Input().getMouseX()), static_cast<float>(Input().getMouseY())});
}

bool IsHovered(Rectangle button, Vector2 pointer)
{
    return CheckCollisionRecs(button, {pointer.x, pointer.y, pointerSize, pointerSize});
}

void DrawCell(const Texture2D *texture, Rectangle source, float x, float y)
{
    if (texture != nullptr)
    {
        DrawTexturePro(*texture, source, {x, y, static_cast<float>(cellSize), static_cast<float>(cellSize)},
                       {0.0f, 0.0f}, 0.0f, backgroundTint);
    }
}

// Both walks overhang the right and bottom edges by up to two cells.
void DrawBackground()
{
    const Texture2D *texture = FindSpriteTexture(backgroundSprite);
    Rectangle source = GetSpriteSourceRect(backgroundSprite);
    for (float y = 0.0f; y < GameState::virtualHeight + 16; y += cellSize)
    {
        for (float x = 0.0f; x < GameState::virtualWidth + 16; x += cellSize)
        {
            DrawCell(texture, source, x, y);
        }
    }
}

// The counter runs on across rows, so the pattern shifts from row to row.
void DrawPattern()
{
    const Texture2D *texture = FindSpriteTexture(patternSprite);
    Rectangle source = GetSpriteSourceRect(patternSprite);
    int counter = 0;
    for (float y = 0.0f; y < GameState::virtualHeight + 16; y += cellSize)
    {
        for (float x = 0.0f; x < GameState::virtualWidth + 16; x += cellSize)
        {
            counter++;
            if (counter % patternEvery == 0)
            {
                DrawCell(texture, source, x, y);
            }
        }
    }
}

// The truck is placed at once, while the title screen still shows; the race screen follows
// once the timed change has run out.
void SetUpRace()
{
    game.heading = raceStartHeading;
    game.truckPos = raceStartPos;
    game.speed = 0.0f;
    game.raceSeconds = 0;
    game.raceClock = 0.0f;
    StartRace();
    if (!game.transitionActive)
    {
        game.transitionTarget = ScreenState::Race;
        game.transitionTimeLeft = raceStartDelay;
        game.transitionActive = true;
    }
}

void DrawTitleScreen(Vector2 pointer)
{
    DrawBackground();
    DrawPattern();
    DrawRectangle(0, 5, GameState::virtualWidth, 40, bandColor);
    DrawBitmapText("ZORVANTS", {40.0f, 20.0f, 0.0f, 0.0f}, 2.0f, titleColor);
    DrawBitmapText("(top down)", {20.0f, 10.0f, 0.0f, 0.0f}, 1.0f, subtitleColor);

    // Play goes by the pointer of the previous frame, Quit by the pointer of this one.
    if (IsHovered(playButton, game.virtualMouse))
    {
        DrawBitmapText("Play", {playButton.x, playButton.y, 0.0f, 0.0f}, 1.0f, hoveredLabelColor);
        if (Input().isMouseButtonPressed(MOUSE_BUTTON_LEFT))
        {
            SetUpRace();
        }
    }
    else
    {
        DrawBitmapText("Play", {playButton.x, playButton.y, 0.0f, 0.0f}, 1.0f, labelColor);
    }

    if (IsHovered(quitButton, pointer))
    {
        DrawBitmapText("Quit", {quitButton.x, quitButton.y, 0.0f, 0.0f}, 1.0f, hoveredLabelColor);
        if (Input().isMouseButtonPressed(MOUSE_BUTTON_LEFT))
        {
            game.running = false;
        }
    }
    else
    {
        DrawBitmapText("Quit", {quitButton.x, quitButton.y, 0.0f, 0.0f}, 1.0f, labelColor);
    }

    DrawLeaderboard();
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
