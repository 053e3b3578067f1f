#include "sprites/game_audio.h"

GameAudio gameAudio;

void LoadAudio()
{
    // raylib hands back empty sounds and streams for missing files; they simply stay silent.
    gameAudio.horn = LoadSound("./assets/CarHorn.ogg");
    SetSoundVolume(gameAudio.horn, 0.5f);
    gameAudio.boost = LoadSound("./assets/Boost.ogg");
    SetSoundVolume(gameAudio.boost, 0.2f);
    gameAudio.menuMusic = LoadMusicStream("./assets/menu.ogg");
    gameAudio.raceMusic = LoadMusicStream("./assets/race1.ogg");
}

void UnloadAudio()
{
    UnloadSound(gameAudio.horn);
    UnloadSound(gameAudio.boost);
    UnloadMusicStream(gameAudio.menuMusic);
    UnloadMusicStream(gameAudio.raceMusic);
    gameAudio = GameAudio{};
}
