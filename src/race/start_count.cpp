/*
 * Runs the count before a race from one shared number, game.startCountFrames. Arming sets it to
 * zero, CountStartFrame raises it, and the hold, the text and the drawing follow from its value
 * alone. The text is read from the raised number, while the sounds go by the value before the
 * raise.
 */
#include "race/start_count.h"
#include "race/start_count_testing.h"

#include "race/driving_rules.h"
#include "raylib.h"
#include "sprites/bitmap_text.h"
#include "sprites/game_audio.h"
#include "tiled/map_model.h"

namespace
{
constexpr float countScale = 4.0f;
constexpr int glyphSize = 8;
const char *const countTexts[] = {"3", "2", "1", "GO"};
} // namespace

const Color countNumberColor = {255, 214, 64, 255};
const Color countGoColor = {96, 232, 96, 255};

void ArmStartCount()
{
    game.startCountFrames = 0;
}

void CountStartFrame()
{
    // The number stops at startCountLength + 1, the first value at which StartCountText is empty
    // again.
    if (game.startCountFrames > GameState::startCountLength)
    {
        return;
    }
    const int32_t shown = game.startCountFrames;
    game.startCountFrames++;
    if (shown == 0)
    {
        // The truck starts at the top speed of where it stands without the boost, whatever the
        // frames before the count read, until a frame reads the boost: a race driven again from
        // its inputs starts the same.
        TruckState truck;
        truck.position = game.truckPos;
        truck.heading = game.heading;
        game.topSpeed = TopSpeedOn(RayTiled::tiledMap.surfaces, truck, false);
    }
    // The frame at startCountLength still raises the number, which takes GO off the screen, but
    // makes no sound.
    if (shown >= GameState::startCountLength || shown % countStepFrames != 0)
    {
        return;
    }
    // The raise above has already ended the hold, as StartCountHolds turns false at
    // countHeldFrames + 1.
    if (shown == countHeldFrames)
    {
        game.frameCounter = 0;
        PlayGameSound(gameAudio.countGo);
        return;
    }
    PlayGameSound(gameAudio.countBeep);
}

bool StartCountHolds()
{
    return game.startCountFrames <= countHeldFrames;
}

std::string StartCountText()
{
    if (game.startCountFrames <= 0 || game.startCountFrames > GameState::startCountLength)
    {
        return "";
    }
    // The first shown frame has the number 1, so 1 to countStepFrames give "3" and the next frame
    // gives "2".
    return countTexts[(game.startCountFrames - 1) / countStepFrames];
}

void DrawStartCount()
{
    const std::string text = StartCountText();
    if (text.empty())
    {
        return;
    }
    const float cell = glyphSize * countScale;
    const float width = cell * static_cast<float>(text.size());
    const Vector2 corner = {(GameState::virtualWidth - width) / 2.0f,
                            (GameState::virtualHeight - cell) / 2.0f};
    DrawBitmapText(text, {corner.x, corner.y, width, cell}, countScale,
                   text == "GO" ? countGoColor : countNumberColor);
}
