#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"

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

namespace
{
SoundPlayer soundPlayer = {PlaySound, IsSoundPlaying};
} // namespace

void PlayGameSound(const Sound &sound)
{
    soundPlayer.play(sound);
}

bool IsGameSoundPlaying(const Sound &sound)
{
    return soundPlayer.isPlaying(sound);
}

void SetSoundPlayer(const SoundPlayer &player)
{
    soundPlayer.play = player.play != nullptr ? player.play : PlaySound;
    soundPlayer.isPlaying = player.isPlaying != nullptr ? player.isPlaying : IsSoundPlaying;
}

void UnloadAudio()
{
    UnloadSound(gameAudio.horn);
    UnloadSound(gameAudio.boost);
    UnloadMusicStream(gameAudio.menuMusic);
    UnloadMusicStream(gameAudio.raceMusic);
    gameAudio = GameAudio{};
}
