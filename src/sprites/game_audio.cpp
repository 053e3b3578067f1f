#include "sprites/game_audio.h"

GameAudio gameAudio;

// raylib hands back empty sounds and streams for missing files; they simply stay silent.

void LoadAudio()
{
    LoadMenuMusic();
    LoadRaceAudio();
}

void LoadMenuMusic()
{
    gameAudio.menuMusic = LoadMusicStream("./assets/menu.ogg");
}

void LoadRaceAudio()
{
    gameAudio.horn = LoadSound("./assets/CarHorn.ogg");
    SetSoundVolume(gameAudio.horn, 0.5f);
    gameAudio.boost = LoadSound("./assets/Boost.ogg");
    SetSoundVolume(gameAudio.boost, 0.2f);
    gameAudio.raceMusic = LoadMusicStream("./assets/race1.ogg");
}
