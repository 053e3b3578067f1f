#include "shell/title_picture.h"
#include "shell/title_picture_testing.h"

#include <array>
#include <cstdint>

#include "race/leaderboard.h"
#include "raylib.h"
#include "rlgl.h"
#include "shell/circuit_line.h"
#include "shell/last_race_panel.h"
#include "shell/medal_tally.h"
#include "shell/title_colors.h"
#include "shell/title_hints.h"
#include "sprites/bitmap_text.h"
#include "sprites/sprite_atlas.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"

namespace
{
constexpr SpriteId backgroundSprite = grassSprite;
constexpr SpriteId patternSprite = titlePatternSprite;
constexpr int cellSize = 8;
constexpr int patternEvery = 6;
constexpr Color backgroundTint = {192, 192, 192, 255};
constexpr Color subtitleColor = {230, 41, 55, 255};
constexpr Color labelColor = {255, 255, 255, 255};
constexpr Color hoveredLabelColor = {80, 80, 80, 255};
constexpr float pointerSize = 4.0f;

// The texture a sprite id draws with, as far as a picture drawn from it can tell.
struct TextureStamp
{
    bool registered = false;
    unsigned int id = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TextureStamp &) const = default;
};

// Everything the title's pictures are drawn from; pictures drawn from other sources are out
// of date.
struct TitleSources
{
    std::array<TextureStamp, lastGlyphSprite + 1> sprites = {};
    int32_t bestScore = 0;
    CircuitLine circuitLine;
    LastRacePanel lastRace;
    TitleHints hints;

    bool operator==(const TitleSources &) const = default;
};

// One picture for each pair of hover states: Play hovered adds 1, Quit hovered adds 2.
constexpr size_t pictureCount = 4;
struct TitlePicture
{
    RenderTexture2D texture = {};
    TitleSources sources;
    bool drawn = false;
};
std::array<TitlePicture, pictureCount> pictures = {};

bool DrawnByTheTitle(SpriteId id)
{
    return id == backgroundSprite || id == patternSprite || (id >= firstGlyphSprite && id <= lastGlyphSprite);
}

// One walk over the registry; like FindSpriteTexture, the first entry of an id counts.
TitleSources CurrentSources()
{
    TitleSources sources;
    for (const auto &[texture, id] : spriteRegistry)
    {
        if (DrawnByTheTitle(id) && !sources.sprites[id].registered)
        {
            sources.sprites[id] = {true, texture->id, texture->width, texture->height};
        }
    }
    sources.bestScore = game.bestScore;
    sources.circuitLine = CurrentCircuitLine();
    sources.lastRace = CurrentLastRacePanel();
    sources.hints = CurrentTitleHints();
    return sources;
}

size_t PictureIndex(TitleLook look)
{
    return (look.playHovered ? 1u : 0u) + (look.quitHovered ? 2u : 0u);
}

TitleLook PictureLook(size_t index)
{
    return {(index & 1u) != 0, (index & 2u) != 0};
}

bool IsCurrent(const TitlePicture &picture, const TitleSources &sources)
{
    return picture.drawn && picture.sources == sources;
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
} // namespace

void DrawTitlePieces(TitleLook look)
{
    DrawBackground();
    DrawPattern();
    DrawRectangle(0, 5, GameState::virtualWidth, 40, titleBandColor);
    DrawBitmapText("ZORVANTS", {40.0f, 20.0f, 0.0f, 0.0f}, 2.0f, titleOrange);
    DrawBitmapText("(top down)", {20.0f, 10.0f, 0.0f, 0.0f}, 1.0f, subtitleColor);
    DrawBitmapText("Play", {playButton.x, playButton.y, 0.0f, 0.0f}, 1.0f,
                   look.playHovered ? hoveredLabelColor : labelColor);
    DrawBitmapText("Quit", {quitButton.x, quitButton.y, 0.0f, 0.0f}, 1.0f,
                   look.quitHovered ? hoveredLabelColor : labelColor);
    DrawLeaderboard();
    DrawLastRacePanel(CurrentLastRacePanel());
    DrawCircuitLine(CurrentCircuitLine());
    DrawTitleHints(CurrentTitleHints());
}

bool PointerOn(Rectangle button, Vector2 pointer)
{
    return CheckCollisionRecs(button, {pointer.x, pointer.y, pointerSize, pointerSize});
}

bool TitlePictureIsCurrent(TitleLook look)
{
    return IsCurrent(pictures[PictureIndex(look)], CurrentSources());
}

void PrepareTitlePictures()
{
    // One picture per frame at most, the one without hovered buttons first: the first frame
    // shows soon, and a look without a picture yet is drawn piece by piece meanwhile.
    const TitleSources sources = CurrentSources();
    for (size_t index = 0; index < pictureCount; index++)
    {
        TitlePicture &picture = pictures[index];
        if (IsCurrent(picture, sources))
        {
            continue;
        }
        if (picture.texture.id == 0)
        {
            picture.texture = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
        }
        // Drawn on black, as every title frame begins, so that a copy can stand in for the
        // pieces. The world camera is the identity, so without it every piece lands the same.
        BeginTextureMode(picture.texture);
        ClearBackground(BLACK);
        DrawTitlePieces(PictureLook(index));
        EndTextureMode();
        picture.sources = sources;
        picture.drawn = true;
        return;
    }
}

namespace
{
void DrawTitleCopy(TitleLook look)
{
    if (!TitlePictureIsCurrent(look))
    {
        DrawTitlePieces(look);
        return;
    }
    const TitlePicture &picture = pictures[PictureIndex(look)];
    // A plain copy of colour and alpha: blending the picture over the black it was drawn on
    // would count the transparency of its pieces twice.
    rlSetBlendFactors(RL_ONE, RL_ZERO, RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM);
    const float width = static_cast<float>(GameState::virtualWidth);
    const float height = static_cast<float>(GameState::virtualHeight);
    // The render texture's rows run bottom-up; the negative height turns them the right way up.
    DrawTexturePro(picture.texture.texture, {0.0f, 0.0f, width, -height}, {0.0f, 0.0f, width, height},
                   {0.0f, 0.0f}, 0.0f, WHITE);
    EndBlendMode();
}
} // namespace

void DrawTitlePicture(TitleLook look)
{
    DrawTitleCopy(look);
    // The tally changes with every circuit the listing adds, so it is drawn over the copy each
    // frame instead of redrawing the whole picture for each one.
    DrawMedalTally(CurrentMedalTally());
}

void UnloadTitlePictures()
{
    for (TitlePicture &picture : pictures)
    {
        if (picture.texture.id != 0)
        {
            UnloadRenderTexture(picture.texture);
        }
        picture = {};
    }
}
